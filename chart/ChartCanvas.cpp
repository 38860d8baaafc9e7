#include "ChartCanvas.h"

#include "ChartView.h"

MyCanvas::MyCanvas(WXTervaloView* view, wxWindow* parent, const wxPoint& pos, const wxSize& size,
                   long style)
    : wxScrolledWindow(parent, wxID_ANY, pos, size, style), view(view)
{
}

MyCanvas::~MyCanvas()
{
    if (view && view->canvas == this)
        view->canvas = nullptr;
}

void MyCanvas::OnDraw(wxDC& dc)
{
    if (view)
        view->OnDraw(&dc);
}
