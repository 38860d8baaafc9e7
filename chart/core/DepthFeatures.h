// What the soundings layer and the 3D depth profile draw, as numbers: texts
// at chart points and lines with the pen each takes. The painters only set
// the pens and draw.
#pragma once

#include <vector>

#include "ChartGeometry.h"
#include "ChartTexts.h"
#include "SeaDepth.h"

namespace chart {

// Soundings: the depth written at every 30 x 20 pixels of the chart
// (x from -640 to 639, y from -480 to 479, chart coordinates from the centre),
// "%i" of the elevation with its corner at the point, only where it is below
// sea level. Nothing without a grid (an empty look-up).
std::vector<ChartText> Soundings(const ChartGeom& geom, const ElevationLookup& elevation);
// The look-up of the soundings on geom from a grid (GridLookup over the
// chart columns they are written in); empty without a grid.
ElevationLookup SoundingsLookup(const ChartGeom& geom, const ElevationFile* grid);

enum class ProfilePen { Blue, Brown, Red, Green };

struct ProfileLine {
    ChartPoint a;
    ChartPoint b;
    ProfilePen pen;
};

struct ProfileRect {
    int x, y, width, height;
    ProfilePen pen;
};

// The 3D profile in window coordinates: a stack of elevation profiles of
// chart rows seen from the left or the right, the own vessel as a red mast,
// and at scale 5 the green "300 Miles" scale bar.
struct DepthProfile {
    std::vector<ProfileLine> lines; // in drawing order
    std::vector<ProfileRect> rects; // the scale bar's frame (no fill)
    std::vector<ChartText> texts;   // the scale bar's label, in its pen
};

enum class ProfileSide { Left, Right };

// The profile of the chart around geom's centre at geom's scale. own is the
// own position's chart point (PosToXY of the own position). Without a grid
// (an empty look-up) only the scale bar is laid out.
DepthProfile DepthProfileLayout(const ChartGeom& geom, ChartPoint own, ProfileSide side,
                                const ElevationLookup& elevation);
// The look-up of the profile on geom from a grid, as SoundingsLookup.
ElevationLookup ProfileLookup(const ChartGeom& geom, const ElevationFile* grid);

} // namespace chart
