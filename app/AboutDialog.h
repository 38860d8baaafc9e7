#pragma once
// The About box: the program's picture, name and version.
#include <wx/dialog.h>
#include <wx/sizer.h>

class CAbout : public wxDialog {
public:
    CAbout(wxWindow* parent, wxWindowID id, const wxString& title,
           const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
           long style = wxDEFAULT_DIALOG_STYLE);
    ~CAbout() override = default;

private:
    wxDECLARE_EVENT_TABLE();
};

// Layout of the About box; returns the top sizer.
wxSizer* About(wxWindow* parent, bool callFit, bool setSizer);
