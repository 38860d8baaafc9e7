#pragma once
// A chart window: a top-level document child frame with its own menu bar,
// toolbar and status bar. Command and update events are offered to this
// window's own view first: the framework would otherwise hand them to the
// document manager's current view, which can be another window's. Showing it
// returns once it is on the screen, so that a box raised over it right away
// (a file that fails to open) is stacked above it.
#include <wx/docview.h>

class ChartFrame : public wxDocChildFrame {
public:
    ChartFrame(wxDocument* doc, wxView* view, wxFrame* parent, const wxString& title,
               const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~ChartFrame() override;

    // Shows the window and, the first time, waits until it is on the screen.
    bool Show(bool show = true) override;

    // The File menu registered with the file history, or null.
    wxMenu* historyMenu = nullptr;

protected:
    bool TryBefore(wxEvent& event) override;

private:
    void WaitUntilOnScreen();

    bool onScreen = false; // the window system has shown (mapped) the window
};
