// The chart view's AIS commands: the AIS switch with its source dialog, the
// replay of "ais.txt", clearing the table, and the list window.
#include "AISList.h"
#include "AisReportDialog.h"
#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GpsSelectDialog.h"
#include "NoticeSink.h"
#include "SerialPort.h"
#include "Settings.h"

#include <wx/config.h>
#include <wx/file.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The replay reads its file in pieces of this size, so any length of file
// takes bounded memory.
constexpr size_t kReplayChunk = 64 * 1024;
// Steps of the replay's progress dialog.
constexpr int kReplayRange = 1000;

} // namespace

// ---------------------------------------------------------------- the switch

bool WXTervaloView::OpenAisSource()
{
    // Opening a feed may wait for its server with events running, and the
    // command goes on with this view afterwards; the windows take no
    // commands meanwhile, so nothing closes it. The user has just asked for
    // this one wait and waits for its outcome.
    wxWindowDisabler noCommandsMeanwhile;
    return aisReceiver.Open() == 0;
}

void WXTervaloView::CloseAisSource() { aisReceiver.Close(); }

void WXTervaloView::KeepAisFeed()
{
    if (!aisReceiver.FeedDown())
        return;
    // Said on every tick while the feed is down: the cursor readout writes
    // the same field. A feed that was never up since AIS came on (a window
    // made with AIS on, AIS switched on inside another exchange) is not
    // lost but still to be made.
    const wxString peer = aisReceiver.FeedName();
    const bool lost = aisReceiver.FeedWasUp();
    TellUser(StatusNotice(lost ? "AIS feed lost (" + peer + "): reconnecting"
                               : "AIS feed (" + peer + "): connecting"));
    ShowAisFeedDown(true);
    // One step a tick, and none waits: a device plugged in again is opened
    // (opening never waits), a server is connected by a look-up on a thread
    // of its own and a connect that later ticks look at, so the windows and
    // the rest of the tick go on however long the server takes.
    const bool back =
        aisReceiver.SerialSource() ? aisReceiver.ReopenSerial() : aisReceiver.KeepFeedConnecting();
    if (back) {
        TellUser(
            StatusNotice((lost ? "AIS feed reconnected (" : "AIS feed connected (") + peer + ")"));
        ShowAisFeedDown(false);
    }
}

void WXTervaloView::ShowAisFeedDown(bool down)
{
    if (aisListWindow)
        aisListWindow->ShowFeedDown(down);
}

void WXTervaloView::OnAISEnable(wxCommandEvent&)
{
    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    if (aisActive) {
        // The table, the list window and the upload switch stay as they are,
        // and so does the source: the next switch on offers it again.
        aisActive = false;
        CloseAisSource();
        ShowAisFeedDown(false);
        if (config)
            config->Write("AIS Active", "FALSE");
        return;
    }

    CGPSSel dialog(app ? app->MainFrameWindow() : nullptr, 1, "Select COM port for AIS Reciever");
    dialog.comPort = config ? config->Read("AIS Port", "NONE") : wxString("NONE");
    dialog.ipAddress = config ? config->Read("AIS IP", "127.0.0.1") : wxString("127.0.0.1");
    dialog.ipPort = config ? config->Read("AIS IPPort", "2114") : wxString("2114");
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (config) {
        // The receiver reads its source from these keys.
        config->Write("AIS Port", dialog.comPort);
        config->Write("AIS IP", dialog.ipAddress);
        StoreUserSetting(*config, "AIS IPPort", dialog.ipPort);
    }
    if (!OpenAisSource()) {
        // No source chosen has been told in one box of its own.
        if (CAIS::SourceChosen(dialog.comPort))
            wxMessageBox("AIS Could not be opened", "Message", wxOK | wxCENTRE);
        return;
    }
    if (config)
        StoreUserSetting(*config, "AIS Active", "TRUE");
    aisActive = true;
    ShowAisFeedDown(false);
}

void WXTervaloView::OnUpdateAIS(wxUpdateUIEvent& event) { event.Check(aisActive); }

// ---------------------------------------------------------------- replay and clearing

void WXTervaloView::OnReadAIS(wxCommandEvent&)
{
    // The file layer logs a file it cannot open ("can't open file ...").
    wxFile file;
    if (file.Open("ais.txt")) {
        wxBusyCursor busy;
        const wxFileOffset length = std::max<wxFileOffset>(file.Length(), 1);
        wxFileOffset done = 0;
        wxStopWatch watch;
        // Shown only when the replay takes long; its Cancel keeps what was read.
        std::unique_ptr<wxProgressDialog> progress;
        std::vector<char> chunk(kReplayChunk);
        wxString text;
        std::vector<wxString> lines;
        for (;;) {
            const ssize_t got = file.Read(chunk.data(), chunk.size());
            if (got <= 0)
                break;
            done += got;
            // Bytes as Latin-1: any byte is a character, none is lost.
            text += wxString(chunk.data(), wxConvISO8859_1, static_cast<size_t>(got));
            lines.clear();
            TakeReceivedLines(text, lines);
            // The clock is read once a piece, not once a line.
            const wxDateTime now = wxDateTime::Now();
            for (const wxString& line : lines)
                aisReceiver.Process(line, now);
            if (!progress && watch.Time() >= replayProgressAfterMs)
                progress = std::make_unique<wxProgressDialog>(
                    "Reading AIS file", "Replaying ais.txt", kReplayRange, chartFrame,
                    wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
            // The end of the range would close the dialog before the last piece.
            const int value =
                static_cast<int>(std::min(done, length) * (kReplayRange - 1) / length);
            if (progress && !progress->Update(value))
                break;
        }
        // What follows the last line end is no whole line: dropped.
    }
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnClearAIS(wxCommandEvent&) { aisReceiver.ClearAIS(); }

// ---------------------------------------------------------------- the list window

bool WXTervaloView::AisListShown() const { return aisListWindow && aisListWindow->IsShown(); }

void WXTervaloView::OnAISStatus(wxCommandEvent&)
{
    if (!aisListWindow)
        return;
    // Either way the chart goes to the scale at which targets are seen, with
    // the centre that scale gives at once: the ticks draw on the window
    // before the next paint.
    scale = 0.5f;
    if (WXTervaloDoc* doc = Doc()) {
        CentreOnOwnPosition(*doc);
        doc->UpdateAllViews();
    }
    // Decided by the window itself: its close box hides it too.
    if (aisListWindow->IsShown()) {
        showAisList = false;
        aisListWindow->Hide();
        return;
    }
    showAisList = true;
    FillAISDlg();
    PlaceAisList();
    aisListWindow->Show();
}

void WXTervaloView::OnUpdateAISStatus(wxUpdateUIEvent& event)
{
    showAisList = AisListShown();
    event.Check(showAisList);
}

std::vector<wxPoint> WXTervaloView::AisListMarks()
{
    std::vector<wxPoint> marks;
    WXTervaloDoc* doc = Doc();
    if (!canvas || !doc)
        return marks;
    const wxRect client(canvas->GetClientSize());
    const wxPoint middle(client.width / 2, client.height / 2);
    const auto mark = [&](float lat, float lon) {
        const wxPoint p = PosToXY(lat, lon) + middle;
        if (client.Contains(p))
            marks.push_back(canvas->ClientToScreen(p));
    };
    mark(static_cast<float>(doc->ownLat), static_cast<float>(doc->ownLon));
    for (const CAIS::AISLog& t : aisReceiver.targets) {
        if (t.mmsi == 0)
            break;
        mark(t.lat / 600000.0f, t.lon / 600000.0f);
    }
    return marks;
}

void WXTervaloView::PlaceAisList()
{
    if (!chartFrame || !aisListWindow)
        return;
    // Where the user last put a list; else where it hides no mark and not
    // the chart window's status bar.
    if (const std::optional<wxPoint> user = CAISReport::UserPlace()) {
        aisListWindow->Move(*user);
        return;
    }
    const wxRect area = canvas ? canvas->GetScreenRect() : chartFrame->GetScreenRect();
    aisListWindow->PlaceAt(AisListPlace(ScreenOf(chartFrame), chartFrame->GetScreenRect(), area,
                                        aisListWindow->GetSize(), AisListMarks()));
}

void WXTervaloView::FillAISDlg()
{
    if (!aisListWindow)
        return;
    aisListWindow->list = aisListWindow->GetListctrl();
    // The columns, their widths and the black background stay as the window
    // made them; the rows are shown in place of those before.
    aisListWindow->ShowRows(AisListRows(aisReceiver.targets, CAIS::kTargets, wxDateTime::Now()));
    aisListWindow->TransferDataToWindow();
    aisListWindow->Update();
}
