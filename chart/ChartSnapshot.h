#pragma once
// Everything the chart's layers from the sheet to the AIS targets are drawn from,
// taken once per paint. Each painter reads its own inputs from the view and
// the document and draws only from them, so two equal snapshots draw the same
// pixels: the view keeps the drawn chart while the snapshot stays equal. The
// AIS targets change far more often than the layers below them (with every
// decoded burst), so the view keeps the chart below them apart, keyed by the
// snapshot without the targets.
#include <tuple>

#include "AisPainter.h"
#include "BarbPainter.h"
#include "ChartArea.h"
#include "CoastlinePainter.h"
#include "ColourMapPainter.h"
#include "DepthPainter.h"
#include "FleetPainter.h"
#include "HeaderPainter.h"
#include "PlottedLinesPainter.h"
#include "SheetPainter.h"
#include "VesselPainter.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

struct ChartSnapshot {
    ChartArea area;
    SheetPainter::Inputs sheet;
    ColourMapPainter::Inputs colourMap;
    HeaderPainter::Inputs header;
    PlottedLinesPainter::Inputs plottedLines;
    VesselPainter::Inputs vessel;
    CoastlinePainter::Inputs coastlines;
    SoundingsPainter::Inputs soundings;
    BarbPainter::Inputs barbs;
    FleetPainter::Inputs fleet;
    AisPainter::Inputs ais;

    static ChartSnapshot Take(WXTervaloView& view, WXTervaloDoc& doc, const ChartArea& area);

    // The inputs of the layers below the AIS targets.
    auto TieBelowAis() const
    {
        return std::tie(area, sheet, colourMap, header, plottedLines, vessel, coastlines, soundings,
                        barbs, fleet);
    }
    bool SameBelowAis(const ChartSnapshot& o) const { return TieBelowAis() == o.TieBelowAis(); }
    bool operator==(const ChartSnapshot& o) const { return SameBelowAis(o) && ais == o.ais; }
};

} // namespace chart
