/*
 * Draws the soundings and the depth profile from the program's active elevation grid, which
 * ProgramGrid finds through the app shell. Soundings are drawn only when the view asks for them.
 * The profile is drawn when either 3D side is on, laid out from the own vessel's position. It is
 * drawn in layers: the lines that are not green in one batched run, then the rectangles, then the
 * green lines and the green labels on top.
 */
#include "DepthPainter.h"

#include "AppShell.h"
#include "ChartView.h"
#include "DepthFeatures.h"
#include "Document.h"
#include "LineRuns.h"
#include "SeaDepth.h"

namespace chart {

namespace {

// Blue, and any value this switch does not list, falls through to the blue pen.
const wxPen& PenOf(const WXTervaloView& view, ProfilePen pen)
{
    switch (pen) {
    case ProfilePen::Brown:
        return *view.brownPen;
    case ProfilePen::Red:
        return *view.redPen;
    case ProfilePen::Green:
        return *view.greenPen;
    case ProfilePen::Blue:
        break;
    }
    return *view.bluePen;
}

} // namespace

const ElevationFile* ProgramGrid()
{
    const AppShell* app = TheAppShell();
    // Null without an app shell; ActiveGrid picks between the two depth stores.
    return app ? ActiveGrid(app->seaDepth2, app->seaDepth) : nullptr;
}

SoundingsPainter::Inputs SoundingsPainter::Read(const WXTervaloView& view, const WXTervaloDoc&)
{
    Inputs in;
    // When soundings are off, grid stays null and Paint draws nothing.
    if (view.showSoundings)
        in.grid = ProgramGrid();
    return in;
}

void SoundingsPainter::Paint(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                             const Inputs& in)
{
    if (!in.grid)
        return;
    out.Dc().SetFont(view.soundingFont);
    for (const ChartText& text : Soundings(area.geom, SoundingsLookup(area.geom, in.grid)))
        out.Text(wxString::FromUTF8(text.text), text.x, text.y);
    // The sounding font is set only for this layer; the chart font is put back for the layers
    // drawn after it.
    out.Dc().SetFont(view.chartFont);
}

void DepthProfilePainter::Paint(const LayerDc& out, WXTervaloView& view, const WXTervaloDoc& doc,
                                const ChartArea& area)
{
    if (!view.left3d && !view.right3d)
        return;
    const wxPoint own =
        view.PosToXY(static_cast<float>(doc.ownLat), static_cast<float>(doc.ownLon));
    const DepthProfile profile = DepthProfileLayout(
        area.geom, {own.x, own.y}, view.left3d ? ProfileSide::Left : ProfileSide::Right,
        ProfileLookup(area.geom, ProgramGrid()));
    wxDC& dc = out.Dc();
    {
        // The profile and the mast first, then the scale bar: its frame, the
        // two lines under its top edge and its label, in the green pen.
        LineRuns runs(dc);
        for (const ProfileLine& line : profile.lines) {
            // Green lines are left for later, so that they come after the rectangles and lie on
            // top of them.
            if (line.pen == ProfilePen::Green)
                continue;
            runs.Pen(&PenOf(view, line.pen));
            runs.Line(ToWx(line.a), ToWx(line.b));
        }
    }
    for (const ProfileRect& rect : profile.rects) {
        dc.SetPen(PenOf(view, rect.pen));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height);
    }
    for (const ProfileLine& line : profile.lines) {
        if (line.pen != ProfilePen::Green)
            continue;
        dc.SetPen(PenOf(view, line.pen));
        out.Line(ToWx(line.a), ToWx(line.b));
    }
    if (!profile.texts.empty()) {
        // The earlier text colour is saved here and restored after the labels.
        const wxColour before = dc.GetTextForeground();
        dc.SetTextForeground(view.greenPen->GetColour());
        for (const ChartText& text : profile.texts)
            out.Text(wxString::FromUTF8(text.text), text.x, text.y);
        dc.SetTextForeground(before);
    }
}

} // namespace chart
