#include "CoastlinePainter.h"

#include <algorithm>

#include "AppShell.h"
#include "ChartView.h"
#include "CoastlineLayout.h"
#include "Document.h"
#include "LineRuns.h"
#include "WorldMap.h"

namespace chart {

CoastlinePainter::Inputs CoastlinePainter::Read(const WXTervaloView&, const WXTervaloDoc& doc)
{
    Inputs in;
    const AppShell* app = TheAppShell();
    const CWorldMap* store = app ? app->worldMap : nullptr;
    if (store && store->points && store->count > 0) {
        in.points = store->points.get();
        in.count = std::min(store->count, kCoastCapacity);
    }
    in.ownLat = doc.ownLat;
    in.ownLon = doc.ownLon;
    return in;
}

void CoastlinePainter::Paint(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                             const Inputs& in)
{
    if (!in.points || in.count <= 0)
        return;
    const wxPen* pens[] = {nullptr, view.darkGreenPen, view.bluePen, view.brownPen};
    // Only the lines that can show are listed: most of the world lies off
    // the window.
    ChartBox box{};
    const wxRect* clip = out.Clip();
    if (clip)
        box = {clip->GetLeft(), clip->GetTop(), clip->GetRight(), clip->GetBottom()};
    LineRuns runs(out.Dc()); // the first lines of an unknown kind keep the DC's pen
    for (const CoastLine& line : CoastlineLayout(area.geom, in.points, in.count, in.ownLat,
                                                 in.ownLon, clip ? &box : nullptr)) {
        runs.Pen(pens[static_cast<int>(line.pen)]);
        runs.Line(wxPoint(line.a.x, line.a.y), wxPoint(line.b.x, line.b.y));
    }
}

} // namespace chart
