#include "MainFrame.h"

#include "App.h"
#include "ChartCanvas.h"
#include "CommandIds.h"
#include "GpsPoll.h"
#include "GpsSelectDialog.h"
#include "SerialPort.h"
#include "Settings.h"
#include "Toolbar.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>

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
    // Switched off, the source stays chosen; a file from before the switch
    // was kept apart has no "GPS Active", and its source is followed.
    gpsSwitchedOff = config && config->Read("GPS Active", "TRUE") == "FALSE";
    gpsEnabled = gpsPort != "NONE" && !gpsSwitchedOff;
    gpsConnected = false;

    SetHelpText(
        "To review toolbar functions, rest mouse over the toolbar button and read the "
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
    const GpsTickResult result = RunGpsTick(FollowedGpsPort(), gpsHost, gpsIpPort, gpsTick,
                                            gpsConnected, gps, gpsLink, gpsBuffer, kGpsBufferSize);
    if (result.connectionLost) {
        SetStatusText("!!gps off!!", 4);
        // One box per loss: none while one is waiting to be shown or open.
        if (lostBox == LostBox::None)
            lostBox = LostBox::Due;
    }
    // The box waits for its OK after this tick has been handled, so the
    // ticker runs on behind it and the view's work goes on. Never from inside
    // another exchange's wait, which would stand still until the OK.
    if (lostBox == LostBox::Due && !CSMTPSocket::Waiting()) {
        lostBox = LostBox::Telling;
        CallAfter(&WXTervaloFrame::TellConnectionLost);
    }
    // AIS, dead reckoning and the upload go on whatever the GPS does.
    PassTickToView();
}

wxString WXTervaloFrame::FollowedGpsPort() const
{
    return gpsSwitchedOff ? wxString("NONE") : gpsPort;
}

void WXTervaloFrame::TellConnectionLost()
{
    if (CSMTPSocket::Waiting()) {
        lostBox = LostBox::Due; // the next tick tries again
        return;
    }
    wxMessageBox("GPS Server Connection lost", "Message", wxOK | wxCENTRE);
    lostBox = LostBox::None;
}

void WXTervaloFrame::OnUpGPS(wxUpdateUIEvent& event) { event.Check(gpsEnabled); }

void WXTervaloFrame::OnGPS(wxCommandEvent&)
{
    wxConfigBase* config = wxGetApp().config;

    if (gpsEnabled) {
        // The source stays chosen ("Com Port" too): the next switch on
        // offers it again.
        gpsEnabled = false;
        gpsSwitchedOff = true;
        if (gpsPort != "NONE") {
            if (gpsPort != "TCP/IP")
                gps.serialPort->Close();
            else
                gpsLink.Close();
        }
        gpsConnected = false;
        if (config)
            StoreUserSetting(*config, "GPS Active", "FALSE");
        return;
    }

    CGPSSel dialog(this, 1, "Select COM port for GPS");
    dialog.comPort = config ? config->Read("Com Port", "NONE") : wxString("NONE");
    dialog.ipAddress = config ? config->Read("Com IP", "") : wxString();
    dialog.ipPort = config ? config->Read("Com IPPort", "") : wxString();
    if (dialog.ShowModal() != wxID_OK)
        return;

    gpsPort = dialog.comPort;
    gpsHost = dialog.ipAddress;
    gpsIpPort = dialog.ipPort;
    gps.serialPort->Close();
    gpsLink.Close(); // a new source is connected afresh, at once
    gpsConnected = false;
    if (config) {
        config->Write("Com Port", dialog.comPort);
        config->Write("Com IP", dialog.ipAddress);
        StoreUserSetting(*config, "Com IPPort", dialog.ipPort);
    }
    // Nothing to follow: said, and the mode stays off.
    if (gpsPort == "NONE") {
        wxMessageBox("No GPS source chosen: choose a COM port or TCP/IP for the GPS.", "Message",
                     wxOK | wxCENTRE);
        return;
    }
    // The receiver opens the port stored under "Com Port" just above, at
    // once: nothing here waits, so no second command comes in meanwhile. A
    // failure leaves the choice stored and the mode off, as after a switch
    // off: nothing of the port is read, and the next start leaves it off too.
    if (gpsPort != "TCP/IP" && gps.Open() != 0) {
        gpsSwitchedOff = true;
        if (config)
            StoreUserSetting(*config, "GPS Active", "FALSE");
        wxMessageBox("GPS Could not be opened", "Message", wxOK | wxCENTRE);
        return;
    }
    // On: the menu, the ticks and the next start all follow the source.
    gpsSwitchedOff = false;
    gpsEnabled = true;
    if (config)
        StoreUserSetting(*config, "GPS Active", "TRUE");

    wxUpdateUIEvent tick(ID_FRAME_TICK);
    tick.SetEventObject(this);
    GetEventHandler()->ProcessEvent(tick);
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
