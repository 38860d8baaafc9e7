// The valid time of a GRIB field: reference date and time plus the forecast
// time in the message's time unit.
#pragma once

#include <wx/datetime.h>

struct GribTimeFields {
    int year = 0, month = 0, day = 0;
    int time = 0; // hour * 100 + minute
    int timeUnit = 1;
    int p1 = 0, p2 = 0;
    int timeRange = 0;
};

// True when the reference date and time are a real calendar instant.
bool IsValidReferenceTime(const GribTimeFields& t);

// The valid time: the instant of the field, worked out in UTC arithmetic
// (the message's date and time are UTC), so a daylight-saving change between
// the reference and the valid time does not shift it. Labels show it in local
// time. The reference time must be valid.
wxDateTime GribValidTime(const GribTimeFields& t);
