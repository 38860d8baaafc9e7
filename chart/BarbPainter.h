#pragma once
// The wind barbs of the current vector record (and the arrows of currents and
// wave directions), at the grid nodes the thinning picks for the scale.
#include <wx/string.h>

#include <tuple>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class BarbPainter {
public:
    struct Inputs {
        int u = -1, v = -1; // the record and its v component in the vector list; -1: no barbs
        // Which load the records are of: the file and the document's count of
        // stacked loads.
        wxString file;
        int loadCounter = 0;
        bool rain = false; // the file holds rain flags
        auto Tie() const { return std::tie(u, v, file, loadCounter, rain); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    // A record without its v component has no barbs.
    static Inputs Read(const WXTervaloView& view, WXTervaloDoc& doc);

    // Draws nothing unless u and v are both records of the document's vector
    // list. Record u is drawn by its own kind (wind, current or wave
    // direction), whatever file is stacked beside it.
    static void Paint(const LayerDc& out, WXTervaloView& view, WXTervaloDoc& doc,
                      const ChartArea& area, const Inputs& in);
};

} // namespace chart
