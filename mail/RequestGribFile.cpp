/*
 * Lays out the request dialog's controls from top to bottom in a vertical box. The rows are an
 * introduction line, file type with SUBMIT, radius with Cancel, the product check boxes, the reply
 * and robot addresses, and a boxed SMTP section. That section holds the server, port, optional
 * authentication, help text and the local-host button. Each control gets the window id that
 * CEmail's accessors look up, so the ids here and there must stay in step. The sizer is returned
 * whether or not it is installed.
 */
#include "Email.h"

#include "CommandIds.h"
#include "ControlWidth.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// Every item is centred with a 5-pixel border on all sides unless a caller passes other flags.
constexpr int kItemFlags = wxALIGN_CENTER | wxALL;
constexpr int kBorder = 5;

void AddText(wxWindow* parent, wxSizer* sizer, const wxString& text, int flags = kItemFlags)
{
    sizer->Add(new wxStaticText(parent, ID_STATIC_TEXT, text), 0, flags, kBorder);
}

// Each spacer is width by 20 pixels and pushes the next items along the row.
void AddSpacers(wxSizer* sizer, int count, int width = 20)
{
    for (int i = 0; i < count; ++i)
        sizer->Add(width, 20, 0, kItemFlags, kBorder);
}

// A row of a text and an empty address field of the given width, kept to
// the left.
void AddAddressRow(wxWindow* parent, wxSizer* top, const wxString& text, int id, int width)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, row, text);
    row->Add(new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(width, -1)), 0,
             kItemFlags, kBorder);
    // wxALL without centring keeps the row at the left of the vertical box.
    top->Add(row, 0, wxALL, kBorder);
}

// A choice 100 pixels wide, or wider where its longest entry needs more in
// the platform's font.
wxChoice* MakeChoice(wxWindow* parent, int id, int count, const wxString entries[])
{
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxSize(100, -1), count, entries);
    // The vector copies the entries out of the caller's array for FitWidthToTexts, which can only
    // widen past the 100-pixel start.
    FitWidthToTexts(choice, 100, std::vector<wxString>(entries, entries + count));
    return choice;
}

} // namespace

wxSizer* RequestGribFile(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    AddText(parent, top,
            "This form will send a request over the Internet. The reply will be Emailed to you.");

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, typeRow, "1: Select the type of file");
    AddSpacers(typeRow, 1, 22);
    // BuildRequestLine sends only the text before the first space, so "48 hours ahead" becomes
    // "48" and "3day Forecast" becomes "3day".
    const wxString types[] = {
        "2day Forecast",  "3day Forecast",  "4day Forecast",  "5day Forecast",  "7day Forecast",
        "24 hours ahead", "36 hours ahead", "48 hours ahead", "60 hours ahead", "72 hours ahead"};
    typeRow->Add(MakeChoice(parent, ID_REQ_FILE_TYPE, WXSIZEOF(types), types), 0, kItemFlags,
                 kBorder);
    AddSpacers(typeRow, 2);
    auto* submit = new wxButton(parent, wxID_OK, "SUBMIT");
    // wxID_OK brings the dialog's default OK handling, and SetDefault makes Enter press this
    // button.
    submit->SetDefault();
    typeRow->Add(submit, 0, kItemFlags, kBorder);
    top->Add(typeRow, 0, wxEXPAND | wxALL, kBorder);

    auto* radiusRow = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, radiusRow, "2: Select radius  / Region");
    AddSpacers(radiusRow, 1);
    const wxString radii[] = {"2400 Miles", "1200 Miles", "800 Miles", "600 Miles"};
    radiusRow->Add(MakeChoice(parent, ID_REQ_RADIUS, WXSIZEOF(radii), radii), 0, kItemFlags,
                   kBorder);
    AddSpacers(radiusRow, 2);
    // wxID_CANCEL lets the dialog close on this button and on Escape.
    radiusRow->Add(new wxButton(parent, wxID_CANCEL, "Cancel"), 0, kItemFlags, kBorder);
    top->Add(radiusRow, 0, wxEXPAND | wxALL, kBorder);

    auto* productRow = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, productRow, "3: Select Product");
    AddSpacers(productRow, 3);
    auto* wind = new wxCheckBox(parent, ID_REQ_WIND, "Wind");
    // Wind starts checked, matching CEmail's wind = true; the other boxes start unchecked like
    // their fields.
    wind->SetValue(true);
    productRow->Add(wind, 0, kItemFlags, kBorder);
    productRow->Add(new wxCheckBox(parent, ID_REQ_WAVES, "Waves"), 0, kItemFlags, kBorder);
    productRow->Add(new wxCheckBox(parent, ID_REQ_PRESSURE, "Pressure"), 0, kItemFlags, kBorder);
    productRow->Add(new wxCheckBox(parent, ID_REQ_PRECIP, "Precipitation"), 0, kItemFlags, kBorder);
    top->Add(productRow, 0, kItemFlags, kBorder);

    AddAddressRow(parent, top, "3: Where would you like this emailed to ?", ID_REQ_EMAIL, 170);
    // Where the request goes: the service's robot, a setting the user can
    // change when the service moves.
    AddAddressRow(parent, top, "The GRIB service's request address", ID_REQ_ROBOT, 370);

    auto* serverBox = new wxStaticBox(
        parent, wxID_ANY, "SMTP Server information. Do not alter if this setting works.");
    auto* server = new wxStaticBoxSizer(serverBox, wxVERTICAL);
    // The server starts as "localhost" and the port as "25"; TransferDataToWindow later overwrites
    // both from the dialog's fields.
    server->Add(
        new wxTextCtrl(parent, ID_REQ_SMTP, "localhost", wxDefaultPosition, wxSize(370, -1)), 0,
        kItemFlags, kBorder);

    auto* portRow = new wxBoxSizer(wxHORIZONTAL);
    AddText(parent, portRow, "SMTP Port");
    portRow->Add(new wxTextCtrl(parent, ID_REQ_SMTP_PORT, "25", wxDefaultPosition, wxSize(80, -1)),
                 0, kItemFlags, kBorder);
    auto* authBox = new wxStaticBox(parent, wxID_ANY, "Authentication (optional)");
    auto* auth = new wxStaticBoxSizer(authBox, wxHORIZONTAL);
    AddText(parent, auth, "Name");
    auto* user =
        new wxTextCtrl(parent, ID_REQ_USER, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    user->Disable();
    auth->Add(user, 0, kItemFlags, kBorder);
    AddText(parent, auth, "Passwd");
    auto* password = new wxTextCtrl(parent, ID_REQ_PASSWORD, wxEmptyString, wxDefaultPosition,
                                    wxSize(80, -1), wxTE_PASSWORD);
    password->Disable();
    auth->Add(password, 0, kItemFlags, kBorder);
    // The authentication box sits inside the port row, to the right of the port field.
    portRow->Add(auth, 0, kItemFlags, kBorder);
    server->Add(portRow, 0, kItemFlags, kBorder);

    AddText(parent, server,
            "The SMTP server is the name of the outgoing EMAIL server.\n"
            "Larger Internet service providers block outgoing traffic that does not use thier "
            "server.\n\n"
            "If you have problems sending the GRIB request, read this message to your \n"
            "Internet provider help desk.\n\n"
            "For KOVRAX and other local mail servers use local host.");
    server->Add(new wxButton(parent, ID_REQ_LOCAL_HOST, "RVK GRIB SMTP SERVER"), 0, kItemFlags,
                kBorder);
    top->Add(server, 0, wxALL, kBorder);

    // callFit acts only together with setSizer. Without setSizer the parent gets no sizer and is
    // not sized, and the caller must place or delete the returned one.
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
