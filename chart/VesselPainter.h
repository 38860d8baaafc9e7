#pragma once
// The own vessel's layers: its ring and cross at the own position, its
// dead-reckoned position at the time of the current record, and its recorded
// track.
#include <tuple>
#include <vector>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;
class wxPen;

namespace chart {

class VesselPainter {
public:
    struct Inputs {
        double ownLat = 0, ownLon = 0;
        bool deadReckoned = false; // a record of a time still to come is shown
        double drLat = 0, drLon = 0;
        bool showTrack = false;
        std::vector<double> trackLat, trackLon; // empty while the track is not shown
        auto Tie() const
        {
            return std::tie(ownLat, ownLon, deadReckoned, drLat, drLon, showTrack, trackLat,
                            trackLon);
        }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    // The dead-reckoned position is worked out here, from the present time.
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    static void PaintOwnVessel(const LayerDc& out, WXTervaloView& view, const Inputs& in);
    static void PaintDeadReckoned(const LayerDc& out, WXTervaloView& view, const Inputs& in);
    static void PaintTrack(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                           const Inputs& in);

    // The pen the layers from the own vessel to the track leave on the DC.
    static const wxPen& LastPen(const WXTervaloView& view, const Inputs& in);
};

} // namespace chart
