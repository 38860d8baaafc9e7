/*
 * Builds the About box: the program's picture beside its name and version, with two lines of text
 * beneath, laid out in nested box sizers. The dialog's constructor lays itself out through About
 * and closes on Escape.
 */
#include "AboutDialog.h"

#include "CommandIds.h"
#include "MenuBar.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {
constexpr int kItemFlags = wxALIGN_CENTER | wxALL;
constexpr int kBorder = 5;
} // namespace

wxBEGIN_EVENT_TABLE(CAbout, wxDialog)
wxEND_EVENT_TABLE()

CAbout::CAbout(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style, wxDialogNameStr)
{
    // The dialog takes the sizer and gets its minimum size from it.
    About(this, true, true);
    // The box has no button for Escape to press: Escape is its close box.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE)
            Close();
        else
            event.Skip();
    });
}

wxSizer* About(wxWindow* parent, bool callFit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticBitmap(parent, ID_ABOUT_PICTURE, MyBitmapsFunc(21)), 0, kItemFlags,
             kBorder);
    row->Add(new wxStaticText(parent, ID_STATIC_TEXT, "Isovane 10.01"), 0, kItemFlags, kBorder);
    top->Add(row, 0, kItemFlags, kBorder);
    top->Add(new wxStaticText(parent, ID_STATIC_TEXT, "Weather integrator\nVessel tracker\n\n"), 0,
             kItemFlags, kBorder);
    // Without setSizer the sizer is only returned for the caller to attach, and callFit is then
    // ignored.
    if (setSizer) {
        parent->SetSizer(top);
        if (callFit)
            top->SetSizeHints(parent);
    }
    return top;
}
