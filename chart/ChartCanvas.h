#pragma once
// The drawing window of a chart: paints through its view and shows the
// view's texts in the chart window's status bar, passes every mouse event to
// the view's mouse tools, and opens the chart's popup menu on the right
// button. Files dropped on it go to the view.
#include <wx/scrolwin.h>

class WXTervaloView;
class wxMenu;

class MyCanvas : public wxScrolledWindow {
public:
    MyCanvas(WXTervaloView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size,
             long style);
    ~MyCanvas() override;

    void OnDraw(wxDC& dc) override;
    // All thirteen mouse events: the popup menu on a right release, then the
    // view's tool for a double click, a release, a move or a press of the
    // left button; a move also puts the readout into status field 0.
    void OnMouseEvent(wxMouseEvent& event);
    // The popup menu at p (canvas pixels); its commands take the window's
    // usual command route.
    void ShowDContextMenu(const wxPoint& p);
    // The popup menu's items, in a new menu the caller owns.
    static wxMenu* NewDContextMenu();

    WXTervaloView* view; // null once the view has closed

private:
    void OnDropFiles(wxDropFilesEvent& event);

    wxDECLARE_EVENT_TABLE();
};
