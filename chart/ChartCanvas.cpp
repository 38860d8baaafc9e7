#include "ChartCanvas.h"

#include <wx/frame.h>
#include <wx/statusbr.h>

#include "ChartView.h"

MyCanvas::MyCanvas(WXTervaloView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, style), view(view)
{
    Bind(wxEVT_DROP_FILES, &MyCanvas::OnDropFiles, this);
}

MyCanvas::~MyCanvas()
{
    if (view && view->canvas == this)
        view->canvas = nullptr;
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (!view)
        return;
    view->OnDraw(&dc);
    // The view may have lost its window while painting.
    if (!view || !view->chartFrame)
        return;
    wxStatusBar* status = view->chartFrame->GetStatusBar();
    if (status && status->GetFieldsCount() >= 4) {
        status->SetStatusText(view->titleText, 1);
        status->SetStatusText(view->sogText, 2);
        status->SetStatusText(view->cogText, 3);
    }
}

void MyCanvas::OnDropFiles(wxDropFilesEvent& event)
{
    if (view)
        view->ProcessEvent(event);
}
