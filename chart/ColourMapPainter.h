#pragma once
// The colour map and its key. The current scalar record is sampled into the
// view's 1600 x 1200 raster (and value grid) around the chart centre only
// when it is rebuilt; a paint copies the raster, scaled for the chart's scale
// from a copy kept per raster and scale. The key shows the palette strip and
// the labels of the record's kind.
#include <wx/bitmap.h>

#include <tuple>

#include "ChartArea.h"
#include "ChartGeometry.h"
#include "LayerDc.h"

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class ColourMapPainter {
public:
    struct Inputs {
        bool shown = false;            // the raster is drawn
        unsigned rasterGeneration = 0; // what it holds, when drawn
        auto Tie() const { return std::tie(shown, rasterGeneration); }
        bool operator==(const Inputs& o) const { return Tie() == o.Tie(); }
    };
    static Inputs Read(const WXTervaloView& view, const WXTervaloDoc& doc);
    // The colour map or the contours are on, at a scale that shows the raster.
    static bool Shown(const WXTervaloView& view, const WXTervaloDoc& doc);

    // Samples the current scalar record into the view's value grid and raster
    // (at scale 5 around the current centre; white when there is no record),
    // and notes what the raster now holds: its centre, a new generation,
    // contours still to draw.
    static void Rebuild(WXTervaloView& view, WXTervaloDoc& doc);

    void Paint(const LayerDc& out, WXTervaloView& view, const ChartArea& area, const Inputs& in);
    // The raster as a blit at the view's scale copies it: the raster itself at
    // scale 5, else a scaled copy made once per raster generation and scale.
    const wxBitmap& Scaled(WXTervaloView& view, const RasterBlit& blit);

    // The key in window coordinates: the palette strip and the labels.
    static void PaintKey(wxDC& dc, const WXTervaloView& view, WXTervaloDoc& doc);

private:
    wxBitmap scaled_;
    unsigned scaledGeneration_ = 0;
    float scaledScale_ = 0.0f;
    bool scaledValid_ = false;
};

// A white bitmap of the raster's size, in its drawing form.
wxBitmap WhiteRaster();

} // namespace chart
