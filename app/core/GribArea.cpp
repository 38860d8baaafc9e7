#include "GribArea.h"

#include <algorithm>
#include <cmath>

int WholeDegreeMidpoint(double a, double b)
{
    if ((a < 0 && b < 0) || (a > 0 && b > 0)) {
        const double smaller = std::min(a, b);
        const double larger = std::max(a, b);
        const int half = static_cast<int>(larger - smaller) / 2;
        return static_cast<int>(smaller + half);
    }
    const int half = (static_cast<int>(std::fabs(a)) + static_cast<int>(std::fabs(b))) / 2;
    return static_cast<int>(std::max(a, b) - half);
}

void DateLineFix(double& lo1, double& lo2)
{
    // A grid stored west to east cannot have lo1 < -90 and lo2 > 90 and still
    // cross the date line, so such a pair is never changed here.
    if (lo1 > 90 && lo2 < -90)
        lo1 -= 360;
    // A grid across Greenwich written in 0 .. 360 degrees (358 .. 6) starts
    // west of it.
    if (lo1 > 180 && lo1 > lo2)
        lo1 -= 360;
}

ChartCentre GridCentre(double la1, double lo1, double la2, double lo2)
{
    return {WholeDegreeMidpoint(la1, la2), WholeDegreeMidpoint(lo1, lo2)};
}

ChartCentre LoadedAreaCentre(const FieldLayout& area)
{
    double lo1 = area.lo1, lo2 = area.lo2;
    DateLineFix(lo1, lo2);
    return GridCentre(area.la1, lo1, area.la2, lo2);
}
