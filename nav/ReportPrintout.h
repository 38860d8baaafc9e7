#pragma once
// The printout of the fleet report: the report's text on as many pages as it
// needs, each with its page number, a red rule at the top and the bottom and
// the title centred above. Every copy of a print run prints the whole text.
#include <wx/print.h>
#include <wx/string.h>

#include <vector>

class MyPrintoutx : public wxPrintout {
public:
    MyPrintoutx(const wxString& title, const wxString& text);

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Draws page (1 ..) on dc at one logical unit per screen pixel.
    void DrawPageTwo(wxDC* dc, int page);

    // The number of pages the text needs on the printer of the run under way
    // (at least one, so that an empty report still prints its title).
    int PageCount();

    wxString text; // the whole report; printing leaves it as it is
    wxString title;

private:
    // Printer pixels per screen pixel, horizontally.
    double PrinterRatio();
    void LayOut();

    std::vector<std::vector<wxString>> pages;
    bool laidOut = false;
};

// The title centred between margins of 10 mm at the top of the page, and a
// black rule under it. mmToLogical: logical units per millimetre.
bool WritePageHeader(wxPrintout* printout, wxDC* dc, const wxString& text, float mmToLogical);
