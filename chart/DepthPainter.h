#pragma once
// The layers drawn from the program's elevation grids: the soundings (sea
// depths written over the chart) and the 3D depth profile that takes the
// place of the flat chart in the two 3D modes.
#include <tuple>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class ElevationFile;

// The grid that serves the view's look-ups: the 2-minute grid when open, else
// the 5-minute grid; null when the program has neither.
const ElevationFile* ProgramGrid();

class SoundingsPainter {
public:
    struct Inputs {
        // The grid the depths are read from; null while soundings are off.
        // The grids are opened once at start-up and only read.
        const ElevationFile* grid = nullptr;
        auto Tie() const { return std::tie(grid); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    // In the sounding font; the chart font is set again afterwards.
    static void Paint(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                      const Inputs& in);
};

class DepthProfilePainter {
public:
    // The profile of the 3D mode that is on, in window coordinates (the
    // origin not moved, no sheet), with the own vessel as a mast; at scale 5
    // the scale bar, also without a grid.
    static void Paint(const LayerDc& out, WXTervaloView& view, const WXTervaloDoc& doc,
                      const ChartArea& area);
};

} // namespace chart
