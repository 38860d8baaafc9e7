// The words every layer uses for a field's grid: its layout as the message
// gives it, the most rows and columns a field keeps, and the masked value.
#pragma once

#include <cmath>

// Rows and columns a field keeps at most; those beyond are dropped.
constexpr int kWaveDataSize = 500;

// The layout of a regular grid: corners and increments in degrees, and the
// counts of the message (which may exceed what a field keeps).
struct FieldLayout {
    double la1 = 0; // first grid point, degrees (south negative)
    double lo1 = 0; // (west negative)
    double la2 = 0; // last grid point
    double lo2 = 0;
    double dj = 0; // row increment, degrees
    double di = 0; // column increment, degrees
    int ni = 0;    // points along a row, as in the message
    int nj = 0;    // rows, as in the message
};

// The value a masked grid point holds.
constexpr double kMaskedValue = 1.0e30;

// True for a value that stands for no value: masked (a magnitude of 1.0e29
// or more, so a masked value that went through arithmetic still counts),
// infinite or NaN.
inline bool IsMaskedValue(double v) { return !(std::fabs(v) < 1.0e29); }
