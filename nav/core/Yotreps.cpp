#include "Yotreps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>
#include <wx/file.h>
#include <wx/filename.h>

namespace {

bool IsLineEnd(wxUniChar c) { return c == '\n' || c == '\r'; }

bool IsBlank(wxUniChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsDigit(wxUniChar c) { return c >= '0' && c <= '9'; }

wxString Trimmed(const wxString& s)
{
    size_t b = 0, e = s.length();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// The two digits at s[at], s[at + 1]; -1 unless both are digits.
int TwoDigits(const wxString& s, size_t at)
{
    if (at + 1 >= s.length() || !IsDigit(s[at]) || !IsDigit(s[at + 1]))
        return -1;
    return (s[at].GetValue() - '0') * 10 + (s[at + 1].GetValue() - '0');
}

// Takes the field that starts at *from up to the next "|" (or the end of the
// row) and moves *from past that "|".
wxString NextField(const wxString& row, size_t* from)
{
    if (*from >= row.length())
        return wxString();
    size_t bar = row.find('|', *from);
    wxString field;
    if (bar == wxString::npos) {
        field = row.substr(*from);
        *from = row.length();
    } else {
        field = row.substr(*from, bar - *from);
        *from = bar + 1;
    }
    return field;
}

// Splits at runs of blanks.
std::vector<wxString> Pieces(const wxString& s)
{
    std::vector<wxString> out;
    size_t i = 0;
    while (i < s.length()) {
        while (i < s.length() && IsBlank(s[i]))
            ++i;
        size_t b = i;
        while (i < s.length() && !IsBlank(s[i]))
            ++i;
        if (i > b)
            out.push_back(s.substr(b, i - b));
    }
    return out;
}

// Degrees and minutes as one value; the minutes are a fraction of a degree.
double DegreesMinutes(const wxString& degrees, const wxString& minutes)
{
    return YotrepsNumber(degrees) + YotrepsNumber(minutes) / 60;
}

bool StartsWith(const wxString& s, size_t at, size_t end, const char* prefix)
{
    for (; *prefix; ++prefix, ++at)
        if (at >= end || s[at] != *prefix)
            return false;
    return true;
}

// What the report shows of source: its first lines as written, each cut to
// the report's line length, and a last line telling how many more there are.
wxString ReportText(const wxString& source)
{
    wxString kept;
    size_t at = 0;
    for (int lines = 0; at < source.length() && lines < CYotreps::kMaxReportLines; ++lines) {
        const TextLine l = NextLine(source, at);
        kept.append(source, l.begin, std::min(l.end - l.begin, CYotreps::kMaxLineChars));
        kept.append(source, l.end, l.next - l.end);
        at = l.next;
    }
    unsigned long more = 0;
    for (; at < source.length(); at = NextLine(source, at).next)
        ++more;
    if (more > 0)
        kept += wxString::Format("... %lu more line%s of the file %s not shown.\n", more,
                                 more == 1 ? "" : "s", more == 1 ? "is" : "are");
    return kept;
}

} // namespace

TextLine NextLine(const wxString& text, size_t from)
{
    TextLine l;
    const size_t n = text.length();
    l.begin = from < n ? from : n;
    size_t i = l.begin;
    while (i < n && !IsLineEnd(text[i]))
        ++i;
    l.end = i;
    if (i < n) {
        const wxUniChar first = text[i];
        ++i;
        if (i < n && IsLineEnd(text[i]) && text[i] != first)
            ++i;
    }
    l.next = i;
    return l;
}

bool YotrepsDate(const wxString& field, int* day, wxDateTime::Month* month, int* year)
{
    const wxString t = Trimmed(field);
    if (t.length() < 10)
        return false;
    const wxString d = t.substr(t.length() - 10);
    const int dd = TwoDigits(d, 0), mm = TwoDigits(d, 3), hi = TwoDigits(d, 6),
              lo = TwoDigits(d, 8);
    if (dd < 0 || mm < 0 || hi < 0 || lo < 0)
        return false;
    const int yyyy = hi * 100 + lo;
    if (mm < 1 || mm > 12 || yyyy < 1 || dd < 1)
        return false;
    const wxDateTime::Month m = static_cast<wxDateTime::Month>(mm - 1);
    if (dd > wxDateTime::GetNumberOfDays(m, yyyy))
        return false;
    *day = dd;
    *month = m;
    *year = yyyy;
    return true;
}

bool YotrepsTime(const wxString& field, int* hour, int* minute)
{
    const wxString t = Trimmed(field);
    if (t.length() < 4)
        return false;
    const int hh = TwoDigits(t, 0), mm = TwoDigits(t, t.length() - 2);
    if (hh < 0 || mm < 0 || hh > 23 || mm > 59)
        return false;
    *hour = hh;
    *minute = mm;
    return true;
}

double YotrepsNumber(const wxString& field)
{
    size_t i = 0;
    const size_t n = field.length();
    while (i < n && IsBlank(field[i]))
        ++i;
    if (i < n && field[i] == '+')
        ++i;
    // Only the characters a decimal number can hold; a letter ends it.
    std::string number;
    for (; i < n && number.size() < 64; ++i) {
        const wxUniChar c = field[i];
        if (IsDigit(c) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')
            number += static_cast<char>(c.GetValue());
        else
            break;
    }
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0;
    return value;
}

void YotrepsPosition(const wxString& field, double* lat, double* lon)
{
    // Right-aligned numbers: their leading blanks are zeros.
    wxString f = field;
    for (size_t at : {0u, 3u, 8u, 9u, 12u})
        if (at < f.length() && f[at] == ' ')
            f[at] = '0';
    std::vector<wxString> p = Pieces(f);
    p.resize(6);
    *lat = DegreesMinutes(p[0], p[1]);
    if (p[2].StartsWith("S"))
        *lat = -*lat;
    *lon = DegreesMinutes(p[3], p[4]);
    if (p[5].StartsWith("W"))
        *lon = -*lon;
}

void CYotreps::ParseData(wxString source)
{
    text = ReportText(source);
    ++parseCount;
    const size_t n = source.length();
    const bool headerLayout = source.StartsWith("YOTREPS");

    // The date a row falls back to when its own date or time is impossible:
    // the header's, from the date line of the YOTREPS layout or the first line
    // of the extended one ("EXTENDED YOTREPS dd/mm/yyyy").
    const TextLine first = NextLine(source, 0);
    size_t remaining = 0; // where the dash line is looked for
    if (headerLayout) {
        const TextLine dateLine = NextLine(source, first.next);
        dateField = source.substr(dateLine.begin, dateLine.end - dateLine.begin);
        remaining = first.next;
    } else {
        dateField = source.substr(first.begin, first.end - first.begin);
    }
    int baseDay = 1, baseYear = 1970;
    wxDateTime::Month baseMonth = wxDateTime::Jan;
    const bool headerDate = YotrepsDate(dateField, &baseDay, &baseMonth, &baseYear);
    if (!headerDate) {
        baseDay = 1;
        baseMonth = wxDateTime::Jan;
        baseYear = 1970;
    }
    const wxDateTime fallback(static_cast<wxDateTime::wxDateTime_t>(baseDay), baseMonth, baseYear);

    // Rows follow the first dash line after the first line of the remaining
    // text; without one they start right after that first line.
    const TextLine lead = NextLine(source, remaining);
    size_t rows = lead.next;
    for (size_t at = lead.next; at < n;) {
        const TextLine l = NextLine(source, at);
        if (StartsWith(source, l.begin, l.end, "--")) {
            rows = l.next;
            break;
        }
        at = l.next;
    }

    int reports = 0;
    for (size_t at = rows; at < n && reports < kMaxReports;) {
        const TextLine l = NextLine(source, at);
        at = l.next;
        line = source.substr(l.begin, l.end - l.begin);
        if (line.find('|') == wxString::npos)
            continue; // a blank or stray line holds no report
        size_t from = 0;
        NextField(line, &from); // No: not used
        const wxString ident = NextField(line, &from);
        if (!headerLayout)
            dateField = NextField(line, &from);
        timeField = NextField(line, &from);
        positionField = NextField(line, &from);
        courseField = NextField(line, &from);
        speedField = NextField(line, &from);

        const int i = reports++;
        names[i] = ident.Left(kMaxNameChars);
        speed[i] = YotrepsNumber(speedField);
        course[i] = YotrepsNumber(courseField);
        YotrepsPosition(positionField, &lat[i], &lon[i]);

        int day = baseDay, year = baseYear, hour = 0, minute = 0;
        wxDateTime::Month month = baseMonth;
        // A row of the YOTREPS layout takes its date from the header.
        const bool dateOk = headerLayout ? headerDate : YotrepsDate(dateField, &day, &month, &year);
        if (dateOk && YotrepsTime(timeField, &hour, &minute))
            times[i] = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                                  static_cast<wxDateTime::wxDateTime_t>(hour),
                                  static_cast<wxDateTime::wxDateTime_t>(minute));
        else
            times[i] = fallback;
        if (!times[i].IsValid())
            times[i] = fallback;
    }
    count = reports;
}

YotrepsLoad LoadYotrepsFile(const wxString& path, CYotreps& store)
{
    if (!wxFileName::FileExists(path))
        return YotrepsLoad::Missing;
    wxFile file;
    if (!file.Open(path, wxFile::read))
        return YotrepsLoad::Unreadable;
    // Read in pieces rather than trusting the reported length, up to one byte
    // past the limit so that a larger file is told apart.
    std::vector<char> bytes;
    char chunk[65536];
    while (bytes.size() <= CYotreps::kMaxFileBytes) {
        const ssize_t got = file.Read(chunk, sizeof chunk);
        if (got == wxInvalidOffset)
            return YotrepsLoad::Unreadable;
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (bytes.size() > CYotreps::kMaxFileBytes)
        return YotrepsLoad::TooLarge;
    if (bytes.empty())
        return YotrepsLoad::Empty;
    store.count = 0;
    store.ParseData(wxString(bytes.data(), wxConvISO8859_1, bytes.size()));
    return YotrepsLoad::Parsed;
}
