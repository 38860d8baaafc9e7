// The dialog in which the own vessel's speed and course are entered by hand
// (without a GPS). The caller fills course and speed before showing it and
// reads them after OK; the text boxes are found by window id.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;

class CCogSog : public wxDialog {
public:
    CCogSog(wxWindow* parent, wxWindowID id, const wxString& title,
            const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
            long style = wxDEFAULT_DIALOG_STYLE);
    ~CCogSog() override;

    // Any text is accepted: what is no number reads as 0.
    bool Validate() override;
    // course and speed into their boxes with one decimal.
    bool TransferDataToWindow() override;
    // The boxes back, each read as the decimal number its text begins with.
    bool TransferDataFromWindow() override;

    wxTextCtrl* GetCourse(); // 10020
    wxTextCtrl* GetSpeed();  // 10019

    double course = 0; // degrees
    double speed = 0;  // knots

private:
    wxDECLARE_EVENT_TABLE();
};

// Layout of the speed and course dialog; returns the top sizer. With
// setSizer the sizer becomes the parent's, and with callFit as well the
// parent takes its size hints from it.
wxSizer* CogSog(wxWindow* parent, bool callFit, bool setSizer);

// The number a text begins with, read the same in every locale (a point is
// the decimal mark); 0 when it begins with none.
double LeadingNumber(const wxString& text);
