/*
 * Reads the own vessel's stored state, keeping each value to its range, and formats a position as
 * degrees and minutes.
 */
#include "OwnState.h"

#include "Settings.h"

double KeepInRange(double value, double lowest, double highest)
{
    // Both bounds are inclusive: a stored latitude of 80 is kept, while 80.1 becomes 0.
    return value >= lowest && value <= highest ? value : 0.0;
}

OwnState ReadOwnState(const wxConfigBase* config)
{
    OwnState state;
    if (!config)
        return state;
    state.lat = KeepInRange(ReadNumber(*config, "LAT", 0), -80, 80);
    state.lon = KeepInRange(ReadNumber(*config, "LON", 0), -180, 180);
    state.speed = KeepInRange(ReadNumber(*config, "Speed", 0), 0, 200);
    state.course = KeepInRange(ReadNumber(*config, "Course", 0), 0, 360);
    return state;
}

wxString FormatOwnPosition(double lat, double lon)
{
    const int latDegrees = static_cast<int>(lat);
    const int lonDegrees = static_cast<int>(lon);
    return wxString::Format("Lat:%i %4.1f Lon %i %4.1f ", latDegrees, (lat - latDegrees) * 60.0,
                            lonDegrees, (lon - lonDegrees) * 60.0);
}
