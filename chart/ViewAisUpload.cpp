// The chart view's hourly AIS upload: the consent, the switch and the
// upload itself. The texts and the FTP exchange are nav_core's; what goes
// wrong is told in the chart window's status bar and written to the upload
// log, never in a box.
#include "AisUpload.h"
#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "Document.h"
#include "Settings.h"
#include "UploadLog.h"

#include <wx/config.h>
#include <wx/msgdlg.h>

namespace {

// What the user agrees to: it says plainly what leaves the vessel.
const char kConsentText[] =
    "By selecting YES your AIS data will be sent to the Quillmar Web site every hour, "
    "together with your own position and a fixed id of this installation (the same id "
    "every time, so the uploads are not anonymous).\r\n do you want to do this ?";

} // namespace

void WXTervaloView::AISFTPUp()
{
    AppShell* app = TheAppShell();
    WXTervaloDoc* doc = Doc();
    if (!app || !app->config || !doc)
        return;
    wxConfigBase& config = *app->config;
    const wxDateTime now = wxDateTime::Now();
    const wxString id = KeepUploadId(config, now);

    const AisUploadTexts texts =
        BuildAisUpload(aisReceiver.targets, CAIS::kTargets, doc->ownLat, doc->ownLon, now);
    const std::vector<UploadFile> files = AisUploadFiles(id, texts);
    // The waits of the exchange let events run, and one of them may close
    // this view: nothing of it is touched after the send.
    const UploadSettings settings = ReadUploadSettings(config);
    const UploadOutcome outcome = SendUpload(settings, files);
    if (outcome.failures.empty())
        return;
    const Notice notice = UploadFailureNotice(settings.host, outcome.failures);
    LogUploadFailure(notice.text);
    TellUser(notice);
}

void WXTervaloView::OnAISFTP(wxCommandEvent&)
{
    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    if (uploadActive) {
        uploadActive = false;
        if (config)
            StoreUserSetting(*config, "FTPACTIVE", "FALSE");
        return;
    }
    if (wxMessageBox(kConsentText, "Confirm", wxYES_NO | wxCANCEL, canvas) != wxYES)
        return;
    uploadActive = true;
    if (config)
        StoreUserSetting(*config, "FTPACTIVE", "TRUE");
    // The first upload goes at once, also with AIS off: right after this
    // command, so its waits run outside the menu's handling.
    CallAfter(&WXTervaloView::AISFTPUp);
}

void WXTervaloView::OnUpdateAISFTP(wxUpdateUIEvent& event) { event.Check(uploadActive); }
