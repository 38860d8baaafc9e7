#pragma once
// The hidden main frame: it outlives every chart window and owns the
// one-second ticker, the help controller and the GPS link. On GTK it is a
// plain document parent frame (an MDI parent would hold the chart windows
// inside itself and hide them with it).
#include "Gpsi.h"
#include "SMTPSocket.h"
#include "SocketLink.h"

#include <wx/docview.h>
#include <wx/html/helpctrl.h>
#include <wx/timer.h>

class wxComboBox;
class WXTervaloView;
class MyCanvas;

// Fires every second: stops itself, hands an update event 6001 to the frame
// synchronously, and starts again, so ticks never overlap.
class Ticker : public wxTimer {
public:
    explicit Ticker(wxFrame* frame) : frame(frame) {}
    ~Ticker() override = default;
    void Notify() override;

    wxFrame* frame;
};

class WXTervaloFrame : public wxDocParentFrame {
public:
    WXTervaloFrame(wxDocManager* manager, wxFrame* parent, const wxString& title,
                   const wxPoint& pos, const wxSize& size, long style);
    ~WXTervaloFrame() override;

    // Builds the frame's own toolbar (until the first chart window replaces it).
    void RecreateToolbar();
    // The drawing canvas of a new chart window.
    MyCanvas* CreateCanvas(WXTervaloView* view, wxFrame* parent);
    wxHtmlHelpController* GetAdvancedHtmlHelpController() { return &helpController; }
    wxBitmap _wxGetBitmapFromMemory(const unsigned char* data, int length);

    // The one-second tick: keeps the GPS source read and its TCP link
    // connecting, decodes on every 15th tick, and passes the view tick 6002
    // on every tick, whatever the source does. It never waits.
    void OnTimer(wxUpdateUIEvent& event);
    // Check mark of "GPS Mode": the switch is on.
    void OnUpGPS(wxUpdateUIEvent& event);
    // "GPS Mode": switches GPS following off (the source stays chosen, for
    // the next time), or on through the port dialog.
    void OnGPS(wxCommandEvent& event);
    // The source the tick follows: gpsPort, or "NONE" while the user has
    // switched GPS off.
    wxString FollowedGpsPort() const;

    // Hands the view tick 6002 to the current view through the document
    // manager (passing it through this frame can drop it).
    void PassTickToView();

    bool gpsConnected = false;
    wxString gpsPort;
    wxComboBox* gribCombo = nullptr;
    bool gpsEnabled = false;
    int gpsTick = 0;
    CGpsi gps;
    Ticker* ticker = nullptr;
    wxString gpsHost;
    wxString gpsIpPort;
    CSMTPSocket gpsSocket;
    char* gpsBuffer = nullptr; // 10000 bytes
    wxHtmlHelpController helpController;
    // The user switched GPS off ("GPS Active" is "FALSE"): gpsPort and
    // "Com Port" keep the source, and nothing of it is read.
    bool gpsSwitchedOff = false;

private:
    // Shows "GPS Server Connection lost", outside the tick.
    void TellConnectionLost();

    // The GPS server link over gpsSocket: connects without waiting, with
    // short time-outs, and never asks a socket that never connected for its
    // error state.
    SocketLink gpsLink{gpsSocket};
    // Where the box of a lost GPS server connection stands.
    enum class LostBox {
        None,   // no loss to tell
        Due,    // to be shown from the next tick that is not inside a wait
        Telling // put off until the tick has been handled, or shown and
                // waiting for its OK: a loss meanwhile adds no second box
    };
    LostBox lostBox = LostBox::None;

    wxDECLARE_CLASS(WXTervaloFrame);
    wxDECLARE_EVENT_TABLE();
};

// Size of the GPS read buffer.
constexpr int kGpsBufferSize = 10000;
