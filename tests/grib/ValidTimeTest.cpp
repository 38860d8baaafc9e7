/*
 * Checks GribValidTime and IsValidReferenceTime on hand-built GribTimeFields. The first test
 * tabulates forecast-time units and time-range cases and compares them as UTC text. The second
 * sets a local zone that changes to summer time, to show that the result does not move with it.
 * The third lists calendar and clock values that must be accepted or rejected.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "ScopedTimeZone.h"
#include "ValidTime.h"

namespace {

// time is hhmm, so 1230 means 12:30. The arguments follow the order of the members set below.
GribTimeFields Fields(int y, int mo, int d, int time, int unit, int p1, int p2, int range)
{
    GribTimeFields t;
    t.year = y;
    t.month = mo;
    t.day = d;
    t.time = time;
    t.timeUnit = unit;
    t.p1 = p1;
    t.p2 = p2;
    t.timeRange = range;
    return t;
}

// The valid time as UTC calendar fields.
std::string Text(const wxDateTime& t)
{
    // Formatting in UTC keeps the text independent of the machine's local zone.
    return t.Format("%Y-%m-%d %H:%M:%S", wxDateTime::UTC).ToStdString();
}

} // namespace

// With range 10, P1 and P2 form one count in the unit: P1 1 and P2 8 give 264 hours, or 11 days,
// so Jan 15 becomes Jan 26. P1 2 and P2 232 give 744 hours, exactly 31 days. Unit 11 counts 6
// hours, so P1 2 added to 12:00 reaches midnight.
TEST(GribValidTime, AppliesForecastTimeInItsUnit)
{
    struct Case {
        GribTimeFields t;
        const char* expected;
    } cases[] = {
        {Fields(2024, 1, 15, 0, 1, 6, 0, 0), "2024-01-15 06:00:00"},      // P1 hours
        {Fields(2024, 1, 15, 0, 1, 6, 12, 3), "2024-01-15 12:00:00"},     // both set: the later
        {Fields(2024, 1, 15, 0, 1, 0, 12, 4), "2024-01-15 12:00:00"},     // P1 0: P2
        {Fields(2024, 1, 15, 1230, 1, 6, 0, 0), "2024-01-15 18:30:00"},   // minutes kept
        {Fields(2024, 2, 28, 1800, 1, 12, 0, 0), "2024-02-29 06:00:00"},  // leap day
        {Fields(2023, 12, 31, 1200, 1, 24, 0, 0), "2024-01-01 12:00:00"}, // year end
        {Fields(2024, 1, 15, 1200, 11, 2, 0, 0), "2024-01-16 00:00:00"},  // 6-hour units
        {Fields(2024, 1, 15, 0, 10, 3, 0, 0), "2024-01-15 09:00:00"},     // 3-hour units
        {Fields(2024, 1, 15, 0, 12, 3, 0, 0), "2024-01-16 12:00:00"},     // 12-hour units
        {Fields(2024, 1, 15, 0, 0, 90, 0, 0), "2024-01-15 01:30:00"},     // minutes
        {Fields(2024, 1, 15, 0, 2, 2, 0, 0), "2024-01-17 00:00:00"},      // days
        {Fields(2024, 1, 15, 0, 13, 5, 0, 0), "2024-01-15 01:15:00"},     // 15 minutes
        {Fields(2024, 1, 15, 0, 14, 3, 0, 0), "2024-01-15 01:30:00"},     // 30 minutes
        {Fields(2024, 1, 15, 0, 254, 125, 0, 0), "2024-01-15 00:02:05"},  // seconds
        {Fields(2024, 1, 15, 0, 1, 1, 8, 10), "2024-01-26 00:00:00"},     // range 10: 264 h
        {Fields(2018, 1, 1, 0, 1, 2, 232, 10), "2018-02-01 00:00:00"},    // range 10: 744 h
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(c.expected, Text(GribValidTime(c.t)));
    }
}

TEST(GribValidTime, DaylightSavingChangeDoesNotShiftTheClock)
{
    ScopedTimeZone berlin("Europe/Berlin");
    // Summer time starts on 2024-03-31; 48 hours after midnight of the 30th
    // is midnight of April 1st UTC, whatever the local zone does.
    EXPECT_EQ("2024-04-01 00:00:00", Text(GribValidTime(Fields(2024, 3, 30, 0, 1, 48, 0, 0))));
    // Berlin leaves summer time on 2024-10-27. 18:00 on the 26th plus 36 hours is 06:00 on the
    // 28th UTC, with no hour gained or lost.
    EXPECT_EQ("2024-10-28 06:00:00", Text(GribValidTime(Fields(2024, 10, 26, 1800, 1, 36, 0, 0))));
}

TEST(GribValidTime, RejectsImpossibleReferenceTimes)
{
    // 2024 is a leap year, so Feb 29 at 23:59 is accepted, while 2023 has no Feb 29. Times 2500
    // and 1260 carry hour 25 and minute 60.
    struct Case {
        GribTimeFields t;
        bool valid;
    } cases[] = {
        {Fields(2024, 2, 29, 2359, 1, 0, 0, 0), true},
        {Fields(2023, 2, 29, 0, 1, 0, 0, 0), false},
        {Fields(2024, 0, 10, 0, 1, 0, 0, 0), false},
        {Fields(2024, 13, 10, 0, 1, 0, 0, 0), false},
        {Fields(2024, 1, 32, 0, 1, 0, 0, 0), false},
        {Fields(2024, 1, 0, 0, 1, 0, 0, 0), false},
        {Fields(2024, 1, 10, 2500, 1, 0, 0, 0), false},
        {Fields(2024, 1, 10, 1260, 1, 0, 0, 0), false},
        {Fields(0, 1, 10, 0, 1, 0, 0, 0), false},
    };
    for (const Case& c : cases) {
        // The cases have no label of their own, so the trace prints the date and time fields.
        SCOPED_TRACE(testing::Message()
                     << c.t.year << "-" << c.t.month << "-" << c.t.day << " " << c.t.time);
        EXPECT_EQ(c.valid, IsValidReferenceTime(c.t));
    }
}
