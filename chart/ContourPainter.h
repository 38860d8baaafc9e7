#pragma once
// The contour lines (isobars, height contours, isotherms and the like) of the
// current scalar record, drawn into the view's raster itself once per rebuild:
// every paint after that copies them with the raster.
#include <wx/dc.h>

class WXTervaloView;
class WXTervaloDoc;

namespace chart {

class ContourPainter {
public:
    // When the document shows contours and the raster has none yet, draws
    // them into it and counts that as a new raster generation.
    static void DrawIntoRaster(WXTervaloView& view, WXTervaloDoc& doc);
    // The contour lines and labels of the view's value grid on a DC in raster
    // pixels.
    static void Paint(wxDC& dc, const WXTervaloView& view, WXTervaloDoc& doc);
};

} // namespace chart
