/*
 * Implements the GRIB request dialog. The constructor builds the controls with RequestGribFile and
 * sets the service addresses. TransferDataToWindow and TransferDataFromWindow copy the public
 * fields to and from controls found by window id. The local-host button puts the service's SMTP
 * server into both the field and its control.
 */
#include "Email.h"

#include "CommandIds.h"
#include "GribRequest.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

// The OK and Cancel handlers skip the event so wxDialog's own handling still runs; the local-host
// button goes to OnLocalHost.
wxBEGIN_EVENT_TABLE(CEmail, wxDialog)
    EVT_BUTTON(wxID_OK, CEmail::OnOk)
    EVT_BUTTON(wxID_CANCEL, CEmail::OnCancel)
    EVT_BUTTON(ID_REQ_LOCAL_HOST, CEmail::OnLocalHost)
wxEND_EVENT_TABLE()

namespace {

// Selects the entry whose text equals `text` without regard to case; keeps
// the current selection when none does.
void SelectNoCase(wxChoice* choice, const wxString& text)
{
    // This is a linear scan where the first case-insensitive match wins, so among duplicate
    // entries the earlier one is selected.
    for (unsigned int i = 0; i < choice->GetCount(); ++i) {
        if (choice->GetString(i).CmpNoCase(text) == 0) {
            choice->SetSelection(static_cast<int>(i));
            return;
        }
    }
}

} // namespace

CEmail::CEmail(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    // The controls are created first, with the sizer set and fitted, so the Get accessors can find
    // them by id from here on.
    RequestGribFile(this, true, true);
    SetServiceAddresses(kGribServiceSmtpHost, kGribServiceRobotAddress);
}

CEmail::~CEmail() = default;

void CEmail::SetServiceAddresses(const wxString& smtpHost, const wxString& robot)
{
    serviceSmtpHost = smtpHost;
    robotAddress = robot;
    // The help text names the robot address as it is at this call; a later change of robotAddress
    // through the robot field leaves it as it was.
    SetHelpText("You enter the product you want and your Email data here. The email is sent to " +
                robotAddress +
                ". The SMTP server below is not an Email address but a remote server address. "
                "This should all work as is unless your Internet service provider is blocking "
                "access to external mail servers. If you get SMTP error messages, contact your "
                "Internet Service Provider.");
}

// Every input is accepted; no field is checked before the transfer.
bool CEmail::Validate() { return true; }

bool CEmail::TransferDataToWindow()
{
    // ChangeValue, unlike SetValue, sends no text-change events while the fields are loaded.
    GetPort()->ChangeValue(port);
    GetSmtp()->ChangeValue(smtp);
    GetEmail()->ChangeValue(email);
    GetUsername()->ChangeValue(user);
    GetPass()->ChangeValue(pass);
    GetRobot()->ChangeValue(robotAddress);
    // When radius or choice matches no entry, the control keeps its current selection, so reading
    // back may give a value other than the stored one.
    SelectNoCase(GetRadius(), radius);
    SelectNoCase(GetChoice(), choice);
    GetWind()->SetValue(wind);
    GetWaves()->SetValue(waves);
    GetPres()->SetValue(pres);
    GetPrecip()->SetValue(precip);
    return true;
}

bool CEmail::TransferDataFromWindow()
{
    port = GetPort()->GetValue();
    smtp = GetSmtp()->GetValue();
    email = GetEmail()->GetValue();
    user = GetUsername()->GetValue();
    pass = GetPass()->GetValue();
    robotAddress = GetRobot()->GetValue();
    // GetStringSelection gives an empty string when nothing is selected.
    radius = GetRadius()->GetStringSelection();
    choice = GetChoice()->GetStringSelection();
    wind = GetWind()->GetValue();
    waves = GetWaves()->GetValue();
    pres = GetPres()->GetValue();
    precip = GetPrecip()->GetValue();
    return true;
}

// Each accessor looks its control up by id among the dialog's children and casts without checking;
// FindWindow gives null for an id RequestGribFile did not create.
wxChoice* CEmail::GetChoice() { return static_cast<wxChoice*>(FindWindow(ID_REQ_FILE_TYPE)); }

wxChoice* CEmail::GetRadius() { return static_cast<wxChoice*>(FindWindow(ID_REQ_RADIUS)); }

wxCheckBox* CEmail::GetWind() { return static_cast<wxCheckBox*>(FindWindow(ID_REQ_WIND)); }

wxCheckBox* CEmail::GetWaves() { return static_cast<wxCheckBox*>(FindWindow(ID_REQ_WAVES)); }

wxCheckBox* CEmail::GetPres() { return static_cast<wxCheckBox*>(FindWindow(ID_REQ_PRESSURE)); }

wxCheckBox* CEmail::GetPrecip() { return static_cast<wxCheckBox*>(FindWindow(ID_REQ_PRECIP)); }

wxTextCtrl* CEmail::GetEmail() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_EMAIL)); }

wxTextCtrl* CEmail::GetSmtp() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_SMTP)); }

wxTextCtrl* CEmail::GetPort() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_SMTP_PORT)); }

wxTextCtrl* CEmail::GetUsername() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_USER)); }

wxTextCtrl* CEmail::GetPass() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_PASSWORD)); }

wxButton* CEmail::GetLocalhost() { return static_cast<wxButton*>(FindWindow(ID_REQ_LOCAL_HOST)); }

wxTextCtrl* CEmail::GetRobot() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_ROBOT)); }

// Skip lets wxDialog's default OK handling run, which validates, transfers the controls back into
// the fields and closes the dialog.
void CEmail::OnOk(wxCommandEvent& event) { event.Skip(); }

void CEmail::OnCancel(wxCommandEvent& event) { event.Skip(); }

void CEmail::OnLocalHost(wxCommandEvent&)
{
    // The field is set as well as the control, so smtp holds the service host even if the dialog
    // is then cancelled.
    smtp = serviceSmtpHost;
    GetSmtp()->ChangeValue(smtp);
    // The user name and password fields start disabled in RequestGribFile; this button is what
    // enables them.
    GetUsername()->Enable();
    GetPass()->Enable();
    GetSmtp()->Enable();
    GetPort()->Enable();
}
