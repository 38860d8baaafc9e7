#include "MailGuiHooks.h"

#include "SMTPSocket.h"

#include <wx/app.h>

namespace {

// Runs what is pending in the GUI; does nothing when already inside a
// yield, so a wait started from a yield does not nest another.
void YieldToGui()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

} // namespace

void InstallMailGuiHooks() { CSMTPSocket::SetWaitHook(&YieldToGui); }
