// The measuring box of a left-button drag: distance and azimuth from the
// press point (divider), or azimuth and its reciprocal (plotter), shown in a
// box at the top of the window until the next paint.
#pragma once

#include <string>

#include "ChartGeometry.h"

namespace chart {

// The cursor tool chosen in the document.
enum class CursorTool { Divider, Plotter, Pointer };

// The box, in window pixels: 400 x 20 at 200 pixels from the left edge of
// the top edge. The text is drawn at its corner.
constexpr int kMeasureBoxX = 200;
constexpr int kMeasureBoxY = 0;
constexpr int kMeasureBoxWidth = 400;
constexpr int kMeasureBoxHeight = 20;

struct Measurement {
    float distance = 0;   // nautical miles
    float azimuth = 0;    // degrees, 0 up the chart, clockwise
    float reciprocal = 0; // azimuth + 180, within 0..360
};

// From the press point anchor to the cursor p (both in the same pixels, y
// growing downwards) at chart scale s: distance s * sqrt(dx^2 + dy^2) / 2.
Measurement MeasureDrag(ChartPoint anchor, ChartPoint p, float scale);

// "Dist:%4.1f Az:%5.1f  " for the divider, "Az:%5.1f Recip %5.1f  " for the
// plotter; empty for the pointer, which draws no box.
std::string MeasureText(CursorTool tool, const Measurement& m);

} // namespace chart
