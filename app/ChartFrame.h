#pragma once
// A chart window: a top-level document child frame with its own menu bar,
// toolbar and status bar. Command and update events are offered to this
// window's own view first: the framework would otherwise hand them to the
// document manager's current view, which can be another window's. Showing it
// raises it at once, so that a window raised over it right away (the box or
// the progress of the file it opens) is stacked above it, and gives the keys
// to its chart.
#include <wx/docview.h>

class ChartFrame : public wxDocChildFrame {
public:
    ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
               const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~ChartFrame() override;

    // Shows the window with the keys on its chart, never on a tool: a key
    // pressed in a window that has just opened must not press a button.
    bool Show(bool show = true) override;

    // The File menu registered with the file history, or null.
    wxMenu* historyMenu = nullptr;

protected:
    bool TryBefore(wxEvent& event) override;
};
