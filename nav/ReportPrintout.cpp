/*
 * Prints a report's text over as many pages as it needs, drawing in screen-pixel units on the
 * printer or preview DC. LayOut turns the printable height from printer pixels into screen pixels
 * and splits the text into lines per page with ReportPages. PageCount lays the text out on first
 * use, and OnPreparePrinting lays it out again once the run's printer is known. OnPrintPage checks
 * the page, draws it with DrawPageTwo (page number, text lines, red rules, title header) and then
 * resets the DC's origin and scale.
 */
#include "ReportPrintout.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>

#include "ReportPages.h"

namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kRuleMarginMm = 20;
constexpr double kHeaderMarginMm = 10;
constexpr int kTextLeft = 50;
} // namespace

MyPrintoutx::MyPrintoutx(const wxString& title, const wxString& text)
    : wxPrintout(title), text(text), title(title)
{}

// Gets its result from the two PPI queries: for example, a 600 PPI printer and a 96 PPI screen
// give 6.25. If either query returns 0, it gives 1.0 and does not divide.
double MyPrintoutx::PrinterRatio()
{
    int screenX = 0, screenY = 0, printerX = 0, printerY = 0;
    GetPPIScreen(&screenX, &screenY);
    GetPPIPrinter(&printerX, &printerY);
    return screenX > 0 && printerX > 0 ? static_cast<double>(printerX) / screenX : 1.0;
}

void MyPrintoutx::LayOut()
{
    // The lines go down the page in screen pixels while they stay 100 above
    // its foot.
    int width = 0, height = 0;
    GetPageSizePixels(&width, &height);
    // Dividing by the ratio gives the height in screen pixels, the unit the lines are drawn in.
    // For example, 6600 printer pixels / 6.25 = 1056.
    pages = ReportPages(text, ReportLinesPerPage(height / PrinterRatio()));
    laidOut = true;
}

void MyPrintoutx::OnPreparePrinting()
{
    wxPrintout::OnPreparePrinting();
    LayOut(); // the printer of this run is known now
}

int MyPrintoutx::PageCount()
{
    if (!laidOut)
        LayOut();
    // An empty layout still counts as one page, so the range offered to the print dialog never
    // starts above its end.
    return std::max<int>(1, static_cast<int>(pages.size()));
}

bool MyPrintoutx::OnBeginDocument(int startPage, int endPage)
{
    // Each copy begins a document; the text is not used up by the one
    // before, so every copy prints it whole.
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool MyPrintoutx::HasPage(int page) { return page >= 1 && page <= PageCount(); }

void MyPrintoutx::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    const int count = PageCount();
    *minPage = 1;
    *maxPage = count;
    *selPageFrom = 1;
    *selPageTo = count;
}

bool MyPrintoutx::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // A page out of range still returns true, so printing goes on with nothing drawn for that
    // page.
    if (!HasPage(page))
        return true;
    DrawPageTwo(dc, page);
    // DrawPageTwo leaves its own user scale on the DC, so origin and scale are put back before the
    // next page uses the same DC.
    dc->SetDeviceOrigin(0, 0);
    dc->SetUserScale(1.0, 1.0);
    return true;
}

void MyPrintoutx::DrawPageTwo(wxDC* dc, int page)
{
    const double ratio = PrinterRatio();
    int dcWidth = 0, dcHeight = 0, pageWidth = 0, pageHeight = 0;
    dc->GetSize(&dcWidth, &dcHeight);
    GetPageSizePixels(&pageWidth, &pageHeight);
    // One logical unit is one screen pixel, on paper and in a preview alike.
    const double scale = (pageWidth > 0 ? static_cast<double>(dcWidth) / pageWidth : 1.0) * ratio;
    dc->SetUserScale(scale, scale);
    int printerX = 0, printerY = 0;
    GetPPIPrinter(&printerX, &printerY);
    // Logical units per millimetre: 600 / (25.4 × 6.25) ≈ 3.78.
    const double mm = printerX / (kMmPerInch * ratio);
    const double width = pageWidth / ratio, height = pageHeight / ratio;

    dc->SetPen(*wxBLACK_PEN);
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetFont(wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    dc->DrawText(wxString::Format("PAGE %d", page), 10, 10);
    // The single page of an empty report has no lines, so it gets only its number, the rules and
    // the title.
    if (page >= 1 && page <= static_cast<int>(pages.size())) {
        int y = kReportFirstLineY;
        for (const wxString& line : pages[page - 1]) {
            dc->DrawText(line, kTextLeft, y);
            y += kReportLineStep;
        }
    }

    dc->SetPen(*wxRED_PEN);
    // The rules run 20 mm in from each side, at 20 mm from the top and 20 mm from the bottom.
    const wxCoord left = static_cast<wxCoord>(kRuleMarginMm * mm);
    const wxCoord right = static_cast<wxCoord>(width - kRuleMarginMm * mm);
    const wxCoord top = static_cast<wxCoord>(kRuleMarginMm * mm);
    const wxCoord bottom = static_cast<wxCoord>(height - kRuleMarginMm * mm);
    dc->DrawLine(left, top, right, top);
    dc->DrawLine(left, bottom, right, bottom);
    WritePageHeader(this, dc, title, static_cast<float>(mm));
}

bool WritePageHeader(wxPrintout* printout, wxDC* dc, const wxString& text, float mmToLogical)
{
    int widthMm = 0, heightMm = 0;
    printout->GetPageSizeMM(&widthMm, &heightMm);
    // Margins are in millimetres and are scaled to logical units only when drawing. For a 210 mm
    // page they are 10 and 200, so the middle is at 105 mm.
    const double left = kHeaderMarginMm, right = widthMm - kHeaderMarginMm;
    wxCoord textWidth = 0, textHeight = 0;
    dc->GetTextExtent(text, &textWidth, &textHeight);
    const double middle = (left + right) / 2 * mmToLogical;
    const wxCoord top = static_cast<wxCoord>(kHeaderMarginMm * mmToLogical);
    dc->DrawText(text, static_cast<wxCoord>(middle - textWidth / 2.0), top);
    dc->SetPen(*wxBLACK_PEN);
    // The rule sits right under the text, one text height below its top.
    dc->DrawLine(static_cast<wxCoord>(left * mmToLogical), top + textHeight,
                 static_cast<wxCoord>(right * mmToLogical), top + textHeight);
    return true;
}
