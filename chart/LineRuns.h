#pragma once
// Lines drawn as runs: each line that starts where the one before it ended,
// in the same pen, joins that line's polyline, and each polyline is one call
// to the DC. A coast or a profile is thousands of short strokes, and each
// call costs more than the few pixels it sets.
#include <wx/dc.h>
#include <wx/pen.h>

#include <vector>

namespace chart {

class LineRuns {
public:
    explicit LineRuns(wxDC& dc) : dc_(dc) {}
    ~LineRuns() { Flush(); }
    LineRuns(const LineRuns&) = delete;
    LineRuns& operator=(const LineRuns&) = delete;

    // The pen of the lines from here on; null keeps the DC's pen.
    void Pen(const wxPen* pen)
    {
        if (!pen || pen == pen_)
            return;
        Flush();
        pen_ = pen;
        dc_.SetPen(*pen);
    }
    void Line(wxPoint a, wxPoint b)
    {
        if (run_.empty() || run_.back() != a) {
            Flush();
            run_.push_back(a);
        }
        run_.push_back(b);
    }
    void Flush()
    {
        if (run_.size() >= 2)
            dc_.DrawLines(static_cast<int>(run_.size()), run_.data());
        run_.clear();
    }

private:
    wxDC& dc_;
    const wxPen* pen_ = nullptr;
    std::vector<wxPoint> run_;
};

} // namespace chart
