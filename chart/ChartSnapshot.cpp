/*
 * Gathers one paint's inputs: the chart area plus each of ten painters' own Read of the view and
 * document, so the view can compare snapshots to decide whether its kept chart bitmaps must be
 * redrawn.
 */
#include "ChartSnapshot.h"

namespace chart {

ChartSnapshot ChartSnapshot::Take(WXTervaloView& view, WXTervaloDoc& doc, const ChartArea& area)
{
    ChartSnapshot s;
    s.area = area;
    s.sheet = SheetPainter::Read(view, doc);
    s.colourMap = ColourMapPainter::Read(view, doc);
    s.header = HeaderPainter::Read(view, doc);
    s.plottedLines = PlottedLinesPainter::Read(view, doc);
    s.vessel = VesselPainter::Read(view, doc);
    s.coastlines = CoastlinePainter::Read(view, doc);
    s.soundings = SoundingsPainter::Read(view, doc);
    s.barbs = BarbPainter::Read(view, doc);
    s.fleet = FleetPainter::Read(view, doc);
    s.ais = AisPainter::Read(view, doc);
    return s;
}

} // namespace chart
