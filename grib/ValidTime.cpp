#include "ValidTime.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date; days past the end of
// the month simply run on into the next.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Length of one unit of GRIB time-unit code, in seconds; 0 for the units that
// count calendar months (their month count goes to *months).
std::int64_t UnitSeconds(int timeUnit, int* months)
{
    *months = 0;
    switch (timeUnit) {
    case 0:
        return 60; // minute
    case 1:
        return 3600; // hour
    case 2:
        return 86400; // day
    case 3:
        *months = 1;
        return 0; // month
    case 4:
        *months = 12;
        return 0; // year
    case 5:
        *months = 120;
        return 0; // decade
    case 6:
        *months = 360;
        return 0; // normal (30 years)
    case 7:
        *months = 1200;
        return 0; // century
    case 10:
        return 3 * 3600;
    case 11:
        return 6 * 3600;
    case 12:
        return 12 * 3600;
    case 13:
        return 15 * 60;
    case 14:
        return 30 * 60;
    case 254:
        return 1; // second
    default:
        return 3600; // unknown units count as hours
    }
}

} // namespace

bool IsValidReferenceTime(const GribTimeFields& t)
{
    if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12)
        return false;
    if (t.day < 1 || t.day > DaysInMonth(t.year, t.month))
        return false;
    const int hour = t.time / 100, minute = t.time % 100;
    return t.time >= 0 && hour <= 23 && minute <= 59;
}

wxDateTime GribValidTime(const GribTimeFields& t)
{
    // Forecast time in units: range 10 holds P1 in octets 19-20 as one
    // number; otherwise the later of P1 and P2 when both are set.
    std::int64_t f;
    if (t.timeRange == 10)
        f = std::int64_t(t.p1) * 256 + t.p2;
    else if (t.p1 != 0 && t.p2 != 0)
        f = std::max(t.p1, t.p2);
    else
        f = std::int64_t(t.p1) + t.p2;

    int months = 0;
    const std::int64_t unit = UnitSeconds(t.timeUnit, &months);

    std::int64_t year = t.year;
    int month = t.month;
    if (months != 0) {
        const std::int64_t m0 = year * 12 + (month - 1) + f * months;
        year = m0 / 12;
        month = static_cast<int>(m0 % 12) + 1;
    }
    const std::int64_t seconds = DaysFromCivil(year, month, t.day) * 86400 +
                                 std::int64_t(t.time / 100) * 3600 +
                                 std::int64_t(t.time % 100) * 60 + (months == 0 ? f * unit : 0);
    return wxDateTime(static_cast<time_t>(seconds));
}
