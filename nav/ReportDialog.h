#pragma once
// The fleet report dialog ("Vessel Tracking report"): the text of the last
// position-report file in a fixed-pitch text box, with a button that prints
// it.
#include <wx/dialog.h>
#include <wx/string.h>

class wxSizer;
class wxTextCtrl;

class CReport : public wxDialog {
public:
    CReport(wxWindow* parent, int id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
            const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

    // The text box shows text; reading it back takes what the user changed.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    wxTextCtrl* GetTextctrl();

    // Button 10023 "&Print": prints text (as the dialog was opened with it,
    // not as edited) through the print dialog.
    void OnPrint(wxCommandEvent& event);

    wxString text;

private:
    wxDECLARE_EVENT_TABLE();
};

// The report's controls on parent: the row of the empty label 10022, "&Print"
// 10023 and OK above the text box 10024 (800 x 300, 8 point fixed pitch, no
// wrapping). With setSizer the outer sizer becomes parent's, and with callFit
// as well parent takes its size hints from it. Returns the outer sizer.
wxSizer* Report(wxWindow* parent, bool callFit, bool setSizer);
