// Fleet position reports in the YOTREPS table format: the store of up to 4000
// reports that the chart draws as the fleet, and its reader.
//
// Two layouts, told apart by the first seven characters:
//   "YOTREPS..." then a date line dd/mm/yyyy, header lines, a dash line, and
//   rows  No|IDENT|Time|Position|Cse|Spd
//   anything else (e.g. "EXTENDED YOTREPS dd/mm/yyyy"), header lines, a dash
//   line, and rows  No|IDENT|Date|Time|Position|Cse|Spd|...
// Lines may end in CR LF, LF or LF CR (or a lone CR); see NextLine.
#pragma once

#include <cstddef>
#include <wx/datetime.h>
#include <wx/string.h>

class CYotreps {
public:
    static constexpr int kMaxReports = 4000;
    // Files larger than this are not read: 4000 rows of the extended layout
    // take about 0.5 MB, so a bigger file is not a report table.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
    // A vessel name is kept to this many characters, the rest dropped.
    static constexpr size_t kMaxNameChars = 64;
    // What the report shows of a file: its first kMaxReportLines lines as
    // written (a file of kMaxReports rows and its header fits), each cut to
    // kMaxLineChars characters (an extended row is 118), and a last line that
    // tells how many more the file holds.
    static constexpr int kMaxReportLines = kMaxReports + 1000;
    static constexpr size_t kMaxLineChars = 256;

    CYotreps() = default;
    virtual ~CYotreps() = default;

    // Reads the rows of the given text into entries 0 .. count - 1 (at most
    // kMaxReports; later rows are not read) and keeps in text what the report
    // shows of it (see kMaxReportLines). Lines without a "|" (blank lines
    // among them) hold no report. Every report gets a valid
    // time: a row whose date or time is impossible gets the header's date at
    // 00:00, or 1970-01-01 00:00 when the header has no valid date either.
    void ParseData(wxString text);

    // The report's text of the file last read: its lines as written, blank
    // and stray ones too, with their line ends, up to kMaxReportLines.
    wxString text;
    int count = 0;
    // Parse work: the current row and its fields.
    wxString line;
    wxString dateField, timeField, positionField, courseField, speedField;
    wxString names[kMaxReports];     // IDENT as written, blanks included (kMaxNameChars)
    double lat[kMaxReports] = {};    // degrees, south negative
    double lon[kMaxReports] = {};    // degrees, west negative
    wxDateTime times[kMaxReports];   // local time, from the file's digits
    double course[kMaxReports] = {}; // degrees
    double speed[kMaxReports] = {};  // knots
    // Grows with every ParseData, so that what is worked out once per file
    // (the fleet's latest report per vessel) knows when to start again.
    unsigned parseCount = 0;
};

// How reading a report file went.
enum class YotrepsLoad {
    Missing,    // no such file: nothing read
    Empty,      // the file gives no data: nothing read
    TooLarge,   // larger than CYotreps::kMaxFileBytes: nothing read
    Unreadable, // exists but cannot be opened or read: nothing read
    Parsed      // the file's bytes (as Latin-1) went through ParseData
};

// Reads the file at path whole, its bytes taken as Latin-1 so that any file
// parses whatever its character set, and parses it into store.
YotrepsLoad LoadYotrepsFile(const wxString& path, CYotreps& store);

// One line of a text: [begin, end) holds it without its line end, next is
// where the following line starts (text length when none). A line ends at
// the first CR or LF; the other of the two right after it belongs to the
// same line end, so CR LF, LF CR, LF and CR all end one line.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};
TextLine NextLine(const wxString& text, size_t from);

// The date of a field dd/mm/yyyy: its last ten characters after trimming
// blanks and line ends. False unless they form a real calendar date.
bool YotrepsDate(const wxString& field, int* day, wxDateTime::Month* month, int* year);
// The time of a field hhmm: hour = its first two characters, minute = its
// last two, after trimming. False unless both are digits and a real time.
bool YotrepsTime(const wxString& field, int* hour, int* minute);
// A position "DD MM H DDD MM H": blanks at 0, 3, 8, 9 and 12 read as digit 0;
// degrees + minutes / 60; latitude negative for "S", longitude for "W".
void YotrepsPosition(const wxString& field, double* lat, double* lon);
// A decimal number at the front of a field, like the C library's atof but
// always with "." as the decimal point whatever the locale; 0 when the field
// starts with no number, and for a number that is not finite.
double YotrepsNumber(const wxString& field);
