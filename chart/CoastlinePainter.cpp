#include "CoastlinePainter.h"

#include <algorithm>
#include <vector>

#include "AppShell.h"
#include "ChartView.h"
#include "CoastlineLayout.h"
#include "Document.h"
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
    CoastPen current = CoastPen::Unchanged; // the pen the layer before left
    // Only the lines that can show are listed: most of the world lies off
    // the window.
    ChartBox box{};
    const wxRect* clip = out.Clip();
    if (clip)
        box = {clip->GetLeft(), clip->GetTop(), clip->GetRight(), clip->GetBottom()};
    // Lines that follow on from each other in one pen go out as one
    // polyline: a coast is thousands of short strokes, and each call to the
    // DC costs more than the few pixels it sets.
    std::vector<wxPoint> run;
    auto flush = [&] {
        if (run.size() >= 2)
            out.Dc().DrawLines(static_cast<int>(run.size()), run.data());
        run.clear();
    };
    for (const CoastLine& line : CoastlineLayout(area.geom, in.points, in.count, in.ownLat,
                                                 in.ownLon, clip ? &box : nullptr)) {
        const wxPoint a(line.a.x, line.a.y), b(line.b.x, line.b.y);
        if (line.pen != current && line.pen != CoastPen::Unchanged) {
            flush();
            current = line.pen;
            out.Dc().SetPen(*pens[static_cast<int>(current)]);
        }
        if (run.empty() || run.back() != a) {
            flush();
            run.push_back(a);
        }
        run.push_back(b);
    }
    flush();
}

} // namespace chart
