/*
 * Turns the view's AIS receiver table into a list of drawable targets in Read, then draws that
 * list in Paint. The two steps share only the Inputs value, which compares field by field through
 * Tie. Read lets AisMark decide from each target's age, base-station flag, speed and course
 * whether it shows and with which symbol, pen and label offset. Paint maps those choices onto the
 * view's pens and draw calls and adds each label.
 */
#include "AisPainter.h"

#include <utility>

#include "AISList.h"
#include "ChartView.h"

namespace chart {

AisPainter::Inputs AisPainter::Read(const WXTervaloView& view, const WXTervaloDoc&)
{
    // The document is not used. The clock is read once, so every target's age in one call is
    // measured from the same instant.
    return Read(view, wxDateTime::Now());
}

AisPainter::Inputs AisPainter::Read(const WXTervaloView& view, const wxDateTime& now)
{
    Inputs in;
    in.shown = view.aisActive;
    if (!in.shown)
        return in;
    // The table is scanned in order and stops at the first slot with MMSI 0, so entries after an
    // empty slot are never read.
    for (const CAIS::AISLog& t : view.aisReceiver.targets) {
        if (t.mmsi == 0)
            break; // the end of the used part
        const AisTargetMark mark = AisMark(AisAgeMinutes(t, now), IsBaseStation(t), t.sog, t.cog);
        // A target that AisMark hides leaves no entry at all, not even a label.
        if (!mark.shown)
            continue;
        Target target;
        target.symbol = mark.symbol;
        target.pen = mark.pen;
        target.labelDy = mark.labelDy;
        target.lat = t.lat;
        target.lon = t.lon;
        target.cog = t.cog;
        target.mmsi = t.mmsi;
        target.name = t.name;
        in.targets.push_back(std::move(target));
    }
    return in;
}

void AisPainter::Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in)
{
    if (!in.shown)
        return;
    out.Dc().SetFont(view.labelFont);
    for (const Target& t : in.targets) {
        // AisDegrees turns the stored integer position into the float degrees that PosToXY and
        // DrawShip take.
        const float lat = AisDegrees(t.lat), lon = AisDegrees(t.lon);
        const wxPoint p = view.PosToXY(lat, lon);
        switch (t.symbol) {
        case AisSymbol::SmallCross:
            out.Cross(p, *view.darkGreenPen, 10);
            break;
        case AisSymbol::Cross:
            out.Cross(p, *view.darkGreenPen, 30);
            break;
        case AisSymbol::Ship: {
            // Any pen other than Red and Green, DarkGreen included, falls to the dark green pen.
            const wxPen& pen = t.pen == AisPen::Red     ? *view.redPen
                               : t.pen == AisPen::Green ? *view.greenPen
                                                        : *view.darkGreenPen;
            view.DrawShip(out, p, pen, static_cast<float>(t.cog), lat, lon);
            break;
        }
        case AisSymbol::None:
            break;
        }
        // Drawn as it stands, never as a format.
        const AisTargetMark defaults;
        // Target keeps only labelDy, so the horizontal offset comes from a default AisTargetMark.
        // Every kept target gets its label, including those with symbol None.
        out.Text(AisDisplayName(t.name, t.mmsi), p.x + defaults.labelDx, p.y + t.labelDy);
    }
}

} // namespace chart
