// The port dialog: which source the GPS (or the AIS receiver) reads, the
// serial port or "TCP/IP" with the server's host and port, under a warning
// that these features are not for navigation. The caller fills the three
// fields before showing it and reads them after OK; the controls are found
// by window id (the accessors below).
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxChoice;
class wxSizer;
class wxTextCtrl;

class CGPSSel : public wxDialog {
public:
    CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title,
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxDEFAULT_DIALOG_STYLE);
    ~CGPSSel() override;

    // Fields into the controls. A comPort that is none of the choice's
    // entries selects "NONE", so OK never hands back an empty port name
    // (which would count as a serial port).
    bool TransferDataToWindow() override;
    // Controls back into the fields.
    bool TransferDataFromWindow() override;

    wxChoice* GetChoice(); // 10003
    wxTextCtrl* GetIp();   // 10015
    wxTextCtrl* GetPort(); // 10011

    wxString comPort;
    wxString ipPort;
    wxString ipAddress;

private:
    wxDECLARE_EVENT_TABLE();
};

// Layout of the port dialog; returns the top sizer. With setSizer the sizer
// becomes the parent's, and with callFit as well the parent takes its
// minimal size.
wxSizer* GPSFix(wxWindow* parent, bool callFit, bool setSizer);
