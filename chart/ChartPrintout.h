#pragma once
// The printed chart: one page drawn by the chart window's canvas with the
// view's printing switch set, so the painting fits the chart to the page.
#include <wx/print.h>
#include <wx/weakref.h>

class MyCanvas;
class WXTervaloView;

class MyPrintout : public wxPrintout {
public:
    // The title is not used: every printout is called "Printout".
    MyPrintout(const char* title, MyCanvas* canvas);
    ~MyPrintout() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    // Draws the page; false without a DC, or once the chart window (a
    // preview can outlive it) or its view has gone.
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Cleared by the canvas's destruction, so a preview left open after its
    // chart window closed never reaches the closed canvas.
    wxWeakRef<MyCanvas> canvas;
};

// Sets a view's printing switch for its lifetime and clears it on every way
// out, also when the drawing throws.
class PrintingSwitch {
public:
    explicit PrintingSwitch(WXTervaloView& view);
    ~PrintingSwitch();
    PrintingSwitch(const PrintingSwitch&) = delete;
    PrintingSwitch& operator=(const PrintingSwitch&) = delete;

private:
    WXTervaloView& view_;
};
