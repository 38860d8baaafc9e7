// The document's rules that need no window: the chart centre of a loaded
// area, record labels and the combo box rule, stepping, the stored own state
// and the recorded track.
#include "GribArea.h"
#include "OwnState.h"
#include "RecordLabels.h"
#include "RouteTrack.h"
#include "ValidTime.h"

#include "MemoryBudget.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/memconf.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

// Each case gives two edges, in either order, and the whole-degree centre expected. Edges -190 and
// -170 expect -180, so a value past 180 W is used as it stands rather than wrapped.
TEST(GribArea, WholeDegreeMidpoints)
{
    struct Case {
        double a, b;
        int centre;
    };
    const Case cases[] = {
        {10.5, 20.7, 15}, {10, 21, 15},       {10, -20, -5},    {0, -30, -15}, {60, 30, 45},
        {-40, 10, -15},   {-190, -170, -180}, {-180, 179.5, 0}, {0, 0, 0},     {-40, -10, -25},
        {130, 175, 152},  {48, 25, 36},       {-30, 12, -9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeDegreeMidpoint(c.a, c.b), c.centre) << c.a << ", " << c.b;
}

// DateLineFix edits both longitudes in place. In every case here the west edge moves 360 degrees
// down exactly when it is greater than the east edge: 170 .. -170 becomes -190 .. -170, and 358 ..
// 6 becomes -2 .. 6. An edge pair already in order, even a global one, stays as it is.
TEST(GribArea, OnlyAGridCrossingTheDateLineIsMoved)
{
    struct Case {
        double lo1, lo2, fixedLo1, fixedLo2;
        int centreLon;
    };
    const Case cases[] = {
        {170, -170, -190, -170, -180}, // crosses: centred on 180 W
        {-180, 179.5, -180, 179.5, 0}, // global, west to east: centred on 0
        {-170, 170, -170, 170, 0},     // wide but not crossing
        {100, 150, 100, 150, 125},
        {-100, -95, -100, -95, -98},
        {358, 6, -2, 6, 2},        // across Greenwich, written from 358 E
        {0, 357.5, 0, 357.5, 179}, // global 0 .. 357.5 stays as it is
    };
    for (const Case& c : cases) {
        // Copies, because DateLineFix writes through its arguments and the case table is const.
        double lo1 = c.lo1, lo2 = c.lo2;
        DateLineFix(lo1, lo2);
        EXPECT_EQ(lo1, c.fixedLo1) << c.lo1 << " .. " << c.lo2;
        EXPECT_EQ(lo2, c.fixedLo2) << c.lo1 << " .. " << c.lo2;
        // The latitudes are both zero, so this checks only the longitude of the centre.
        EXPECT_EQ(GridCentre(0, lo1, 0, lo2).lon, c.centreLon) << c.lo1 << " .. " << c.lo2;
    }
    // The arguments go lat1, lon1, lat2, lon2, as in the call above; latitudes 60 and 30 expect
    // 45.
    const ChartCentre centre = GridCentre(60, -40, 30, 10);
    EXPECT_EQ(centre.lat, 45);
    EXPECT_EQ(centre.lon, -15);
}

// The field time as the reader makes it from the message's date fields.
wxDateTime FieldTime(int year, int month, int day, int hhmm, int step)
{
    GribTimeFields t;
    t.year = year;
    t.month = month;
    t.day = day;
    // The reference time is an HHMM number, so 1800 is 18:00.
    t.time = hhmm;
    // Under this unit a step counts in hours: 14 Mar 00:00 with step 3 is 03:00 UTC, which the
    // CST6 case expects as Mar-13 21:00.
    t.timeUnit = 1;
    t.p1 = step;
    return GribValidTime(t);
}

// The labels depend on the process's time zone, which the C library reads once;
// the test list runs these once per zone with TZ set (see CMakeLists.txt).
bool ZoneIs(const char* zone)
{
    // An unset TZ counts as no match, so every zone test skips when TZ is unset.
    const char* tz = std::getenv("TZ");
    return tz && std::strcmp(tz, zone) == 0;
}

TEST(RecordLabelZone, SixHoursWest)
{
    if (!ZoneIs("CST6"))
        GTEST_SKIP() << "runs with TZ=CST6";
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 14, 1200, 0)), "Mar-14 06:00");
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 14, 0, 3)), "Mar-13 21:00");
    // 31 Dec 18:00 plus 12 h is 1 Jan 06:00 UTC, and six hours west that is Jan-01 00:00; the
    // label carries no year.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 12, 31, 1800, 12)), "Jan-01 00:00");
}

TEST(RecordLabelZone, AcrossDaylightSaving)
{
    if (!ZoneIs("Europe/Berlin"))
        GTEST_SKIP() << "runs with TZ=Europe/Berlin";
    // Summer time begins on 29 March 2026 at 01:00 UTC.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 29, 0, 0)), "Mar-29 01:00");
    // 01:00 UTC on the switch day is 03:00 summer time, so the local clock jumps from 01:00 to
    // 03:00 between these two steps.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 29, 0, 1)), "Mar-29 03:00");
    // Hours whose UTC clock reading does not exist on the local clock.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 29, 0, 2)), "Mar-29 04:00");
    // From here on the offset is two hours: 03:00 UTC reads 05:00.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 29, 0, 3)), "Mar-29 05:00");
    // 28 Mar 18:00 plus 12 h is 29 Mar 06:00 UTC, which reads 08:00 in summer time.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 28, 1800, 12)), "Mar-29 08:00");
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 7, 1, 1200, 0)), "Jul-01 14:00");
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 1, 1, 1200, 0)), "Jan-01 13:00");
}

TEST(RecordLabelZone, HalfHourZoneShowsWholeHours)
{
    if (!ZoneIs("<+0530>-5:30"))
        GTEST_SKIP() << "runs with TZ=<+0530>-5:30";
    // 12:00 UTC plus 5:30 is 17:30, and the label shows 17:00 because it keeps only the hour.
    EXPECT_EQ(MakeRecordLabel(FieldTime(2026, 3, 14, 1200, 0)), "Mar-14 17:00");
}

// A default-built wxDateTime is invalid and expects an empty label.
TEST(RecordLabels, InvalidTimeHasNoLabel) { EXPECT_EQ(MakeRecordLabel(wxDateTime()), ""); }

// Labels as MakeRecordLabels makes them, from a list of parameters.
std::vector<RecordLabel> LabelsOf(const std::vector<int>& parameters, bool vector)
{
    std::vector<RecordLabel> labels;
    // Each label's text is "t" plus its position in the whole list, so the expected items below
    // show which records got through. For vector lists only parameters IsLabelledVectorParameter
    // accepts get a label. The last field is false only for parameter 171.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (vector ? IsLabelledVectorParameter(parameters[i]) : true)
            labels.push_back(
                {wxString::Format("t%zu", i), static_cast<int>(i), parameters[i] != 171});
    }
    return labels;
}

std::vector<int> Repeat(std::vector<int> unit, int times)
{
    std::vector<int> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), unit.begin(), unit.end());
    return all;
}

// Five wind labels at records 0, 2, 4, 6 and 8 fill five items. So of the eight pressure labels
// only records 5, 6 and 7 lie past them and are added.
TEST(RecordLabels, ComboRule)
{
    struct Case {
        const char* name;
        std::vector<int> vector, bitmap;
        size_t present;
        std::vector<wxString> items;
    };
    const Case cases[] = {
        {"wind only: 2n records, n items", Repeat({33, 34}, 3), {}, 0, {"t0", "t2", "t4"}},
        {"5 wind and 8 pressure steps",
         Repeat({33, 34}, 5),
         Repeat({2}, 8),
         0,
         {"t0", "t2", "t4", "t6", "t8", "t5", "t6", "t7"}},
        {"scatterometer times are never listed", {}, {171, 171, 2, 171}, 0, {"t2"}},
        {"wave directions are labelled, second components not",
         {107, 104, 50, 191},
         {},
         0,
         {"t0", "t1"}},
        {"stacked: only records past the items present", {}, Repeat({2}, 4), 2, {"t2", "t3"}},
        {"stacked onto more items than records", {}, Repeat({2}, 2), 7, {}},
    };
    for (const Case& c : cases) {
        RecordLabels labels;
        labels.vector = LabelsOf(c.vector, true);
        labels.bitmap = LabelsOf(c.bitmap, false);
        EXPECT_EQ(NewComboItems(labels, c.present), c.items) << c.name;
    }
}

// The counts passed in, not the list sizes, decide what is labelled. The fourth vector record is
// ignored, and of 305 scalar records the labels stop at index 299.
TEST(RecordLabels, AtMost300RecordsOfAListAreLabelled)
{
    vectorData vectors;
    bitmapData bitmaps;
    WaveData field;
    field.validTime = FieldTime(2026, 1, 1, 0, 0);
    field.parameter = 2;
    for (int i = 0; i < 305; ++i)
        bitmaps.Add(field);
    field.parameter = 33;
    for (int i = 0; i < 4; ++i)
        vectors.Add(field);
    const RecordLabels labels = MakeRecordLabels(vectors, 3, bitmaps, 305);
    EXPECT_EQ(labels.vector.size(), 3u); // only the records counted
    ASSERT_EQ(labels.bitmap.size(), 300u);
    EXPECT_EQ(labels.bitmap.back().recordIndex, 299);
    EXPECT_EQ(labels.bitmap.back().text, MakeRecordLabel(field.validTime));
}

TEST(RecordStepping, StopsAtTheEndsOfTheLongerList)
{
    struct Case {
        int current, vectors, bitmaps, next, previous;
    };
    // Next stops at the last index of the longer list: with 12 and 20 labels it stays at 19, and
    // with 12 and 3 it stays at 11. Previous stops at 0. With nothing loaded both stay at 0.
    const Case cases[] = {
        {0, 12, 20, 1, 0},   {18, 12, 20, 19, 17}, {19, 12, 20, 19, 18},
        {11, 12, 3, 11, 10}, {0, 0, 0, 0, 0},      {0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextRecord(c.current, c.vectors, c.bitmaps), c.next) << c.current;
        EXPECT_EQ(PreviousRecord(c.current), c.previous) << c.current;
    }
}

TEST(RecordStepping, AnimationTurnsBackAtTheShorterListsEnd)
{
    struct Case {
        int current, vectors, bitmaps, next;
    };
    // An empty list does not count as the shorter one. With 0 vector and 5 scalar labels the turn
    // to 0 comes after record 4.
    const Case cases[] = {
        {0, 10, 20, 1},   {8, 10, 20, 9}, {9, 10, 20, 0}, // 10 vector and 20 scalar labels
        {9, 20, 10, 0},   {3, 0, 5, 4},   {4, 0, 5, 0},   // only scalar records
        {0, 0, 1, 0},     {0, 1, 1, 0},   {0, 0, 0, 0},   // one record sticks; nothing loaded
        {15, 10, 20, 16}, // past the shorter list (a record chosen by hand) it steps on
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnimationNextRecord(c.current, c.vectors, c.bitmaps), c.next)
            << c.current << " of " << c.vectors << "/" << c.bitmaps;
}

TEST(OwnState, StoredValuesOutOfRangeBecomeZero)
{
    struct Case {
        const char* key;
        const char* stored;
        double kept;
    };
    const Case cases[] = {
        {"LAT", "85", 0},       {"LAT", "-80", -80},  {"LAT", "-80.5", 0}, {"LON", "180.5", 0},
        {"LON", "-180", -180},  {"Speed", "250", 0},  {"Speed", "-1", 0},  {"Speed", "7.5", 7.5},
        {"Course", "360", 360}, {"Course", "361", 0}, {"LAT", "nan", 0},   {"LAT", "north", 0},
    };
    for (const Case& c : cases) {
        // A fresh config for each case, so a value written for one key never reaches another case.
        wxMemoryConfig config;
        config.Write(c.key, c.stored);
        const OwnState state = ReadOwnState(&config);
        // Any key other than LAT, LON or Speed reads the course.
        const double read = wxString(c.key) == "LAT"     ? state.lat
                            : wxString(c.key) == "LON"   ? state.lon
                            : wxString(c.key) == "Speed" ? state.speed
                                                         : state.course;
        EXPECT_EQ(read, c.kept) << c.key << "=" << c.stored;
    }
    // A null config expects every value to be zero.
    const OwnState none = ReadOwnState(nullptr);
    EXPECT_EQ(none.lat, 0);
    EXPECT_EQ(none.course, 0);
}

TEST(OwnState, PositionText)
{
    // The minutes carry the sign of the degrees, so 33.5 S reads -33 -30.0. 0.585 degrees times 60
    // gives 35.1 minutes. A space ends every text.
    EXPECT_EQ(FormatOwnPosition(-33.5, 151.25), "Lat:-33 -30.0 Lon 151 15.0 ");
    EXPECT_EQ(FormatOwnPosition(47.585, -122.5), "Lat:47 35.1 Lon -122 -30.0 ");
    EXPECT_EQ(FormatOwnPosition(0, 0), "Lat:0  0.0 Lon 0  0.0 ");
}

TEST(RouteTrack, Lines)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<float, float>> points;
    };
    // Fields are degrees, minutes and hemisphere for latitude, then the same for longitude. South
    // and west negate the value, and any further field such as a date is ignored. 47 + 35.12 / 60
    // = 47.585333.
    const Case cases[] = {
        {"the tracker's line",
         "47, 35.120, N, 122, 20.500, W, 2026-06-01\r\n",
         {{47.585333f, -122.341667f}}},
        {"south and west", "10, 30.0, S, 20, 15.0, W\r\n", {{-10.5f, -20.25f}}},
        {"lower-case hemispheres, LF ends",
         "10, 30.0, s, 20, 15.0, w\n1, 0, N, 2, 0, E\n",
         {{-10.5f, -20.25f}, {1, 2}}},
        {"short last line without an end is kept",
         "1, 0, N, 2, 0, E\r\n3, 0, N, 4, 0, E",
         {{1, 2}, {3, 4}}},
        {"header, blank and damaged lines are skipped",
         "Lat, Min, H, Lon, Min, H\r\n\r\n5, 6, N, 7\r\n5, x, N, 6, 7, E\r\n1, 0, N, 2, 0, "
         "E\r\n,,,,,\r\n",
         {{1, 2}}},
        {"a missing hemisphere is no point", "1, 0, , 2, 0, E\r\n", {}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        const std::vector<TrackPoint> points = ParseTrack(c.text);
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            // The points are floats, so they are compared within 1e-4 rather than exactly.
            EXPECT_NEAR(points[i].lat, c.points[i].first, 1e-4) << c.name;
            EXPECT_NEAR(points[i].lon, c.points[i].second, 1e-4) << c.name;
        }
    }
}

TEST(RouteTrack, KeepsTheFirst4000Points)
{
    wxString text;
    // The latitude cycles through 0 .. 79. Point 3999 expects 3999 % 80 = 79, which shows the
    // first points are kept, not the last.
    for (int i = 0; i < 5000; ++i)
        text << wxString::Format("%d, 0.0, N, 1, 0.0, E\r\n", i % 80);
    const std::vector<TrackPoint> points = ParseTrack(text);
    ASSERT_EQ(points.size(), 4000u);
    EXPECT_EQ(points[3999].lat, 3999 % 80);
}

TEST(RouteTrack, NumbersDoNotFollowTheLocale)
{
    // The German locale writes decimals with a comma, so a parser that followed the locale would
    // misread 30.0.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale installed";
    const std::vector<TrackPoint> points = ParseTrack("10, 30.0, S, 20, 15.0, W\r\n");
    // The locale is restored before the assertions, since a failing ASSERT returns and would
    // otherwise leave the locale set for later tests.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_FLOAT_EQ(points[0].lat, -10.5f);
}

TEST(RouteTrack, File)
{
    const std::vector<TrackPoint> points =
        ReadTrackFile(ISOVANE_FIXTURES_DIR "/app/route_crlf.txt");
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].lat, -10.5, 1e-5);
    EXPECT_NEAR(points[2].lat, -33.866667, 1e-5);
    EXPECT_NEAR(points[2].lon, 151.21, 1e-5);
    // A file that cannot be opened expects no points rather than an error.
    EXPECT_TRUE(ReadTrackFile(ISOVANE_FIXTURES_DIR "/app/no_such_route.txt").empty());
}

// A runaway track file (here 256 MiB, sparse: no disk taken) is read no
// further than a track can reach, in bounded memory: the points within the
// limit are kept, a line cut at the limit and all behind it are not.
TEST(RouteTrack, RunawayFileIsReadOnlyAsFarAsATrackReaches)
{
    TempFolder folder{"isovane-route"};
    const std::string path = folder.File("route.txt");
    const std::string point = "1, 0.0, N, 2, 0.0, E\n";
    std::string text = point;
    // With p the length of a point line and L the limit, the x line ends with its newline at byte
    // L - p + 5. The second point then fills bytes L - p + 6 up to L + 5, so the limit cuts it.
    // The x line itself is a damaged line and is skipped.
    text.append(kTrackFileReadLimit - 2 * point.size() + 5, 'x');
    text += "\n" + point; // straddles the limit
    folder.Write("route.txt", text + point);
    // Growing the file with truncate adds zero bytes as a hole, so the 256 MiB takes no disk.
    ASSERT_EQ(::truncate(path.c_str(), off_t(256) << 20), 0);
    const bool peakKnown = testmemory::ResetPeakResident();
    const long before = testmemory::PeakResidentKiB();
    const std::vector<TrackPoint> points = ReadTrackFile(wxString::FromUTF8(path.c_str()));
    const long grown = testmemory::PeakResidentKiB() - before;
    EXPECT_EQ(points.size(), 1u);
    // The point count is checked before this skip, so it is tested even where the peak cannot be
    // reset.
    if (!peakKnown)
        GTEST_SKIP() << "the peak memory cannot be reset here";
    // The bound is 64 MiB in KiB, a quarter of the file's size.
    EXPECT_LT(grown, 64 * 1024) << "KiB";
}

} // namespace
