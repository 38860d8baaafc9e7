// The report file the fleet benchmarks read: the extended layout, rows for 17
// vessels in turn, an hour apart, between 10 and 26 S and 100 and 116 W. With
// newestFirst the hours run backwards, so that each vessel's latest report is
// its first row and the rows after it are its history.
#pragma once

#include <wx/string.h>

inline wxString ReportFile(int rows, bool newestFirst = false)
{
    wxString text = "EXTENDED YOTREPS 21/03/2007\r\n"
                    "No |  IDENT  |      UTC      |   Position     |Cse|Spd |\r\n"
                    "---|---------|----------|----|----------------|---|----|\r\n";
    for (int i = 0; i < rows; ++i) {
        const int hours = newestFirst ? (rows - 1 - i) / 17 : i / 17;
        text += wxString::Format(
            "%3d|VESSEL %02d|%02d/03/2007|%02d%02d|%02d %02d S %03d %02d W|%03d|%4.1f|\r\n",
            i % 1000, i % 17, 1 + (hours / 24) % 28, hours % 24, i % 60, 10 + i % 17, i % 60,
            100 + i % 17, (i * 7) % 60, (i * 13) % 360, (i % 90) / 10.0);
    }
    return text;
}
