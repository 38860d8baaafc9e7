/*
 * Read decides whether the white sheet is drawn and keeps the own position. PaintSheet leaves the
 * green graticule pen on the DC and PaintGraticule draws in it, so the sheet must be painted
 * first.
 */
#include "SheetPainter.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include "ChartTexts.h"
#include "ChartView.h"
#include "Document.h"

namespace chart {

SheetPainter::Inputs SheetPainter::Read(const WXTervaloView& view, const WXTervaloDoc& doc)
{
    Inputs in;
    // The sheet is left out only when the view animates with vectors off.
    in.sheet = !(view.animate && !doc.showVectors);
    in.ownLat = doc.ownLat;
    in.ownLon = doc.ownLon;
    return in;
}

void SheetPainter::PaintSheet(const LayerDc& out, const Inputs& in)
{
    wxDC& dc = out.Dc();
    dc.SetBackground(*wxWHITE_BRUSH);
    if (in.sheet)
        dc.DrawRectangle(-2000, -2000, 4000, 4000);
    dc.SetPen(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_SOLID));
}

void SheetPainter::PaintGraticule(const LayerDc& out, const ChartArea& area, const Inputs& in)
{
    // The own longitude is truncated to whole degrees before the layout names the meridians.
    const Graticule grid = GraticuleLayout(area.geom.scale, MeridianSpacing(in.ownLat),
                                           static_cast<int>(in.ownLon), area.top);
    if (!grid.visible)
        return;
    for (int y : grid.parallelY)
        out.Line(wxPoint(-2400, y), wxPoint(2400, y));
    for (int x : grid.meridianX)
        out.Line(wxPoint(x, -400), wxPoint(x, 2400));
    for (const ChartText& t : grid.meridianLabels)
        out.Text(wxString::FromUTF8(t.text), t.x, t.y);
}

} // namespace chart
