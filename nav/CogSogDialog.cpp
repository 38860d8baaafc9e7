/*
 * Holds a hand-entered speed and course. The constructor lays the controls out with CogSog,
 * TransferDataToWindow writes the two fields into their boxes, and TransferDataFromWindow reads
 * them back through LeadingNumber. The boxes are looked up by window id on each call, so the
 * layout must exist before either transfer runs.
 */
#include "CogSogDialog.h"

#include "CommandIds.h"
#include "ControlWidth.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <locale>
#include <sstream>

wxBEGIN_EVENT_TABLE(CCogSog, wxDialog)
wxEND_EVENT_TABLE()

CCogSog::CCogSog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    // Both flags are set, so the layout becomes this dialog's sizer and gives it its size hints
    // before any transfer looks for the boxes.
    CogSog(this, true, true);
}

CCogSog::~CCogSog() = default;

bool CCogSog::Validate() { return true; }

wxTextCtrl* CCogSog::GetCourse() { return static_cast<wxTextCtrl*>(FindWindow(ID_COG_COURSE)); }

wxTextCtrl* CCogSog::GetSpeed() { return static_cast<wxTextCtrl*>(FindWindow(ID_COG_SPEED)); }

bool CCogSog::TransferDataToWindow()
{
    // One decimal, as "%3.1f" in the C locale.
    GetCourse()->SetValue(wxString::FromCDouble(course, 1));
    GetSpeed()->SetValue(wxString::FromCDouble(speed, 1));
    return true;
}

bool CCogSog::TransferDataFromWindow()
{
    // Example: "12.5 kn" gives 12.5, while "abc" or an empty box gives 0; "12,5" stops at the
    // comma and gives 12.
    course = LeadingNumber(GetCourse()->GetValue());
    speed = LeadingNumber(GetSpeed()->GetValue());
    return true;
}

double LeadingNumber(const wxString& text)
{
    std::istringstream in(text.ToStdString());
    // The classic locale makes a point the decimal mark whatever the user's locale, matching
    // FromCDouble on the way in.
    in.imbue(std::locale::classic());
    double value = 0;
    // No number at the start of the text, empty text included, gives 0, and text after the number
    // is ignored.
    if (!(in >> value))
        return 0;
    return value;
}

namespace {

// The starting width of both boxes, before FitWidthToTexts may widen them for kWidestValue.
constexpr int kBoxWidth = 30;
// The widest value a box is given: "%3.1f" of a speed up to 650, or of a
// negative value, which is kept as entered.
const char* const kWidestValue = "-650.0";

} // namespace

wxSizer* CogSog(wxWindow* parent, bool callFit, bool setSizer)
{
    const int flags = wxALIGN_CENTER | wxALL;
    const int border = 5;

    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* speedRow = new wxBoxSizer(wxHORIZONTAL);
    speedRow->Add(new wxStaticText(parent, ID_STATIC_TEXT, "Speed"), 0, flags, border);
    auto* speed =
        new wxTextCtrl(parent, ID_COG_SPEED, "", wxDefaultPosition, wxSize(kBoxWidth, -1), 0);
    FitWidthToTexts(speed, kBoxWidth, {kWidestValue});
    speedRow->Add(speed, 0, flags, border);
    top->Add(speedRow, 0, flags, border);

    auto* courseRow = new wxBoxSizer(wxHORIZONTAL);
    courseRow->Add(new wxStaticText(parent, ID_STATIC_TEXT, "Course"), 0, flags, border);
    auto* course =
        new wxTextCtrl(parent, ID_COG_COURSE, "", wxDefaultPosition, wxSize(kBoxWidth, -1), 0);
    FitWidthToTexts(course, kBoxWidth, {kWidestValue});
    courseRow->Add(course, 0, flags, border);
    top->Add(courseRow, 0, flags, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(parent, wxID_OK, "OK");
    ok->SetDefault();
    buttons->Add(ok, 0, flags, border);
    buttons->Add(new wxButton(parent, wxID_CANCEL, "&Cancel"), 0, flags, border);
    top->Add(buttons, 0, flags, border);

    if (setSizer) {
        parent->SetSizer(top);
        // callFit counts only together with setSizer; without setSizer the caller places the
        // returned sizer itself.
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
