// The chart view's AIS commands: the AIS switch with its source dialog, the
// replay of "ais.txt", clearing the table, and the list window.
#include "AISList.h"
#include "AisReportDialog.h"
#include "AppShell.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GpsSelectDialog.h"
#include "SerialPort.h"
#include "Settings.h"

#include <wx/config.h>
#include <wx/file.h>
#include <wx/listctrl.h>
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
    // Opening a feed may wait for its server with events running; the
    // windows take no commands meanwhile, so nothing closes this view.
    wxWindowDisabler noCommandsMeanwhile;
    return aisReceiver.Open() == 0;
}

void WXTervaloView::CloseAisSource()
{
    aisReceiver.serialPort->Close();
    aisReceiver.portOpen = false;
    if (aisReceiver.portName == "TCP/IP") {
        aisReceiver.tcpLink.Close();
        aisReceiver.connected = false;
    }
}

void WXTervaloView::OnAISEnable(wxCommandEvent&)
{
    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    if (aisActive) {
        // The table, the list window and the upload switch stay as they are.
        aisActive = false;
        CloseAisSource();
        if (config) {
            config->Write("AIS Active", "FALSE");
            StoreUserSetting(*config, "AIS Port", "NONE");
        }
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
        wxMessageBox("AIS Could not be opened", "Message", wxOK | wxCENTRE);
        return;
    }
    if (config)
        StoreUserSetting(*config, "AIS Active", "TRUE");
    aisActive = true;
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
            for (const wxString& line : lines)
                aisReceiver.Process(line);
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
    aisListWindow->Show();
}

void WXTervaloView::OnUpdateAISStatus(wxUpdateUIEvent& event)
{
    showAisList = AisListShown();
    event.Check(showAisList);
}

void WXTervaloView::FillAISDlg()
{
    if (!aisListWindow)
        return;
    wxListCtrl* list = aisListWindow->GetListctrl();
    aisListWindow->list = list;
    if (!list)
        return;
    list->ClearAll();
    for (int c = 0; c < kAisListColumns; ++c)
        list->InsertColumn(c, wxString::FromUTF8(kAisListColumnTable[c].heading),
                           wxLIST_FORMAT_LEFT, kAisListColumnTable[c].width);
    list->SetBackgroundColour(*wxBLACK);
    // The cells are plain texts (names come from the radio): set as they are.
    for (const AisListRow& row :
         AisListRows(aisReceiver.targets, CAIS::kTargets, wxDateTime::Now())) {
        const long item = list->InsertItem(list->GetItemCount(), row.cells[0]);
        for (int c = 1; c < kAisListColumns; ++c)
            list->SetItem(item, c, row.cells[c]);
        list->SetItemBackgroundColour(item, *wxBLACK);
        list->SetItemTextColour(item, wxColour(row.red, row.green, row.blue));
    }
    aisListWindow->TransferDataToWindow();
    aisListWindow->Update();
}
