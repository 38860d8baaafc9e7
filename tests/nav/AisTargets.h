// A row of the AIS target table made up for a test.
#pragma once

#include "AIS.h"

// lat, lon in 1/10000 minute, sog in 1/10 knot, cog in 1/10 degree; first
// and last heard at `heard`.
inline CAIS::AISLog MakeTarget(int mmsi, const char* name, int lat, int lon, int sog, int cog,
                               const wxDateTime& heard)
{
    CAIS::AISLog t{};
    t.mmsi = mmsi;
    t.name = wxString::FromUTF8(name);
    t.lat = lat;
    t.lon = lon;
    t.sog = sog;
    t.cog = cog;
    t.firstSeen = heard;
    t.lastSeen = heard;
    return t;
}
