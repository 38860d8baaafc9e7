/*
 * Shows the computer's UTC offset in a read-only box beside a "do not show again" check box.
 * TimeZone creates every control with a fixed id and can make its sizer the parent's. The dialog
 * finds its controls again by those ids. The transfer methods copy tzDisp and tzCheck into the
 * controls and back, so both are to be set before data is transferred to the window.
 */
#include "TimeZoneDialog.h"

#include "CommandIds.h"
#include "ControlWidth.h"

#include <wx/button.h>
#include <wx/stattext.h>

namespace {
constexpr int kItemFlags = wxALIGN_CENTER | wxALL;
constexpr int kBorder = 5;
} // namespace

wxBEGIN_EVENT_TABLE(TZDlg, wxDialog)
    EVT_BUTTON(ID_DLG_OK, TZDlg::OnOk)
    EVT_BUTTON(ID_DLG_CANCEL, TZDlg::OnCancel)
wxEND_EVENT_TABLE()

TZDlg::TZDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
             const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxDialogNameStr)
{
    // The layout must exist before anything looks up ID_TZ_CHECK or ID_TZ_DISPLAY, because the
    // getters return FindWindow's result unchecked.
    TimeZone(this, true, true);
    // Without a Cancel button the framework would take the close box and
    // Escape for OK, and store the check box.
    SetEscapeId(wxID_CANCEL);
    // A char hook sees Escape before any child control does.
    Bind(wxEVT_CHAR_HOOK, &TZDlg::OnCharHook, this);
    SetHelpText("The system time zone is displayed. This screen is for informational purposes "
                "only and does not allow you to alter the setings.");
}

// The unchecked cast is correct only while the child with this id is the check box that TimeZone
// made.
wxCheckBox* TZDlg::GetTzcheck() { return static_cast<wxCheckBox*>(FindWindow(ID_TZ_CHECK)); }

wxTextCtrl* TZDlg::GetTzdisp() { return static_cast<wxTextCtrl*>(FindWindow(ID_TZ_DISPLAY)); }

bool TZDlg::TransferDataToWindow()
{
    GetTzdisp()->SetValue(tzDisp);
    GetTzcheck()->SetValue(tzCheck);
    return true;
}

bool TZDlg::TransferDataFromWindow()
{
    tzDisp = GetTzdisp()->GetValue();
    tzCheck = GetTzcheck()->GetValue();
    return true;
}

void TZDlg::OnOk(wxCommandEvent& event) { event.Skip(); }

void TZDlg::OnCancel(wxCommandEvent& event) { event.Skip(); }

void TZDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    // Every other key goes on to normal handling.
    event.Skip();
}

wxSizer* TimeZone(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    row1->Add(new wxCheckBox(parent, ID_TZ_CHECK, "Do not show this message again"), 0, kItemFlags,
              kBorder);
    auto* ok = new wxButton(parent, ID_DLG_OK, "OK");
    ok->SetDefault();
    row1->Add(ok, 0, kItemFlags, kBorder);
    top->Add(row1, 0, kItemFlags, kBorder);

    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    row2->Add(new wxStaticText(parent, wxID_ANY, "Your local time zone is set to UTC"), 0,
              kItemFlags, kBorder);
    auto* offset = new wxTextCtrl(parent, ID_TZ_DISPLAY, wxEmptyString, wxDefaultPosition,
                                  wxSize(80, -1), wxTE_READONLY);
    // The widest offset there is: the Chatham Islands, 12:45 east.
    FitWidthToTexts(offset, 80, {"Plus 12:45"});
    row2->Add(offset, 0, kItemFlags, kBorder);
    top->Add(row2, 0, kItemFlags, kBorder);

    // This empty sizer adds no control, only its border as a gap above the text.
    top->Add(new wxBoxSizer(wxVERTICAL), 0, kItemFlags, kBorder);
    top->Add(
        new wxStaticText(parent, ID_STATIC_TEXT,
                         "Grib file times will display in local time.\n\nYou can adjust your time "
                         "zone in Control Panel Date\ntime properties.\n"),
        0, kItemFlags, kBorder);

    // callFit counts only together with setSizer; without setSizer the caller gets the sizer
    // unattached to any window.
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
