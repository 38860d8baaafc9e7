// The AIS list window "AIS Summary": a modeless, resizable dialog holding one
// report-style list with a row per AIS target. The chart view makes it,
// fills it (WXTervaloView::FillAISDlg) and shows or hides it.
#pragma once

#include <wx/dialog.h>

class wxListCtrl;
class wxSizer;

class CAISReport : public wxDialog {
public:
    CAISReport(wxWindow* parent, wxWindowID id, const wxString& title,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxDEFAULT_DIALOG_STYLE);
    ~CAISReport() override;

    // The list is filled by the view; the dialog has nothing to transfer.
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // The list control (window id 10021).
    wxListCtrl* GetListctrl();

    wxListCtrl* list = nullptr; // set at every fill

private:
    wxDECLARE_EVENT_TABLE();
};

// Layout of the list window; returns the top sizer. With setSizer the sizer
// becomes the parent's, and with callFit as well the parent takes its size
// hints from it.
wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer);
