// The hourly upload without a server: the three texts byte for byte from a
// fixed table and a fixed clock, the upload id, and the settings. The
// expected texts are written out by hand from the targets below.
#include "AisTargets.h"
#include "AisUpload.h"
#include "Yotreps.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {

// Central European time with its summer time, whatever the machine's zone:
// the clock goes back from 03:00 to 02:00 local (01:00 UTC) on 25 October 2026.
[[maybe_unused]] const bool kZoneSet = [] {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    return true;
}();

wxDateTime Utc(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return wxDateTime(timegm(&t));
}

const std::string kHeader = "No |  IDENT  |      UTC      |   Position     |Cse|Spd |       | "
                            "Waves |   Swell   |Cld|Vis| Bar. | Tend.|   Temp.   |\r\n"
                            "   |         |  Date    |Time| Lat.     Lng.  |d T|Kts|Dir|Kts "
                            "|Ht.|Pd.|Dir|Ht.|Pd.| % |Nm | hPa  |+/-hPa| Air | Sea |\r\n"
                            "---|---------|----------|----|----------------|---|----|---|---|---|--"
                            "-|---|---|---|---|---|------|------|-----|-----|\r\n";
const std::string kEmpty = "   |   |   |   |   |   |   |   |   |      |      |     |     |\r\n";

// 01:30 UTC, 02:30 local, half an hour after the clock went back.
const wxDateTime kNow = Utc(2026, 10, 25, 1, 30);

std::vector<CAIS::AISLog> FixedTable()
{
    const wxTimeSpan min = wxTimeSpan::Minute();
    return {
        // Heard at 00:45 UTC, 02:45 summer time, before the change.
        MakeTarget(232008128, "EVER DIADEM         ", 20444321, 14221970, 133, 2842,
                   Utc(2026, 10, 25, 0, 45)),
        MakeTarget(3669713, "Base Station", 0, 0, 0, 0, kNow), // never listed
        MakeTarget(244710402, "LATE", 600000, 600000, 10, 10,
                   kNow - 61 * min), // 61 minutes: not listed
        MakeTarget(211000002, "", -300000, -300000, 0, 0, kNow - 60 * min), // 60 minutes: listed
        // A hostile name; minutes that round to 60; speed and course not available.
        MakeTarget(503123456, "A\"&<B>;'X", 10 * 600000 + 599999, -3599600, 1023, 3600,
                   kNow - 5 * min),
        MakeTarget(710000001, "NOWHERE", 91 * 600000, 181 * 600000, 0, 0, kNow), // no position
        MakeTarget(2053, "X    ", 45 * 600000, -120 * 600000, 55, 3599, kNow),
        CAIS::AISLog{}, // end of the used slots
        MakeTarget(999, "BEYOND", 0, 0, 0, 0, kNow),
    };
}

const std::string kFixedTableText =
    "EXTENDED YOTREPS 25/10/2026\r\n" + kHeader +
    "  1|232008128|25/10/2026|0045|34 04 N  23 42 E|284|13.3|" + kEmpty +
    "  2|211000002|25/10/2026|0030| 0 30 S   0 30 W|000| 0.0|" + kEmpty +
    "  3|503123456|25/10/2026|0125|11 00 N   6 00 W|   |    |" + kEmpty +
    "  4|000002053|25/10/2026|0130|45 00 N 120 00 W|359| 5.5|" + kEmpty;

const std::string kFixedIdList = "SHIP_ID\t\tName\r"
                                 "232008128\tEVER DIADEM         \r"
                                 "211000002\t211000002\r"
                                 "503123456\tA\"&<B>;'X\r"
                                 "000002053\t2053\r";

const std::string kFixedMarkers =
    "<markers>\n"
    "\t<marker lat=\" -0.500\" lng=\" 180.000\" str=\"0 30.0 S 180 00.0 E at 01:30 25/10/2026 "
    "UTC\"/>\n"
    "\t<ship lat=\" 34.074\" lng=\"  23.703\" str=\"EVER DIADEM         \"/>\n"
    "\t<ship lat=\" -0.500\" lng=\"  -0.500\" str=\"211000002\"/>\n"
    "\t<ship lat=\" 11.000\" lng=\"  -5.999\" str=\"A&quot;&amp;&lt;B&gt;;&apos;X\"/>\n"
    "\t<ship lat=\" 45.000\" lng=\"-120.000\" str=\"2053\"/>\n"
    "</markers>";

} // namespace

TEST(AisUpload, NoTargetsGiveTheHeadsAndTheOwnVesselOnly)
{
    // 23:30 UTC is already the next day locally: the table's date is local,
    // the marker's time UTC.
    const AisUploadTexts t = BuildAisUpload(nullptr, 0, 0, 0, Utc(2026, 10, 24, 23, 30));
    EXPECT_EQ("EXTENDED YOTREPS 25/10/2026\r\n" + kHeader, t.table);
    EXPECT_EQ("SHIP_ID\t\tName\r", t.idList);
    EXPECT_EQ("<markers>\n"
              "\t<marker lat=\"  0.000\" lng=\"   0.000\" str=\"0 00.0 N 0 00.0 E at 23:30 "
              "24/10/2026 UTC\"/>\n"
              "</markers>",
              t.markers);
}

TEST(AisUpload, FixedTableByteForByteInEveryLocale)
{
    const std::vector<CAIS::AISLog> table = FixedTable();
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_ALL, locale))
            GTEST_SKIP() << "locale " << locale
                         << " is not installed (tools/install-deps.sh makes it)";
        SCOPED_TRACE(locale);
        const AisUploadTexts t =
            BuildAisUpload(table.data(), static_cast<int>(table.size()), -0.5, 179.99999, kNow);
        std::setlocale(LC_ALL, "C");
        EXPECT_EQ(kFixedTableText, t.table);
        EXPECT_EQ(kFixedIdList, t.idList);
        EXPECT_EQ(kFixedMarkers, t.markers);
    }
}

TEST(AisUpload, TableReadsBackThroughTheReportReader)
{
    const std::vector<CAIS::AISLog> table = FixedTable();
    const AisUploadTexts t =
        BuildAisUpload(table.data(), static_cast<int>(table.size()), 0, 0, kNow);
    auto store = std::make_unique<CYotreps>();
    store->ParseData(wxString(t.table.data(), wxConvISO8859_1, t.table.size()));
    struct Row {
        const char* ident;
        double lat, lon;
        int hour, minute;
        double course, speed;
    };
    // Whole minutes of position; the reader takes the UTC digits as they stand.
    const Row rows[] = {
        {"232008128", 34 + 4 / 60.0, 23 + 42 / 60.0, 0, 45, 284, 13.3},
        {"211000002", -0.5, -0.5, 0, 30, 0, 0},
        {"503123456", 11, -6, 1, 25, 0, 0}, // course and speed not available: blank
        {"000002053", 45, -120, 1, 30, 359, 5.5},
    };
    ASSERT_EQ(4, store->count);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].ident);
        EXPECT_EQ(rows[i].ident, store->names[i]);
        EXPECT_NEAR(rows[i].lat, store->lat[i], 1e-9);
        EXPECT_NEAR(rows[i].lon, store->lon[i], 1e-9);
        EXPECT_EQ(25, store->times[i].GetDay());
        EXPECT_EQ(wxDateTime::Oct, store->times[i].GetMonth());
        EXPECT_EQ(2026, store->times[i].GetYear());
        EXPECT_EQ(rows[i].hour, store->times[i].GetHour());
        EXPECT_EQ(rows[i].minute, store->times[i].GetMinute());
        EXPECT_DOUBLE_EQ(rows[i].course, store->course[i]);
        EXPECT_DOUBLE_EQ(rows[i].speed, store->speed[i]);
    }
}

TEST(AisUpload, FilesInTheirOrder)
{
    const AisUploadTexts texts{"T", "I", "M"};
    const std::vector<UploadFile> files = AisUploadFiles("20262461338230.txt", texts);
    ASSERT_EQ(3u, files.size());
    EXPECT_EQ("20262461338230.txt", files[0].name);
    EXPECT_EQ("T", files[0].bytes);
    EXPECT_EQ("20262461338230.txt.id", files[1].name);
    EXPECT_EQ("I", files[1].bytes);
    EXPECT_EQ("telmoru.xml", files[2].name);
    EXPECT_EQ("M", files[2].bytes);
}

TEST(AisUpload, StoredIdIsKeptOnlyWhenItIsASafeFileName)
{
    // 02:30 local on 25 October 2026, Julian day number 2461338.
    const wxString fresh = "20262461338230.txt";
    EXPECT_EQ(fresh, NewUploadId(kNow));
    struct Case {
        const char* stored;
        bool safe;
    };
    const Case cases[] = {
        {"20262461389147.txt", true},
        {"abc-DEF_1.2", true},
        {"NONE", true},
        {"", false},
        {".hidden", false},
        {"a..b", false},
        {"../x", false},
        {"a/b", false},
        {"a b", false},
        {"x.txt\r\nDELE y", false},
        {"\xc3\xa4.txt", false},
        {"a\\b", false},
    };
    for (const Case& c : cases) {
        const wxString stored = wxString::FromUTF8(c.stored);
        EXPECT_EQ(c.safe, IsSafeUploadId(stored)) << c.stored;
        // "NONE" is the unset id: a new one is made for it too.
        const bool kept = c.safe && stored != "NONE";
        EXPECT_EQ(kept ? stored : fresh, UploadIdFor(stored, kNow)) << c.stored;
    }
    EXPECT_TRUE(IsSafeUploadId(wxString('a', kMaxUploadIdLength)));
    EXPECT_FALSE(IsSafeUploadId(wxString('a', kMaxUploadIdLength + 1)));
}

TEST(AisUpload, SettingsAndTheirDefaults)
{
    struct Case {
        const char* file; // the configuration file's text
        const char* host;
        int port;
        const char *user, *password;
    };
    const Case cases[] = {
        {"", "", 21, "tervalo", "kbq71"},
        {"FTPHOST= ftp.example.org \nFTPPORT=2121\nFTPUSER=me\nFTPPASS=secret\n", "ftp.example.org",
         2121, "me", "secret"},
        {"FTPPORT=70000\n", "", 0, "tervalo", "kbq71"}, // must not wrap to 4464
        {"FTPPORT=abc\n", "", 0, "tervalo", "kbq71"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        wxStringInputStream text(c.file);
        const wxFileConfig config(text);
        const UploadSettings s = ReadUploadSettings(config);
        EXPECT_EQ(c.host, s.host);
        EXPECT_EQ(c.port, s.port);
        EXPECT_EQ(c.user, s.user);
        EXPECT_EQ(c.password, s.password);
    }
}

TEST(AisUpload, NoHostNoAttemptAndNoUsablePortNoConnection)
{
    UploadSettings s;
    s.port = 21;
    const UploadOutcome none = SendUpload(s, {{"x", "y"}}, 1);
    EXPECT_FALSE(none.attempted);
    EXPECT_TRUE(none.failures.empty());

    s.host = "127.0.0.1";
    s.port = 0;
    const UploadOutcome noPort = SendUpload(s, {{"x", "y"}}, 1);
    EXPECT_TRUE(noPort.attempted);
    ASSERT_EQ(1u, noPort.failures.size());
    EXPECT_EQ(kUploadCouldNotConnect, noPort.failures[0]);
}

// IDENT holds nine digits and Spd four characters. An MMSI the 30 bits of
// a message allow beyond nine digits is capped, and a speed of 100 knots or
// more is written in whole knots, so every row keeps the columns of the
// header; values that fit are written as before.
TEST(AisUpload, EveryRowStaysInTheColumnsOfTheHeader)
{
    struct Case {
        int mmsi, sog;
        const char* ident;
        const char* speed;
    } cases[] = {
        {999999999, 999, "999999999", "99.9"},
        {1000000000, 1000, "999999999", " 100"},
        {1073741823, 1022, "999999999", " 102"}, // the largest of 30 bits; 102.2 kn
        {123, 1005, "000000123", " 101"},        // 100.5 kn
    };
    const std::string rule = kHeader.substr(kHeader.rfind("\r\n---|") + 2); // its last line
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mmsi);
        const CAIS::AISLog target[] = {MakeTarget(c.mmsi, "FAST", 0, 0, c.sog, 900, kNow)};
        const std::string table = BuildAisUpload(target, 1, 0, 0, kNow).table;
        const std::string row = table.substr(table.size() - rule.size());
        ASSERT_EQ(rule.size(), row.size());
        for (size_t i = 0; i < rule.size(); ++i)
            EXPECT_EQ(rule[i] == '|', row[i] == '|') << "column " << i << " of " << row;
        EXPECT_EQ(std::string("  1|") + c.ident + "|", row.substr(0, 14));
        EXPECT_EQ(std::string("|090|") + c.speed + "|", row.substr(46, 10));
    }
}

// What the user reads of a failed upload: the host and what went wrong,
// never a password written into the host setting.
TEST(AisUpload, FailureNoticeNamesTheHostAndWhatWentWrong)
{
    struct Case {
        const char* host;
        std::vector<wxString> failures;
        const char* text;
    } cases[] = {
        {"ftp.example.org",
         {kUploadCouldNotConnect},
         "Upload failed: ftp.example.org: Couldn't connect"},
        {"tervalo:kbq71@ftp.example.org",
         {UploadRefusedText("a.txt"), kUploadNoAnswer},
         "Upload failed: ftp.example.org: Couldn't upload a.txt; The FTP server stopped answering"},
    };
    for (const Case& c : cases) {
        const Notice n = UploadFailureNotice(c.host, c.failures);
        EXPECT_EQ(Notice::Kind::Status, n.kind);
        EXPECT_EQ(Notice::Reason::UploadFailed, n.reason);
        EXPECT_EQ(c.text, n.text);
    }
}
