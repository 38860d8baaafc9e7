/*
 * Draws the contour lines of the view's value grid into the raster. DcContourSink passes each
 * segment and label that Contour emits straight to a DC. DrawIntoRaster runs at most once per
 * rebuild, guarded by contoursDrawn, and then bumps rasterGeneration so that scaled copies keyed
 * on the generation are made again with the contours in them.
 */
#include "ContourPainter.h"

#include <wx/dcmemory.h>

#include <memory>
#include <string>
#include <vector>

#include "ChartView.h"
#include "Contours.h"
#include "Document.h"
#include "PaintTimes.h"

namespace chart {

namespace {

// Draws CONREC's segments and labels on a DC.
class DcContourSink : public ContourSink {
public:
    explicit DcContourSink(wxDC& dc) : dc_(dc) {}
    void Segment(int x1, int y1, int x2, int y2) override { dc_.DrawLine(x1, y1, x2, y2); }
    void Label(int x, int y, const std::string& text) override
    {
        dc_.DrawText(wxString::FromUTF8(text), x, y);
    }

private:
    wxDC& dc_;
};

} // namespace

void ContourPainter::DrawIntoRaster(WXTervaloView& view, WXTervaloDoc& doc)
{
    // Rebuild clears contoursDrawn, so a rebuild is the only thing that lets this draw again.
    if (!doc.showContours || view.contoursDrawn)
        return;
    Stopwatch watch(view.paintTimes.contouring);
    wxMemoryDC memory(view.raster);
    Paint(memory, view, doc);
    view.contoursDrawn = true;
    // Scaled compares this generation, so its cached copy without contours is dropped on the next
    // paint.
    ++view.rasterGeneration;
}

void ContourPainter::Paint(wxDC& dc, const WXTervaloView& view, WXTervaloDoc& doc)
{
    const MapParams params = WXTervaloView::MapParamsOf(&doc);
    auto grid = std::make_unique<ContourGrid>();
    SampleContourGrid(view.valueGrid.data(), *grid);
    const std::vector<double> levels =
        ContourLevels(params.flags, view.heightMap, params.valueMin, params.valueMax, *grid);
    DcContourSink sink(dc);
    Contour(grid->d, 2, 158, 2, 118, grid->x, grid->y, static_cast<int>(levels.size()),
            levels.data(), ContourLabelRuleFor(params.flags, view.heightMap), sink);
}

} // namespace chart
