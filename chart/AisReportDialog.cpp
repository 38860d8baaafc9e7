#include "AisReportDialog.h"

#include "CommandIds.h"

#include <wx/listctrl.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(CAISReport, wxDialog)
wxEND_EVENT_TABLE()

CAISReport::CAISReport(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                       const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, "dialog")
{
    AISReport(this, true, true);
}

CAISReport::~CAISReport() = default;

bool CAISReport::TransferDataToWindow() { return true; }

bool CAISReport::TransferDataFromWindow() { return true; }

wxListCtrl* CAISReport::GetListctrl() { return static_cast<wxListCtrl*>(FindWindow(ID_AIS_LIST)); }

wxSizer* AISReport(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    top->Add(row, 1, wxGROW | wxALL, 5);
    auto* list = new wxListCtrl(parent, ID_AIS_LIST, wxDefaultPosition, wxSize(780, 80),
                                wxLC_REPORT | wxSUNKEN_BORDER);
    row->Add(list, 2, wxGROW | wxALL, 5);
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
