#pragma once
// The DC a chart layer draws on, with the part of the chart the paint under
// way can show: drawing calls that lie wholly outside it are skipped, and
// long straight lines are cut to it. Coordinates are chart pixels.
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

#include "ChartGeometry.h"
#include "TextSprites.h"

namespace chart {

// A chart point as the DC takes it.
inline wxPoint ToWx(ChartPoint p) { return wxPoint(p.x, p.y); }

// A client DC of the canvas with its origin at the chart centre, the middle
// of the window; middle is that origin in window pixels.
struct CentredClientDc {
    explicit CentredClientDc(wxWindow* canvas)
        : dc(canvas), middle(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2)
    {
        dc.SetDeviceOrigin(middle.x, middle.y);
    }
    wxClientDC dc;
    wxPoint middle;
};

// The chart fonts are 12 pixels high (soundings 10); the layout assumes it.
constexpr int kChartFontPixels = 12;

class LayerDc {
public:
    // Draws everything.
    explicit LayerDc(wxDC& dc) : dc_(dc) {}
    // Skips what lies wholly outside clip (chart coordinates).
    LayerDc(wxDC& dc, const wxRect& clip) : dc_(dc), clip_(clip), clipping_(true) {}
    // The same, drawing texts from sprites (a memory DC only: see TextSprites).
    LayerDc(wxDC& dc, const wxRect& clip, TextSprites* sprites)
        : dc_(dc), clip_(clip), clipping_(true), sprites_(sprites)
    {}

    wxDC& Dc() const { return dc_; }
    // The clip in chart coordinates, or null when everything is drawn.
    const wxRect* Clip() const { return clipping_ ? &clip_ : nullptr; }

    // Whether a line or box with these corners can show inside the clip
    // (always true without one).
    bool MayShow(int x1, int y1, int x2, int y2) const;
    void Line(wxPoint a, wxPoint b) const;
    // A line between two positions: its pieces as the chart draws them.
    void Line(const ChartSegment& line) const;
    // A text of a chart font, anchored at its top left.
    void Text(const wxString& text, int x, int y) const;
    // Sets the pen and draws a cross of two lines reaching arm pixels from p.
    void Cross(wxPoint p, const wxPen& pen, int arm) const;

private:
    wxDC& dc_;
    wxRect clip_;
    bool clipping_ = false;
    TextSprites* sprites_ = nullptr;
};

} // namespace chart
