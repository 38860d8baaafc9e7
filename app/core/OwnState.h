#pragma once
// The own vessel's stored position, speed and course, and the position text.
#include <wx/config.h>
#include <wx/string.h>

struct OwnState {
    double lat = 0;    // degrees, south negative
    double lon = 0;    // degrees, west negative
    double speed = 0;  // knots
    double course = 0; // degrees true
};

// Reads "LAT", "LON", "Speed" and "Course" (default 0). A value outside its
// range becomes 0: latitude -80..80, longitude -180..180, speed 0..200,
// course 0..360. Without a configuration every value is 0.
OwnState ReadOwnState(const wxConfigBase* config);

// The range rule of ReadOwnState for one value: value when lowest <= value <=
// highest, else 0 (also for a value that is no number).
double KeepInRange(double value, double lowest, double highest);

// "Lat:%i %4.1f Lon %i %4.1f ": whole degrees truncated towards zero and the
// minutes with the value's sign; -33.5 gives "-33" and "-30.0".
wxString FormatOwnPosition(double lat, double lon);
