#pragma once
// The YOTREPS fleet: each vessel's latest report as a ship pointing along its
// course in the vessel's colour, with a speed line, and the reports after it
// in the file as the vessel's history. Fills the view's boat points, which
// the click on the chart looks up.
#include <tuple>
#include <vector>

#include "ChartArea.h"
#include "Fleet.h"
#include "LayerDc.h"

class CYotreps;
class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class FleetPainter {
public:
    struct Inputs {
        bool shown = false; // the document shows the fleet
        // The reports: the store, and which file it holds (the store changes
        // only by reading a file, which counts up parseCount).
        const CYotreps* store = nullptr;
        unsigned parseCount = 0;
        int count = 0;
        bool trackHistory = false;    // the document's track history (10062)
        bool vesselTracks = false;    // the view's vessel tracks (10064)
        bool positionHistory = false; // the view's position history (10063)
        auto Tie() const
        {
            return std::tie(shown, store, parseCount, count, trackHistory, vesselTracks,
                            positionHistory);
        }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    // Sets every boat point to "not drawn", then, while the fleet is shown,
    // draws it and sets the points of what it draws.
    void Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in);

private:
    // The vessels of the store's file, worked out once per file.
    const std::vector<FleetVessel>& Vessels(const Inputs& in);

    std::vector<FleetVessel> vessels;
    const CYotreps* vesselsStore = nullptr;
    unsigned vesselsParse = 0;
    int vesselsCount = -1;
};

} // namespace chart
