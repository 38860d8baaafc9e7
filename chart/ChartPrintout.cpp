/*
 * Prints the chart as a single page. The page-range methods report only page 1. OnPrintPage hands
 * the printer's DC to the canvas's own OnDraw while a PrintingSwitch holds the view's printing
 * flag on.
 */
#include "ChartPrintout.h"

#include "ChartCanvas.h"
#include "ChartView.h"

PrintingSwitch::PrintingSwitch(WXTervaloView& view) : view_(view) { view_.printing = true; }

PrintingSwitch::~PrintingSwitch() { view_.printing = false; }

MyPrintout::MyPrintout(const char*, MyCanvas* canvas) : wxPrintout("Printout"), canvas(canvas) {}

MyPrintout::~MyPrintout() = default;

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool MyPrintout::HasPage(int page) { return page == 1; }

bool MyPrintout::OnPrintPage(int)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    MyCanvas* target = canvas.get();
    if (!target || !target->view)
        return false;
    // Set only for this OnDraw, so CentreOrigin fits the chart to the page and OnDraw draws the
    // layers directly instead of copying the kept bitmaps.
    PrintingSwitch printing(*target->view);
    target->OnDraw(*dc);
    return true;
}

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *selPageFrom = 1;
    *selPageTo = 1;
}
