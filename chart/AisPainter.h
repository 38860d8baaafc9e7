#pragma once
// The AIS targets of the view's receiver: each target heard in the last five
// minutes (base stations at any age) labelled with its name or MMSI, and
// those heard within the last minute marked by a symbol: a ship pointing
// along its course when moving, a cross when still, a small cross for a base
// station.
#include <wx/string.h>

#include <tuple>
#include <vector>

#include "ChartArea.h"
#include "LayerDc.h"
#include "ShipSymbols.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class AisPainter {
public:
    // One target as drawn.
    struct Target {
        AisSymbol symbol = AisSymbol::None;
        AisPen pen = AisPen::DarkGreen;
        int labelDy = 0;
        int lat = 0, lon = 0; // 1/10000 minute
        int cog = 0;          // 1/10 degree
        int mmsi = 0;
        wxString name; // the label, or the MMSI when it is empty or blank
        auto Tie() const { return std::tie(symbol, pen, labelDy, lat, lon, cog, mmsi, name); }
        bool operator==(const Target& o) const { return Tie() == o.Tie(); }
    };
    struct Inputs {
        bool shown = false; // the view's AIS switch
        std::vector<Target> targets;
        auto Tie() const { return std::tie(shown, targets); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    // The targets as they show at the present time; none while AIS is off.
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);
    static Inputs Read(const WXTervaloView& view, const wxDateTime& now);

    static void Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in);
};

} // namespace chart
