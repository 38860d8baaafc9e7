/*
 * Copies the document's plot points into Inputs, so that a change shows up as an unequal
 * comparison. Paint then joins the points two by two in the dark green pen.
 */
#include "PlottedLinesPainter.h"

#include <algorithm>

#include "ChartView.h"
#include "Document.h"

namespace chart {

PlottedLinesPainter::Inputs PlottedLinesPainter::Read(const WXTervaloView&, const WXTervaloDoc& doc)
{
    Inputs in;
    // Clamped so a bad count neither reserves a negative size nor reads past kMaxPlotPoints.
    const int count = std::clamp(doc.plotPointCount, 0, kMaxPlotPoints);
    in.lat.reserve(count);
    in.lon.reserve(count);
    for (int i = 0; i < count; ++i) {
        in.lat.push_back(doc.plotPoints[i].lat);
        in.lon.push_back(doc.plotPoints[i].lon);
    }
    return in;
}

void PlottedLinesPainter::Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in)
{
    if (in.lat.empty())
        return;
    out.Dc().SetPen(*view.darkGreenPen);
    const ChartGeom geom = view.Geom();
    // The bound i + 1 < size drops an unpaired last point. With 5 points, 0-1 and 2-3 are drawn
    // and point 4 is not.
    for (size_t i = 0; i + 1 < in.lat.size(); i += 2) {
        // The short way between the two points, in two pieces where it
        // passes the chart's edge.
        out.Line(geom.Segment(static_cast<float>(in.lat[i]), static_cast<float>(in.lon[i]),
                              static_cast<float>(in.lat[i + 1]),
                              static_cast<float>(in.lon[i + 1])));
    }
}

} // namespace chart
