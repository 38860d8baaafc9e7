/*
 * Draws wind barbs, current arrows or wave-direction arrows for one pair of vector records. Read
 * takes the u record from the document's current vector index and its v partner from FindVSub. It
 * leaves both at -1 unless the document is loaded, vectors are shown and both records exist. It
 * also records the file and load counter, so Inputs from different loads compare unequal. Paint
 * walks the thinned grid nodes with BarbWalk, turns each node's u and v values into speed and
 * direction, and draws the shape BarbGlyph returns with one of four pens.
 */
#include "BarbPainter.h"

#include "ChartView.h"
#include "GribParameters.h"
#include "Document.h"
#include "PaintTimes.h"
#include "WindBarbs.h"

namespace chart {

BarbPainter::Inputs BarbPainter::Read(const WXTervaloView&, WXTervaloDoc& doc)
{
    Inputs in;
    CWindComponent& fields = doc.gribFields;
    in.file = doc.gribFile;
    in.loadCounter = doc.loadCounter;
    // The rain flag comes only from whether the field set holds extra records; the vector switch
    // has no effect on it.
    in.rain = fields.extraCount > 0;
    if (doc.loaded && doc.showVectors) {
        const int u = doc.CurrentVectorIndex();
        if (u >= 0) {
            const int v = fields.FindVSub(u);
            if (v >= 0) {
                in.u = u;
                in.v = v;
            }
        }
    }
    return in;
}

void BarbPainter::Paint(const LayerDc& out, WXTervaloView& view, WXTervaloDoc& doc,
                        const ChartArea& area, const Inputs& in)
{
    CWindComponent& fields = doc.gribFields;
    const int count = static_cast<int>(fields.vectorRecords.GetCount());
    // The indices come from Inputs, not from the document as it is now, so they are checked
    // against the present record count. The -1 that Read leaves also stops the paint here.
    if (in.u < 0 || in.u >= count || in.v < 0 || in.v >= count)
        return;
    // The rest of the paint is timed into view.paintTimes.barbs for as long as watch lives.
    Stopwatch watch(view.paintTimes.barbs);
    const WaveData& ur = fields.vectorRecords[in.u];
    const WaveData& vr = fields.vectorRecords[in.v];
    // The record's own kind, not the collection's: a wind stacked with a
    // wave file keeps its feathers.
    const GribParameter& kind = GribParameterOf(ur.parameter);
    const bool waveDirection = kind.IsWaveDirection();

    const ChartGeom& geom = area.geom;
    const wxPen* pens[] = {view.greenPen, view.bluePen, view.magentaPen,
                           view.redPen}; // in the order of BarbPen
    // No barb reaches further from its node than this (shaft, pennant and
    // the dot), so nodes further above or below the clip are not laid out.
    const int reach = geom.scale <= 5 ? 210 : 105;
    const wxRect* clip = out.Clip();
    wxDC& dc = out.Dc();
    BarbWalk(ur, geom.scale, [&](const BarbNode& node) {
        // A node missing in either component draws nothing.
        if (!ur.HasCell(node.row, node.col) || !vr.HasCell(node.row, node.col))
            return;
        // Only the vertical distance is culled here; nodes to the side of the clip are still laid
        // out.
        if (clip) {
            const ChartPoint p =
                geom.PosToXY(static_cast<float>(node.lat), static_cast<float>(node.lon));
            if (p.y < clip->GetTop() - reach || p.y > clip->GetBottom() + reach)
                return;
        }
        const NodeWind wind = WindOfComponents(ur.data[node.row][node.col],
                                               vr.data[node.row][node.col], waveDirection);
        BarbInput barb;
        barb.speed = wind.speed;
        barb.direction = wind.direction;
        barb.hasCurrent = kind.flag == FieldFlag::Current;
        barb.hasWaveDirection = waveDirection;
        // ScattsIsRaining is asked only when the file carries rain flags.
        barb.raining = in.rain && fields.ScattsIsRaining(in.u, node.row, node.col);
        const BarbShape shape = BarbGlyph(geom, node.lat, node.lon, barb);
        if (!shape.drawn)
            return;
        // shape.pen indexes the pens array directly, so the array must keep BarbPen's order.
        dc.SetPen(*pens[static_cast<int>(shape.pen)]);
        for (const ChartLine& line : shape.lines)
            out.Line(ToWx(line.a), ToWx(line.b));
        // Each dot pixel is drawn singly and only where MayShow accepts it.
        for (const ChartPoint& pixel : shape.dot)
            if (out.MayShow(pixel.x, pixel.y, pixel.x, pixel.y))
                dc.DrawPoint(pixel.x, pixel.y);
    });
}

} // namespace chart
