#include "MailGuiHooks.h"

#include "SMTPSocket.h"

#include <wx/app.h>

namespace {

// Runs what is pending in the GUI: timers (the tick), repaints, input and
// calls put off until now. The socket starts no wait from inside another
// (CSMTPSocket::Waiting), so this yield is never nested in one of its own
// and always gets to run them; inside a yield of some other part of the
// program it does nothing rather than run everything from there.
void YieldToGui()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

} // namespace

void InstallMailGuiHooks() { CSMTPSocket::SetWaitHook(&YieldToGui); }
