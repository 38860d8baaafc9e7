// A geographic point in degrees (south and west negative).
#pragma once

class CPos {
public:
    virtual ~CPos() = default;

    // A new point lies outside the valid ranges, so an unset point is
    // recognisable.
    double lat = -91.0;
    double lon = -181.0;
};
