// The symbols of other vessels: the course-pointing ship triangle shared by
// the fleet and the AIS targets, and what an AIS target shows by its age and
// kind.
#pragma once

#include "ChartGeometry.h"

namespace chart {

// The two base corners of the ship triangle whose apex is the position's
// chart point p: s/5 degrees of arc (24 pixels at every scale) from (lat, lon)
// on the bearings c - 170 and c - 190, c = course10 / 10 degrees. Drawn as
// the lines first -> p, second -> p and second -> first. The corners are
// placed at the longitude p's position is placed at (ChartGeom::PlaceNear),
// so the ship is drawn whole where p is, or, when one of its lines would run
// the long way round (a corner over a pole), not at all.
struct ShipCorners {
    ChartPoint first;
    ChartPoint second;
    bool drawn = true;
};
ShipCorners ShipShape(const ChartGeom& geom, float course10, float lat, float lon);

// An AIS position (1/10000 minute) in degrees.
inline float AisDegrees(int position) { return position / 600000.0f; }

enum class AisSymbol { None, SmallCross, Cross, Ship };
// The view's pens: dark green (0, 50, 0), green (0, 128, 0), red (255, 0, 0).
enum class AisPen { DarkGreen, Green, Red };

// What one AIS target shows. Nothing when not shown; else its label (the
// name, or the MMSI) at (p.x + labelDx, p.y + labelDy), and a symbol in pen.
struct AisTargetMark {
    bool shown = false;
    AisSymbol symbol = AisSymbol::None;
    AisPen pen = AisPen::DarkGreen;
    int labelDx = 4;
    int labelDy = 0;
};

// A target heard ageMinutes whole minutes ago: older than 5 minutes it is not
// shown unless it is a base station; only when heard within the last minute
// it gets a symbol: a base station a small cross, a target not moving
// (sog <= 0) a cross, a moving one the ship in red (sog over 10 knots), green
// (over 5) or dark green. sog and cog in tenths; the label moves 10 pixels up
// when 900 < cog <= 2700 (heading south of east-west).
AisTargetMark AisMark(long ageMinutes, bool baseStation, int sog, int cog);

} // namespace chart
