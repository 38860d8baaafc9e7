#include "CoastlinePainter.h"

#include <algorithm>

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
    for (const CoastLine& line :
         CoastlineLayout(area.geom, in.points, in.count, in.ownLat, in.ownLon)) {
        const wxPoint a(line.a.x, line.a.y), b(line.b.x, line.b.y);
        if (!out.MayShow(a.x, a.y, b.x, b.y))
            continue;
        if (line.pen != current && line.pen != CoastPen::Unchanged) {
            current = line.pen;
            out.Dc().SetPen(*pens[static_cast<int>(current)]);
        }
        out.Dc().DrawLine(a, b);
    }
}

} // namespace chart
