#pragma once
// The drawing window of a chart: paints through its view and shows the
// view's texts in the chart window's status bar. Files dropped on it go to
// the view.
#include <wx/scrolwin.h>

class WXTervaloView;

class MyCanvas : public wxScrolledWindow {
public:
    MyCanvas(WXTervaloView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size,
             long style);
    ~MyCanvas() override;

    void OnDraw(wxDC& dc) override;

    WXTervaloView* view; // null once the view has closed

private:
    void OnDropFiles(wxDropFilesEvent& event);
};
