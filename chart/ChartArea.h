#pragma once
// The part of the chart a paint covers: the window (or printed page) in chart
// pixels around the centre, and the geometry it is drawn at.
#include <wx/gdicmn.h>

#include <tuple>

#include "ChartGeometry.h"

namespace chart {

struct ChartArea {
    wxSize size;    // of the DC, device pixels
    int left = 0;   // chart x of the left edge
    int top = 0;    // chart y of the top edge
    ChartGeom geom; // scale and centre

    auto Tie() const
    {
        return std::tie(size, left, top, geom.scale, geom.centreLat, geom.centreLon);
    }
    bool operator==(const ChartArea& o) const { return Tie() == o.Tie(); }
};

} // namespace chart
