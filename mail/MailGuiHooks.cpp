#include "MailGuiHooks.h"

#include "MailNotice.h"
#include "SMTPSocket.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {

void ShowNoticeBox(const wxString& text, const wxString& caption, long style)
{
    wxMessageBox(text, caption, style);
}

// Runs what is pending in the GUI; does nothing when already inside a
// yield, so a wait started from a yield does not nest another.
void YieldToGui()
{
    if (wxTheApp)
        wxTheApp->Yield(true);
}

} // namespace

void InstallMailGuiHooks()
{
    SetMailNoticeHandler(&ShowNoticeBox);
    CSMTPSocket::SetWaitHook(&YieldToGui);
}
