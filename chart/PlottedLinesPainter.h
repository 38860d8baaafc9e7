#pragma once
// The user's plotted lines: each pair of plot points (0-1, 2-3, ...) joined in
// the dark green pen.
#include <tuple>
#include <vector>

#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class PlottedLinesPainter {
public:
    struct Inputs {
        std::vector<double> lat, lon; // the plot points in order
        auto Tie() const { return std::tie(lat, lon); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    static void Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in);
};

} // namespace chart
