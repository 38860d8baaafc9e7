// The fleet layer's numbers: which report of each vessel is drawn as its
// position, the history that follows it, the vessel colours, the speed line
// and the boats hit by a click.
#pragma once

#include <string>
#include <vector>

#include "ChartGeometry.h"
#include "ColourMap.h"

namespace chart {

// What the layer needs to know of one report to tell vessels and times
// apart: the vessel name as written (any one-to-one conversion of the
// stored name, e.g. UTF-8) and the report time in any one unit, e.g. the
// milliseconds of wxDateTime::GetValue().
struct FleetReportKey {
    std::string name;
    long long time = 0;
};

// One vessel as the layer draws it: its latest report (no report of the
// same name has a later time, and none at a higher index the same time),
// and all its other reports wherever they stand in the file, from the latest
// time back (equal times in index order), which the track history joins on
// from the latest position.
struct FleetVessel {
    int latest = 0;
    std::vector<int> history;
};

// The vessels in drawing order (latest report's index descending; the n-th
// gets FleetColour(n)). Worked out once per report file, in time n log n
// in the number of reports.
std::vector<FleetVessel> FleetVessels(const std::vector<FleetReportKey>& reports);

// The colour of the n-th vessel drawn (the view's SetColour): a table of 17,
// black from the eighteenth on.
Rgb FleetColour(int n);

// A boat point of a report that is not drawn; the click test never finds it.
constexpr ChartPoint kBoatNotDrawn{99999, 99999};

// The pen of the speed line: none up to 0.05 knots, blue, magenta above
// 5.99 knots, red above 7.99.
enum class SpeedLinePen { None, Blue, Magenta, Red };
SpeedLinePen SpeedLineColour(double speed);

// The speed line from (lat, lon) to the position speed * s / 10 degrees of
// arc (12 pixels a knot at every scale) along course, the short way
// (ChartGeom::Segment). False when its end lands on the chart point (0, 0),
// where no line is drawn.
bool SpeedLine(const ChartGeom& geom, double lat, double lon, double course, double speed,
               ChartSegment* line);

// The click on p (chart point, from the window's middle) on the fleet: the
// report indices that each get a message, one per boat name, at most six:
// the first report in index order whose boat point lies strictly within 10
// pixels of p in both directions, for each name that is not empty.
std::vector<int> BoatHits(const std::vector<ChartPoint>& boatPoints,
                          const std::vector<FleetReportKey>& reports, ChartPoint p);

} // namespace chart
