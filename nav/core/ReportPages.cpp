/*
 * Works out how many report lines fit on a page, then cuts the report text into pages of that many
 * lines for the printout to draw.
 */
#include "ReportPages.h"

#include "Yotreps.h"

#include <cmath>

int ReportLinesPerPage(double pageHeight)
{
    // Example: height 1000 leaves room 780, and ceil(780 / 17) gives 46 lines, the last at y =
    // 885, below 900.
    const double room = pageHeight - 100 - kReportFirstLineY; // y must stay below this + 120
    if (!(room > 0))
        return 1;
    // y = 120 + 17 k with y < pageHeight - 100, k = 0, 1, ...
    const double lines = std::ceil(room / kReportLineStep);
    // The cap keeps the cast to int in range for a huge page height.
    return lines > 100000 ? 100000 : static_cast<int>(lines);
}

std::vector<std::vector<wxString>> ReportPages(const wxString& text, int linesPerPage)
{
    if (linesPerPage < 1)
        linesPerPage = 1;
    std::vector<std::vector<wxString>> pages;
    for (size_t at = 0; at < text.length();) {
        const TextLine l = NextLine(text, at);
        at = l.next;
        wxString line = text.substr(l.begin, l.end - l.begin);
        line.Replace("\t", "    ");
        // A new page starts with the first line and whenever the current page is full.
        if (pages.empty() || static_cast<int>(pages.back().size()) >= linesPerPage)
            pages.emplace_back();
        pages.back().push_back(line);
    }
    return pages;
}
