#pragma once
// A chart window: a top-level document child frame with its own menu bar,
// toolbar and status bar. Command and update events are offered to this
// window's own view first: the framework would otherwise hand them to the
// document manager's current view, which can be another window's. Showing it
// asks the window system for it at once, so that a window raised over it
// right away (the box or the progress of the file it opens) is stacked above
// it.
#include <wx/docview.h>

class ChartFrame : public wxDocChildFrame {
public:
    ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
               const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~ChartFrame() override;

    // The File menu registered with the file history, or null.
    wxMenu* historyMenu = nullptr;

protected:
    bool TryBefore(wxEvent& event) override;
};
