// The chart view's hourly AIS upload: the consent, the switch and the
// upload itself. The texts and the FTP exchange are nav_core's; what goes
// wrong in an upload is told in the chart window's status bar and written to
// the upload log, never in a box (only a server not set at all is said in a
// box, when the user switches the upload on).
#include "AisUpload.h"
#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "Document.h"
#include "ExchangeQueue.h"
#include "Settings.h"
#include "UploadLog.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

namespace {

// What the user agrees to: it says plainly what leaves the vessel.
const char kConsentText[] =
    "By selecting YES your AIS data will be sent to the Quillmar Web site every hour, "
    "together with your own position and a fixed id of this installation (the same id "
    "every time, so the uploads are not anonymous).\r\n do you want to do this ?";

// The file the settings are kept in, for a text that tells the user where to
// write one.
wxString SettingsFile(const wxConfigBase& config)
{
    if (const auto* file = dynamic_cast<const AppConfig*>(&config))
        return file->LocalFile();
    return wxFileConfig::GetLocalFileName("KESTA1");
}

} // namespace

void WXTervaloView::AISFTPUp()
{
    // One exchange at a time, and never inside another's wait (the request's
    // mail, another window's upload): the upload then waits its turn and
    // goes once that one has ended. Should this window close meanwhile, its
    // upload goes with it.
    if (!ExchangeQueue::RunOrQueue("upload", this, [this] { SendAisUpload(); }))
        TellUser(StatusNotice(ExchangeQueue::WaitingText("upload")));
}

void WXTervaloView::SendAisUpload()
{
    // Kept for its turn, the upload may come after the user switched it off.
    if (!uploadActive)
        return;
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
    // this view: it is touched after the send only if it still lives.
    const UploadSettings settings = ReadUploadSettings(config);
    wxWeakRef<WXTervaloView> self(this);
    const UploadOutcome outcome = SendUpload(settings, files);
    if (!outcome.attempted)
        return; // no server set: said when the upload was switched on
    wxString told;
    if (!outcome.failures.empty()) {
        const Notice notice = UploadFailureNotice(settings.host, outcome.failures);
        LogUploadFailure(notice.text);
        TellUser(notice);
        told = notice.text;
    }
    // Each upload tells its own result: a failure stays beside the cursor
    // readout until the next upload, which may clear it.
    if (self && uploadNotice != told) {
        uploadNotice = told;
        if (chartFrame && chartFrame->GetStatusBar())
            chartFrame->SetStatusText(StatusLine(), 0);
    }
}

wxString WXTervaloView::StatusLine() const
{
    if (uploadNotice.empty())
        return readoutText;
    return readoutText.empty() ? uploadNotice : uploadNotice + "   " + readoutText;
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
    // Switched on, it would otherwise do nothing and say nothing.
    if (config && ReadUploadSettings(*config).host.empty()) {
        TellUser(MessageNotice(
            "The upload is switched on, but no FTP server is set, so nothing can be sent.\n"
            "Write the server's host name under the key \"FTPHOST\" (and, where it needs "
            "them, \"FTPPORT\", \"FTPUSER\" and \"FTPPASS\") in the configuration file\n" +
            SettingsFile(*config)));
        return;
    }
    // The first upload goes at once, also with AIS off: right after this
    // command, so its waits run outside the menu's handling.
    CallAfter(&WXTervaloView::AISFTPUp);
}

void WXTervaloView::OnUpdateAISFTP(wxUpdateUIEvent& event) { event.Check(uploadActive); }
