// The GRIB request dialog: what to ask the e-mail GRIB service for, where
// the reply goes, and which SMTP server carries the request. The caller
// fills the fields before showing it and reads them afterwards; the
// controls are found by window id (the accessors below).
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSizer;
class wxTextCtrl;

class CEmail : public wxDialog {
public:
    CEmail(wxWindow* parent, wxWindowID id, const wxString& title,
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
           long style = wxDEFAULT_DIALOG_STYLE);
    ~CEmail() override;

    bool Validate() override;
    // Fields into the controls; the choices are matched without regard to
    // case, so the stored "3Day Forecast" selects "3day Forecast".
    bool TransferDataToWindow() override;
    // Controls back into the fields.
    bool TransferDataFromWindow() override;

    // The service's SMTP server (what "RVK GRIB SMTP SERVER" puts in) and
    // its request robot (shown in field 10016 and named in the context
    // help). Both are settings; the constructor starts from the built-in
    // defaults.
    void SetServiceAddresses(const wxString& smtpHost, const wxString& robotAddress);

    wxChoice* GetChoice();     // 10003
    wxChoice* GetRadius();     // 10004
    wxCheckBox* GetWind();     // 10005
    wxCheckBox* GetWaves();    // 10006
    wxCheckBox* GetPres();     // 10007
    wxCheckBox* GetPrecip();   // 10008
    wxTextCtrl* GetEmail();    // 10009
    wxTextCtrl* GetSmtp();     // 10010
    wxTextCtrl* GetPort();     // 10011
    wxTextCtrl* GetUsername(); // 10012
    wxTextCtrl* GetPass();     // 10013
    wxButton* GetLocalhost();  // 10014
    wxTextCtrl* GetRobot();    // 10016

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Puts the service's SMTP server in and opens the server, port, user
    // name and password fields for editing.
    void OnLocalHost(wxCommandEvent& event);

    wxString pass;
    wxString user;
    wxString product;
    wxString choice;
    wxString radius;
    wxString smtp;
    wxString email;
    wxString port;
    bool wind = true;
    bool waves = false;
    bool pres = false;
    bool precip = false;

    wxString serviceSmtpHost;
    wxString robotAddress; // where the request goes; the user may change it

private:
    wxDECLARE_EVENT_TABLE();
};

// Builds the controls of the request dialog into `parent` and returns the
// top sizer; with setSizer it becomes the parent's sizer, and with callFit
// the parent is sized to it.
wxSizer* RequestGribFile(wxWindow* parent, bool callFit, bool setSizer);
