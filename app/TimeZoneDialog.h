#pragma once
// The time-zone notice: tells the user the computer's offset from UTC,
// because every GRIB time is shown in local time. It has only an OK button;
// its close box and Escape are Cancel, so they leave the check box as it
// was stored.
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

class TZDlg : public wxDialog {
public:
    TZDlg(wxWindow* parent, wxWindowID id, const wxString& title,
          const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
          long style = wxDEFAULT_DIALOG_STYLE);
    ~TZDlg() override = default;

    wxCheckBox* GetTzcheck();
    wxTextCtrl* GetTzdisp();

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // Escape closes the notice as its close box does.
    void OnCharHook(wxKeyEvent& event);

    bool tzCheck = false;
    wxString tzDisp;
    wxLongLong_t tzHours = 0;

private:
    wxDECLARE_EVENT_TABLE();
};

// Layout of the notice; returns the top sizer.
wxSizer* TimeZone(wxWindow* parent, bool callFit, bool setSizer);
