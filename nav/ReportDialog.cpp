/*
 * Shows a text report in a fixed-pitch, unwrapped text box and prints it on request. The
 * constructor builds the layout with Report, the transfer methods copy text to and from the box,
 * and the event table routes the Print button to OnPrint.
 */
#include "ReportDialog.h"

#include <wx/button.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "CommandIds.h"
#include "ReportPrintout.h"

wxBEGIN_EVENT_TABLE(CReport, wxDialog)
    EVT_BUTTON(ID_REPORT_PRINT, CReport::OnPrint)
wxEND_EVENT_TABLE()

CReport::CReport(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    Report(this, true, true);
}

bool CReport::TransferDataToWindow()
{
    // wxDynamicCast returns null when the id is missing or names another kind of control, and the
    // copy is then skipped.
    if (wxTextCtrl* box = GetTextctrl())
        box->SetValue(text);
    return true;
}

bool CReport::TransferDataFromWindow()
{
    if (wxTextCtrl* box = GetTextctrl())
        text = box->GetValue();
    return true;
}

wxTextCtrl* CReport::GetTextctrl() { return wxDynamicCast(FindWindow(ID_REPORT_TEXT), wxTextCtrl); }

void CReport::OnPrint(wxCommandEvent&)
{
    wxPrintDialogData settings; // the printer's defaults
    wxPrinter printer(&settings);
    // The printout takes the dialog title and the text field, which changes only through
    // TransferDataFromWindow.
    MyPrintoutx printout(GetTitle(), text);
    // A cancelled or failed run leaves the dialog as it was.
    printer.Print(this, &printout, true);
}

wxSizer* Report(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxStaticText(parent, ID_REPORT_LABEL, ""), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                 5);
    buttons->Add(new wxButton(parent, ID_REPORT_PRINT, "&Print"), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(new wxButton(parent, wxID_OK, "OK"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // wxALIGN_RIGHT puts the label and buttons at the right edge above the text box.
    outer->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    auto* box = new wxTextCtrl(parent, ID_REPORT_TEXT, "", wxDefaultPosition, wxSize(800, 300),
                               wxTE_MULTILINE | wxTE_NOHIDESEL | wxHSCROLL | wxTE_DONTWRAP);
    box->SetFont(wxFont(8, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    // The box is the only item in its row, so proportion 20 just lets it take the row's width,
    // while the row's proportion 1 gives it the dialog's spare height.
    textRow->Add(box, 20, wxEXPAND | wxALL, 5);
    outer->Add(textRow, 1, wxEXPAND | wxALL, 5);

    if (setSizer) {
        parent->SetSizer(outer);
        if (callFit)
            outer->SetSizeHints(parent);
    }
    return outer;
}
