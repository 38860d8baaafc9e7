#pragma once
// The chart's header and texts: the current record's label and the own
// position along the top, the latitude labels at the left edge, and the texts
// the window shows around the chart (its title, the record title, course and
// speed).
#include <wx/string.h>

#include <tuple>

#include "ChartArea.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class HeaderPainter {
public:
    struct Inputs {
        wxString recordLabel;
        double ownLat = 0;
        double ownLon = 0;
        auto Tie() const { return std::tie(recordLabel, ownLat, ownLon); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);

    // The label of the current record, as the record box lists it: item k
    // stands for vector label k, or past the vector labels for scalar label k.
    // Empty when neither list holds the record.
    static wxString RecordLabel(const WXTervaloDoc& doc);

    static void PaintRecordLabel(const LayerDc& out, const ChartArea& area, const Inputs& in);
    // The position text, and the latitude labels at the left edge.
    static void PaintPosition(const LayerDc& out, const ChartArea& area, const Inputs& in);

    // The window's title from the document's file name.
    static void WriteWindowTitle(WXTervaloView& view, const WXTervaloDoc& doc);
    // The view's record title, course and speed texts (shown in the status bar).
    static void WriteStatusTexts(WXTervaloView& view, const WXTervaloDoc& doc);
};

} // namespace chart
