// The chart view's hourly AIS upload: the consent, the switch and the
// upload itself. The texts and the FTP exchange are nav_core's; what goes
// wrong is told in the chart window's status bar and written to the upload
// log, never in a box.
#include "AisUpload.h"
#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "Document.h"
#include "SMTPSocket.h"
#include "Settings.h"
#include "UploadLog.h"

#include <wx/config.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>

namespace {

// How soon an upload put off by another exchange's wait is tried again.
constexpr int kRetryMilliseconds = 250;

// Tries the view's upload again, unless it was switched off meanwhile. The
// upload runs after this timer's event, as a call of the view, so a view
// closed during the upload takes no running timer with it.
class UploadRetry : public wxTimer {
public:
    explicit UploadRetry(WXTervaloView& view) : view(view) {}
    void Notify() override
    {
        if (view.uploadActive)
            view.CallAfter(&WXTervaloView::AISFTPUp);
    }

private:
    WXTervaloView& view; // owns this timer
};

// What the user agrees to: it says plainly what leaves the vessel.
const char kConsentText[] =
    "By selecting YES your AIS data will be sent to the Quillmar Web site every hour, "
    "together with your own position and a fixed id of this installation (the same id "
    "every time, so the uploads are not anonymous).\r\n do you want to do this ?";

} // namespace

void WXTervaloView::AISFTPUp()
{
    // An upload already waiting for its server sends the same table.
    if (UploadRunning())
        return;
    // Called from inside another exchange's wait (a tick or a command run
    // from it), the upload's own waits could not let the windows work: it
    // goes a moment later, once that wait has ended.
    if (CSMTPSocket::Waiting()) {
        if (!uploadRetry)
            uploadRetry = std::make_unique<UploadRetry>(*this);
        uploadRetry->StartOnce(kRetryMilliseconds);
        return;
    }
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
