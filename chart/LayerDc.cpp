#include "LayerDc.h"

#include <algorithm>

namespace chart {

bool LayerDc::MayShow(int x1, int y1, int x2, int y2) const
{
    if (!clipping_)
        return true;
    // Grown by one pixel for the pen's width.
    const int left = std::min(x1, x2) - 1, right = std::max(x1, x2) + 1;
    const int top = std::min(y1, y2) - 1, bottom = std::max(y1, y2) + 1;
    return right >= clip_.GetLeft() && left <= clip_.GetRight() && bottom >= clip_.GetTop() &&
           top <= clip_.GetBottom();
}

void LayerDc::Line(wxPoint a, wxPoint b) const
{
    if (!MayShow(a.x, a.y, b.x, b.y))
        return;
    if (clipping_) {
        // The graticule's lines run thousands of pixels past the window and
        // the stroke costs by its length. A horizontal or vertical line cut
        // a few pixels outside the clip covers the same pixels inside it.
        const int margin = 2;
        if (a.x == b.x) {
            const int top = clip_.GetTop() - margin, bottom = clip_.GetBottom() + margin;
            a.y = std::clamp(a.y, top, bottom);
            b.y = std::clamp(b.y, top, bottom);
        } else if (a.y == b.y) {
            const int left = clip_.GetLeft() - margin, right = clip_.GetRight() + margin;
            a.x = std::clamp(a.x, left, right);
            b.x = std::clamp(b.x, left, right);
        }
    }
    dc_.DrawLine(a, b);
}

void LayerDc::Line(const ChartSegment& line) const
{
    for (const ChartLine& piece : line)
        Line(wxPoint(piece.a.x, piece.a.y), wxPoint(piece.b.x, piece.b.y));
}

void LayerDc::Text(const wxString& text, int x, int y) const
{
    // A text runs right and down from its anchor; no glyph of the chart
    // fonts is wider than twice or taller than three times their pixel height
    // (asking the font for its size would measure a text each time).
    const int h = kChartFontPixels;
    if (!MayShow(x, y, x + 2 * h * static_cast<int>(text.length()), y + 3 * h))
        return;
    if (sprites_)
        sprites_->Draw(dc_, text, x, y);
    else
        dc_.DrawText(text, x, y);
}

void LayerDc::Cross(wxPoint p, const wxPen& pen, int arm) const
{
    dc_.SetPen(pen);
    Line(wxPoint(p.x - arm, p.y), wxPoint(p.x + arm, p.y));
    Line(wxPoint(p.x, p.y - arm), wxPoint(p.x, p.y + arm));
}

} // namespace chart
