#include "MainFrame.h"

#include "App.h"
#include "ChartCanvas.h"
#include "CommandIds.h"
#include "Toolbar.h"

#include <wx/combobox.h>

namespace {
constexpr int kTickMilliseconds = 1000;
}

void Ticker::Notify()
{
    Stop();
    wxUpdateUIEvent tick(ID_FRAME_TICK);
    tick.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(tick);
    Start(kTickMilliseconds, wxTIMER_CONTINUOUS);
}

wxIMPLEMENT_CLASS(WXTervaloFrame, wxDocParentFrame);

wxBEGIN_EVENT_TABLE(WXTervaloFrame, wxDocParentFrame)
    EVT_UPDATE_UI(ID_FRAME_TICK, WXTervaloFrame::OnTimer)
    EVT_UPDATE_UI(ID_GPS_FIX, WXTervaloFrame::OnUpGPS)
    EVT_MENU(ID_GPS_FIX, WXTervaloFrame::OnGPS)
wxEND_EVENT_TABLE()

WXTervaloFrame::WXTervaloFrame(wxDocManager* manager, wxFrame* parent, const wxString& title,
                               const wxPoint& pos, const wxSize& size, long style)
    : wxDocParentFrame(manager, parent, wxID_ANY, title, pos, size, style, "myFrame")
{
    wxConfigBase* config = wxGetApp().config;
    gpsTick = 0;
    gpsPort = config ? config->Read("Com Port", "NONE") : wxString("NONE");
    gpsHost = config ? config->Read("Com IP", " ") : wxString(" ");
    gpsIpPort = config ? config->Read("Com IPPort", "") : wxString();
    gpsBuffer = new char[kGpsBufferSize]();
    gpsEnabled = gpsPort != "NONE";
    gpsConnected = false;

    SetHelpText("To review toolbar functions, rest mouse over the toolbar button and read the "
                "description on the bottom Status bar.\nSelect help menu Contents for detailed help");
    CreateStatusBar(5);
    const int widths[5] = {-4, -1, -1, -1, -1};
    SetStatusWidths(5, widths);
    gribCombo = nullptr;
    RecreateToolbar();
    SetStatusText("Ready", 1);

    ticker = new Ticker(this);
    ticker->Start(kTickMilliseconds, wxTIMER_CONTINUOUS);
}

WXTervaloFrame::~WXTervaloFrame()
{
    delete ticker;
    ticker = nullptr;
    delete[] gpsBuffer;
    gpsBuffer = nullptr;
}

void WXTervaloFrame::RecreateToolbar()
{
    gribCombo = BuildChartToolbar(this, 120, wxGetApp().useAis);
}

MyCanvas* WXTervaloFrame::CreateCanvas(WXTervaloView* view, wxFrame* parent)
{
    const wxSize size = parent->GetClientSize();
    auto* canvas = new MyCanvas(view, parent, wxPoint(0, 0), size, 0x2000);
    canvas->SetBackgroundColour(*wxWHITE);
    return canvas;
}

wxBitmap WXTervaloFrame::_wxGetBitmapFromMemory(const unsigned char* data, int length)
{
    return BitmapFromPng(data, length < 0 ? 0 : static_cast<size_t>(length));
}

void WXTervaloFrame::OnTimer(wxUpdateUIEvent&)
{
    // The GPS polling reads its source here before the view's tick.
    PassTickToView();
}

void WXTervaloFrame::OnUpGPS(wxUpdateUIEvent&)
{
    // Enabled state and check mark of the GPS switch: set by the GPS polling.
}

void WXTervaloFrame::OnGPS(wxCommandEvent&)
{
    // The GPS source dialog: filled in by the GPS polling.
}

void WXTervaloFrame::PassTickToView()
{
    wxDocManager* manager = GetDocumentManager();
    if (!manager)
        return;
    wxUpdateUIEvent tick(ID_VIEW_TICK);
    tick.SetEventObject(this);
    manager->ProcessEvent(tick);
}
