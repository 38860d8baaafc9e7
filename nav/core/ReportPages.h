// The printed fleet report laid out into pages, without a printer: the
// printout draws each page's lines one under another.
//
// A page shows "PAGE n" at (10, 10) and its lines at x = 50 from y = 120 down
// in steps of 17 (logical units of one screen pixel), while y stays above the
// page height less 100.
#pragma once

#include <vector>
#include <wx/string.h>

constexpr int kReportFirstLineY = 120;
constexpr int kReportLineStep = 17;

// Lines that fit on a page of the given height in logical units; at least
// one, so that any text ends.
int ReportLinesPerPage(double pageHeight);

// The text cut into lines (at CR LF, LF CR, LF or CR, see NextLine), a TAB
// printed as four blanks, and the lines grouped into pages of linesPerPage.
// As many pages as the text needs; none for an empty text. The text itself
// is not consumed, so every copy of a print run prints the same pages.
std::vector<std::vector<wxString>> ReportPages(const wxString& text, int linesPerPage);
