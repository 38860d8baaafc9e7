// The own vessel's layers on the chart: the recorded track and the
// dead-reckoned position at the time of the current record.
#pragma once

#include <vector>

#include "ChartGeometry.h"

namespace chart {

// The recorded track: each point is joined to the last accepted point when
// both pixel differences of the step, taken the short way round
// (ChartGeom::Segment), lie strictly within +-200/scale; a point outside
// that is neither drawn nor accepted. The first point starts the track. A
// step across the chart's edge gives its two pieces.
std::vector<ChartLine> TrackLines(const ChartGeom& geom, const double* lat, const double* lon,
                                  int count);

// The own position moved on along course by speed (knots) for the whole
// minutes of spanSeconds, the time from now to the record's valid time.
// False, and nothing to draw, when the span is not positive.
bool DeadReckonedPosition(double lat, double lon, double course, double speed,
                          long long spanSeconds, double* lat2, double* lon2);

} // namespace chart
