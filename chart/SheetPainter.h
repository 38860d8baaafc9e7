#pragma once
// The white sheet under the chart and the graticule over the colour map:
// parallels and meridians every 5 degrees, the meridians' longitudes at the top.
#include <tuple>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class SheetPainter {
public:
    struct Inputs {
        bool sheet = true; // the white sheet is drawn (not while animating without barbs)
        double ownLat = 0; // sets the meridians' spacing
        double ownLon = 0; // names the meridians
        auto Tie() const { return std::tie(sheet, ownLat, ownLon); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    // The sheet in the DC's pen and brush, then the graticule's green pen.
    static void PaintSheet(const LayerDc& out, const Inputs& in);
    // In the pen the DC holds.
    static void PaintGraticule(const LayerDc& out, const ChartArea& area, const Inputs& in);
};

} // namespace chart
