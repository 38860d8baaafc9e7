#pragma once
// The coastlines of the program's coastline store, drawn over the own vessel
// in the pen of each line's kind (dark green, blue or brown).
#include <tuple>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;
struct CoastPoint;

namespace chart {

class CoastlinePainter {
public:
    struct Inputs {
        // The store's points; it is filled once at start-up and only read
        // afterwards, so where it is and how many it holds say what it draws.
        const CoastPoint* points = nullptr;
        int count = 0;
        double ownLat = 0, ownLon = 0; // below scale 2 only the points near it are drawn
        auto Tie() const { return std::tie(points, count, ownLat, ownLon); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    // Nothing to draw when the program has no coastline store.
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    static void Paint(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                      const Inputs& in);
};

} // namespace chart
