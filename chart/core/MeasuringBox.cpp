#include "MeasuringBox.h"

#include <cmath>

#include "TextFormat.h"

namespace chart {

Measurement MeasureDrag(ChartPoint anchor, ChartPoint p, float scale)
{
    Measurement m;
    const float dx = static_cast<float>(anchor.x - p.x); // > 0: cursor left of the anchor
    const float dy = static_cast<float>(anchor.y - p.y); // > 0: cursor above the anchor
    const float squares = dx * dx + dy * dy;
    m.distance = static_cast<float>(scale * std::sqrt(static_cast<double>(squares)) / 2);

    float a =
        dy != 0 ? static_cast<float>(57.2958 * std::atan(static_cast<double>(dx / dy))) : 0.0f;
    if (dy < 0 && dx > 0)
        a = 180 - a; // below and left
    else if (dy > 0 && dx > 0)
        a = 360 - a; // above and left
    else if (dy > 0 && dx < 0)
        a = -a; // above and right
    else if (dy < 0 && dx < 0)
        a = 180 - a; // below and right
    else if (dy == 0 && dx > 0)
        a = 270; // straight left
    else if (dy == 0 && dx < 0)
        a = 90; // straight right
    else if (dx == 0 && dy < 0)
        a = 180; // straight below
    else if (dx == 0 && dy > 0)
        a = 0; // straight above
    m.azimuth = a;
    m.reciprocal = a + 180 > 360 ? a + 180 - 360 : a + 180;
    return m;
}

std::string MeasureText(CursorTool tool, const Measurement& m)
{
    switch (tool) {
    case CursorTool::Divider:
        return Printf("Dist:%4.1f Az:%5.1f  ", m.distance, m.azimuth);
    case CursorTool::Plotter:
        return Printf("Az:%5.1f Recip %5.1f  ", m.azimuth, m.reciprocal);
    case CursorTool::Pointer:
        break;
    }
    return std::string();
}

} // namespace chart
