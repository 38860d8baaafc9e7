#pragma once
// The hidden main frame: it outlives every chart window and owns the
// one-second ticker, the help controller and the GPS link. On GTK it is a
// plain document parent frame (an MDI parent would hold the chart windows
// inside itself and hide them with it).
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

    // Handlers of the GPS link, filled in by the GPS polling code.
    void OnTimer(wxUpdateUIEvent& event);
    void OnUpGPS(wxUpdateUIEvent& event);
    void OnGPS(wxCommandEvent& event);

    // Hands the view tick 6002 to the current view through the document
    // manager (passing it through this frame can drop it).
    void PassTickToView();

    bool gpsConnected = false;
    wxString gpsPort;
    wxComboBox* gribCombo = nullptr;
    bool gpsEnabled = false;
    int gpsTick = 0;
    Ticker* ticker = nullptr;
    wxString gpsHost;
    wxString gpsIpPort;
    char* gpsBuffer = nullptr; // 10000 bytes
    wxHtmlHelpController helpController;

private:
    wxDECLARE_CLASS(WXTervaloFrame);
    wxDECLARE_EVENT_TABLE();
};

// Size of the GPS read buffer.
constexpr int kGpsBufferSize = 10000;
