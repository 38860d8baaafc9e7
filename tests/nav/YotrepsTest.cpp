// The fleet report reader: both layouts from hand-made files (see
// tests/fixtures/nav/README.md) in every line-end form, positions, dates and
// times that cannot be, the row cap, and what loading a file reports.
#include "Yotreps.h"

#include "ReportPages.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const std::string kFixtures = ISOVANE_FIXTURES_DIR "/nav/";

wxString Latin1(const std::string& bytes)
{
    return wxString(bytes.data(), wxConvISO8859_1, bytes.size());
}

// The text with every line end (all given as `from`) written as `to`.
std::string WithLineEnds(const std::string& text, const std::string& from, const std::string& to)
{
    std::string out;
    for (size_t at = 0;;) {
        const size_t found = text.find(from, at);
        out += text.substr(at, found - at);
        if (found == std::string::npos)
            return out;
        out += to;
        at = found + from.size();
    }
}

wxDateTime Local(int day, wxDateTime::Month month, int year, int hour = 0, int minute = 0)
{
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, year,
                      static_cast<wxDateTime::wxDateTime_t>(hour),
                      static_cast<wxDateTime::wxDateTime_t>(minute));
}

wxString Repeated(const wxString& piece, int times)
{
    wxString out;
    out.reserve(piece.length() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

std::unique_ptr<CYotreps> Parsed(const wxString& text)
{
    auto store = std::make_unique<CYotreps>();
    store->ParseData(text);
    return store;
}

struct Report {
    const char* name;
    double lat, lon, course, speed;
    int hour, minute;
};

// fleet_lfcr.trk, worked out by hand from its rows.
const Report kFleet[] = {
    {"SV ALPHA ", -(12 + 34 / 60.0), -123.75, 90, 5.5, 12, 30},
    {"KIWI     ", -(36 + 50 / 60.0), 179 + 58 / 60.0, 45, 7.2, 9, 15},
    {"TONGA    ", -(21 + 8 / 60.0), -(179 + 59 / 60.0), 270, 0, 23, 59},
    {"PADDED   ", 5 + 2 / 60.0, 7 + 8 / 60.0, 180, 6, 6, 0},
    {"LOWER    ", 10.5, -10.0, 0, 8.1, 1, 0}, // lower-case "s" is not south
    {"SV ALPHA ", -(12 + 40 / 60.0), -123.5, 91, 5.4, 13, 0},
};

} // namespace

TEST(Yotreps, HeaderLayoutInEveryLineEndForm)
{
    const std::string lfcr = ReadFileBytes(kFixtures + "fleet_lfcr.trk");
    ASSERT_FALSE(lfcr.empty());
    struct Form {
        const char *label, *end;
    } forms[] = {{"LF CR", "\n\r"}, {"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.label);
        // The last row has no line end in the file; give it one in one form.
        std::string text = WithLineEnds(lfcr, "\n\r", form.end);
        if (std::string(form.label) == "LF")
            text += "\n";
        const auto store = Parsed(Latin1(text));
        ASSERT_EQ(store->count, 6); // the blank line holds no report
        for (int i = 0; i < 6; ++i) {
            const Report& r = kFleet[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(store->names[i], r.name);
            EXPECT_NEAR(store->lat[i], r.lat, 1e-9);
            EXPECT_NEAR(store->lon[i], r.lon, 1e-9);
            EXPECT_DOUBLE_EQ(store->course[i], r.course);
            EXPECT_DOUBLE_EQ(store->speed[i], r.speed);
            EXPECT_EQ(store->times[i], Local(21, wxDateTime::Mar, 2007, r.hour, r.minute));
        }
    }
}

TEST(Yotreps, ExtendedLayoutInLatin1WithImpossibleDatesAndTimes)
{
    auto store = std::make_unique<CYotreps>();
    ASSERT_EQ(LoadYotrepsFile(kFixtures + "fleet_extended_latin1.trk", *store),
              YotrepsLoad::Parsed);
    ASSERT_EQ(store->count, 4);
    EXPECT_EQ(store->names[0], wxString::FromUTF8("M\xC3\x85SEN    "));
    EXPECT_EQ(store->names[1], wxString::FromUTF8("S\xC3\x96"
                                                  "DERMAN "));
    EXPECT_EQ(store->names[2], wxString::FromUTF8("\xC3\x85LAND    "));
    EXPECT_EQ(store->times[0], Local(20, wxDateTime::Mar, 2007, 18, 0));
    // 31/02 and 24:60 are no time: the header's date at midnight.
    EXPECT_EQ(store->times[1], Local(21, wxDateTime::Mar, 2007));
    EXPECT_EQ(store->times[2], Local(21, wxDateTime::Mar, 2007));
    EXPECT_EQ(store->times[3], Local(21, wxDateTime::Mar, 2007, 6, 0));
    EXPECT_NEAR(store->lat[3], 59.5, 1e-9);
    EXPECT_NEAR(store->lon[3], 18 + 20 / 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(store->course[3], 130);
    EXPECT_DOUBLE_EQ(store->speed[3], 7.0);
    EXPECT_TRUE(store->text.StartsWith("EXTENDED YOTREPS 21/03/2007\r\n"));
}

TEST(Yotreps, RowsWithoutAValidTimeGetADefinedOne)
{
    const wxDateTime epoch = Local(1, wxDateTime::Jan, 1970);
    const wxDateTime header = Local(21, wxDateTime::Mar, 2007);
    struct Case {
        const char* text;
        wxDateTime time;
    } cases[] = {
        {"YOTREPS\n21/03/2007\n--\n1|A|12|10 00 N 010 00 E|0|0\n", header},   // short time
        {"YOTREPS\n21/03/2007\n--\n1|A|2400|10 00 N 010 00 E|0|0\n", header}, // hour 24
        {"YOTREPS\n21/03/2007\n--\n1|A|12x5|10 00 N 010 00 E|0|0\n", header}, // not digits
        {"YOTREPS\n00/03/2007\n--\n1|A|1200|10 00 N 010 00 E|0|0\n", epoch},  // day 0
        {"YOTREPS\n21/13/2007\n--\n1|A|1200|10 00 N 010 00 E|0|0\n", epoch},  // month 13
        {"YOTREPS\n29/02/2007\n--\n1|A|1200|10 00 N 010 00 E|0|0\n", epoch},  // no leap year
        {"YOTREPS\n\n--\n1|A|1200|10 00 N 010 00 E|0|0\n", epoch},            // no date at all
        {"YOTREPS\n29/02/2008\n--\n1|A|0000|10 00 N 010 00 E|0|0\n",
         Local(29, wxDateTime::Feb, 2008)},                               // a leap year
        {"Fleet\n--\n1|A|31/04/2007|1200|10 00 N 010 00 E|0|0\n", epoch}, // no header date
        {"Fleet\n--\n1|A|1/4/2007|1200|10 00 N 010 00 E|0|0\n", epoch},   // short date
        {"Fleet 01/04/2007\n--\n1|A|31/04/2007|1200|10 00 N 010 00 E|0|0\n",
         Local(1, wxDateTime::Apr, 2007)},
        {"Fleet\n--\n1|A| 30/04/2007 | 1200 |10 00 N 010 00 E|0|0\n",
         Local(30, wxDateTime::Apr, 2007, 12, 0)}, // blanks around
    };
    for (const Case& c : cases) {
        const auto store = Parsed(c.text);
        ASSERT_EQ(store->count, 1) << c.text;
        EXPECT_TRUE(store->times[0].IsValid()) << c.text;
        EXPECT_EQ(store->times[0], c.time) << c.text;
    }
}

TEST(Yotreps, DashLineMissingOrMisplacedAndStrayLines)
{
    // Without a dash line the rows start after the first line of what is left
    // (the date line in the YOTREPS layout, the first line in the other).
    auto store =
        Parsed("YOTREPS\n21/03/2007\n1|A|1200|10 00 N 010 00 E|0|0\n2|B|1300|10 00 N 010 00 E|0|0");
    ASSERT_EQ(store->count, 2);
    EXPECT_EQ(store->names[1], "B");
    store = Parsed(
        "1|A|21/03/2007|1200|10 00 N 010 00 E|0|0\n2|B|21/03/2007|1300|10 00 N 010 00 E|0|0\n");
    ASSERT_EQ(store->count, 1);
    EXPECT_EQ(store->names[0], "B");
    // Lines with no "|" between the rows hold no report; a "--" line after the
    // first dash line is such a line.
    store = Parsed(
        "YOTREPS\r\n21/03/2007\r\nNo|IDENT\r\n---|---\r\n\r\n1|A|1200|01 00 N 001 00 E|0|0\r\n"
        "   \r\n--\r\n2|B|1300|02 00 N 002 00 E|0|0\r\n");
    ASSERT_EQ(store->count, 2);
    EXPECT_EQ(store->names[0], "A");
    EXPECT_EQ(store->names[1], "B");
    EXPECT_DOUBLE_EQ(store->lat[1], 2);
    // Nothing but a header: no reports, and the text is kept for the report.
    store = Parsed("YOTREPS\n21/03/2007\n---\n");
    EXPECT_EQ(store->count, 0);
    EXPECT_EQ(store->text, "YOTREPS\n21/03/2007\n---\n");
}

TEST(Yotreps, FourThousandRowsAtMost)
{
    wxString text = "YOTREPS\n21/03/2007\n---\n";
    for (int i = 0; i < 4001; ++i)
        text += wxString::Format("%d|B%d|1200|10 00 N 010 00 E|0|0\n", i, i);
    auto store = std::make_unique<CYotreps>();
    store->ParseData(text);
    ASSERT_EQ(store->count, 4000);
    EXPECT_EQ(store->names[3999], "B3999");
    const unsigned loads = store->parseCount;
    // A later file with fewer rows leaves fewer reports.
    store->ParseData("YOTREPS\n21/03/2007\n---\n1|C|1200|10 00 N 010 00 E|0|0\n");
    EXPECT_EQ(store->count, 1);
    EXPECT_EQ(store->names[0], "C");
    EXPECT_EQ(store->parseCount, loads + 1);
}

// The report shows the file as written, blank and stray lines too, up to
// its bound: a whole table of the most rows the store holds, but of a larger
// file only the first lines and a last one that tells how many more there
// are, so that the dialog and the printout stay small.
TEST(Yotreps, NamesAndTheReportTextKeepWhatAReportCanHold)
{
    const wxString row = "1|A|1200|10 00 N 010 00 E|90|5";
    const wxString extendedRow = "1|A|21/03/2007|1200|10 00 N 010 00 E|90|5";
    const wxString header = "YOTREPS\n21/03/2007\n--\n";
    const wxString strayAndBlank =
        "YOTREPS\r\n21/03/2007\r\nNo|IDENT\r\n--\r\n\r\n" + row + "\r\n   \r\nnote\r\n" + row;
    struct Case {
        const char* label;
        wxString file;
        int count;
        wxString kept; // the report's text
    } cases[] = {
        {"stray and blank lines between the rows", strayAndBlank, 2, strayAndBlank},
        {"4000 rows", header + Repeated(row + "\n", 4000), 4000,
         header + Repeated(row + "\n", 4000)},
        {"5000 lines", Repeated("x\n", 5000), 0, Repeated("x\n", 5000)},
        {"5001 lines", Repeated("x\n", 5001), 0,
         Repeated("x\n", 5000) + "... 1 more line of the file is not shown.\n"},
        {"2,000,000 blank lines", Repeated("\n", 2000000), 0,
         Repeated("\n", 5000) + "... 1995000 more lines of the file are not shown.\n"},
        {"2,000,000 lines without a report", header + Repeated("x\n", 2000000), 0,
         header + Repeated("x\n", 4997) + "... 1995003 more lines of the file are not shown.\n"},
        {"a header of 100,000 lines", "Fleet\n" + Repeated("x\n", 100000) + "--\n" + extendedRow, 1,
         "Fleet\n" + Repeated("x\n", 4999) + "... 95003 more lines of the file are not shown.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto store = Parsed(c.file);
        EXPECT_EQ(store->count, c.count);
        EXPECT_EQ(store->text, c.kept);
        // The printed report follows what is kept.
        size_t printed = 0;
        for (const auto& page : ReportPages(store->text, ReportLinesPerPage(1123)))
            printed += page.size();
        EXPECT_LE(printed, 5001u);
    }

    // A name of 4,000,000 characters keeps its first 64 and the report's line
    // its first 256; the rest of the row is read as usual.
    const auto store = Parsed("YOTREPS\n21/03/2007\n--\n1|" + wxString('N', 4000000) +
                              "|1200|10 00 N 010 00 E|90|5\n");
    ASSERT_EQ(store->count, 1);
    EXPECT_EQ(store->names[0], wxString('N', 64));
    EXPECT_DOUBLE_EQ(store->lat[0], 10);
    EXPECT_DOUBLE_EQ(store->course[0], 90);
    EXPECT_EQ(store->text, "YOTREPS\n21/03/2007\n--\n1|" + wxString('N', 254) + "\n");
}

TEST(Yotreps, Positions)
{
    struct Case {
        const char* field;
        double lat, lon;
    } cases[] = {
        {"12 34 S 123 45 W", -(12 + 34 / 60.0), -123.75},
        {"00 30 N 179 59 E", 0.5, 179 + 59 / 60.0},
        {"00 30 S 179 59 W", -0.5, -(179 + 59 / 60.0)},
        {"00 00 N 180 00 W", 0, -180},
        {" 5  2 N   7  8 E", 5 + 2 / 60.0, 7 + 8 / 60.0}, // blanks are zeros
        {" 5  2 S   7  8 W", -(5 + 2 / 60.0), -(7 + 8 / 60.0)},
        {"45 00 N 010 00 E", 45, 10},     // minutes 00
        {"10 30 s 010 30 w", 10.5, 10.5}, // lower case is no hemisphere
        {"10 30 South 010 30 West", -10.5, -10.5},
        {"10 30 N", 10.5, 0}, // short field
        {"", 0, 0},
        {"ab cd N efg hi E", 0, 0},
    };
    for (const Case& c : cases) {
        double lat = -999, lon = -999;
        YotrepsPosition(c.field, &lat, &lon);
        EXPECT_NEAR(lat, c.lat, 1e-9) << c.field;
        EXPECT_NEAR(lon, c.lon, 1e-9) << c.field;
    }
}

TEST(Yotreps, NumbersAreReadTheSameInEveryLocale)
{
    struct Case {
        const char* field;
        double value;
    } cases[] = {
        {"090", 90}, {" 5.5\r", 5.5}, {"+3", 3},  {"-2.5kn", -2.5}, {"5,5", 5},   {"1e2", 100},
        {"", 0},     {"abc", 0},      {"nan", 0}, {"inf", 0},       {"1e999", 0},
    };
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(YotrepsNumber(c.field), c.value) << c.field;
    const auto store = Parsed("YOTREPS\n21/03/2007\n---\n1|A|1200|10 30 N 010 00 E|12.5|5.5\n");
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(store->count, 1);
    EXPECT_DOUBLE_EQ(store->speed[0], 5.5);
    EXPECT_DOUBLE_EQ(store->course[0], 12.5);
    if (!german)
        GTEST_SKIP() << "no German locale installed: read in the C locale only";
}

TEST(Yotreps, LoadingAFile)
{
    const TempFolder folder("isovane-yotreps");
    ASSERT_FALSE(folder.Path().empty());
    const std::string dir = folder.Path();
    const std::string empty = dir + "/empty.trk";
    const std::string large = dir + "/large.trk";
    std::ofstream(empty, std::ios::binary).flush();
    {
        std::ofstream out(large, std::ios::binary);
        const std::string row(1024, 'x');
        for (size_t written = 0; written <= CYotreps::kMaxFileBytes; written += row.size())
            out << row;
    }
    struct Case {
        std::string path;
        YotrepsLoad load;
        int count; // what the store then holds
    } cases[] = {
        {dir + "/missing.trk", YotrepsLoad::Missing, 7},
        {empty, YotrepsLoad::Empty, 7},
        {large, YotrepsLoad::TooLarge, 7},
        {dir, YotrepsLoad::Missing, 7}, // a folder is no file
        {kFixtures + "fleet_lfcr.trk", YotrepsLoad::Parsed, 6},
    };
    for (const Case& c : cases) {
        auto store = std::make_unique<CYotreps>();
        store->count = 7; // reports held before
        EXPECT_EQ(LoadYotrepsFile(c.path, *store), c.load) << c.path;
        EXPECT_EQ(store->count, c.count) << c.path;
    }
}
