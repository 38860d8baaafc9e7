/*
 * Lets the user pick the navigation data source. The constructor builds the layout on the dialog
 * with GPSFix and sets its help text. The transfer methods move comPort, ipAddress and ipPort
 * between the fields, the port choice and the two text boxes. The controls are looked up by window
 * id on each call, so the layout must be in place first. The choice's entries come from
 * GpsPortChoices and its first selection from GpsPortChoiceIndex.
 */
#include "GpsSelectDialog.h"

#include "CommandIds.h"
#include "ControlWidth.h"
#include "GpsPoll.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(CGPSSel, wxDialog)
wxEND_EVENT_TABLE()

CGPSSel::CGPSSel(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style)
{
    // Both flags are set, so the layout becomes the dialog's sizer and fixes its size hints before
    // the controls are looked up.
    GPSFix(this, true, true);
    SetHelpText(
        "Select your com port that you have connected the GPS to. In most cases this is COM1.");
}

CGPSSel::~CGPSSel() = default;

wxChoice* CGPSSel::GetChoice() { return static_cast<wxChoice*>(FindWindow(ID_REQ_FILE_TYPE)); }

wxTextCtrl* CGPSSel::GetIp() { return static_cast<wxTextCtrl*>(FindWindow(ID_SRC_HOST)); }

wxTextCtrl* CGPSSel::GetPort() { return static_cast<wxTextCtrl*>(FindWindow(ID_REQ_SMTP_PORT)); }

bool CGPSSel::TransferDataToWindow()
{
    // The choice is set by list index, so the stored port name is first mapped to its position
    // among the entries.
    GetChoice()->SetSelection(GpsPortChoiceIndex(comPort));
    GetIp()->SetValue(ipAddress);
    GetPort()->SetValue(ipPort);
    return true;
}

bool CGPSSel::TransferDataFromWindow()
{
    // The selected entry's text is stored, not its index, so the caller gets back a port name.
    comPort = GetChoice()->GetStringSelection();
    ipAddress = GetIp()->GetValue();
    ipPort = GetPort()->GetValue();
    return true;
}

wxSizer* GPSFix(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    const int border = 5;

    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* warning = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(parent, ID_STATIC_TEXT, "Warning !");
    // A 20 point roman font sets the warning title apart from the centred disclaimer below it.
    title->SetFont(wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    warning->Add(title, 0, flags, border);
    auto* disclaimer = new wxStaticText(
        parent, ID_STATIC_TEXT,
        "Not to be Used for Navigation\n\nThese advanced features of the software are\n for "
        "planning "
        "purposes only and are not to replace \ntraditional methods of watch keeping. \nUse these "
        "features at your own risk",
        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    warning->Add(disclaimer, 0, flags, border);
    top->Add(warning, 0, flags, border);

    auto* body = new wxBoxSizer(wxVERTICAL);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    portRow->Add(new wxStaticText(parent, ID_STATIC_TEXT, "Nav Interface Port"), 0, flags, border);
    // The choice and the two boxes below are at least as wide as the layout
    // asks, and wide enough for their longest entry, the longest dotted
    // address and the highest port number in the platform's font.
    const std::vector<wxString> ports = GpsPortChoices();
    // The entry list is built once and serves both to fill the choice and to size it.
    auto* choice = new wxChoice(parent, ID_REQ_FILE_TYPE, wxDefaultPosition, wxSize(100, -1),
                                wxArrayString(ports.size(), ports.data()));
    FitWidthToTexts(choice, 100, ports);
    portRow->Add(choice, 0, flags, border);
    // An empty horizontal sizer added after the choice as an item with no controls.
    portRow->Add(new wxBoxSizer(wxHORIZONTAL), 0, flags, border);
    body->Add(portRow, 0, flags, border);

    // Host and port sit in one labelled box; both are kept only as text, so no address or number
    // check is made here.
    auto* box = new wxStaticBox(parent, wxID_ANY, "TCP/IP Settings");
    auto* tcp = new wxStaticBoxSizer(box, wxHORIZONTAL);
    tcp->Add(new wxStaticText(parent, ID_STATIC_TEXT, "HOST"), 0, flags, border);
    auto* host =
        new wxTextCtrl(parent, ID_SRC_HOST, wxEmptyString, wxDefaultPosition, wxSize(100, -1), 0);
    FitWidthToTexts(host, 100, {"255.255.255.255"});
    tcp->Add(host, 0, flags, border);
    tcp->Add(new wxStaticText(parent, ID_STATIC_TEXT, "PORT"), 0, flags, border);
    auto* port = new wxTextCtrl(parent, ID_REQ_SMTP_PORT, wxEmptyString, wxDefaultPosition,
                                wxSize(60, -1), 0);
    FitWidthToTexts(port, 60, {"65535"});
    tcp->Add(port, 0, flags, border);
    body->Add(tcp, 0, flags, border);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    // The OK button carries the agreement wording, so accepting the dialog means agreeing to the
    // disclaimer above it.
    buttons->Add(new wxButton(parent, wxID_OK, "I Agree to the above terms and conditons."), 0,
                 flags, border);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, flags, border);
    body->Add(buttons, 0, flags, border);

    top->Add(body, 0, flags, border);

    // callFit is honoured only together with setSizer.
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
