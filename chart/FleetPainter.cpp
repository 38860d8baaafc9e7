/*
 * Draws the YOTREPS fleet from a snapshot of document and view settings. Read copies the flags and
 * the identity of the report store. Vessels groups the store's reports into vessels and keeps that
 * list until the store, its parse count or its report count changes. Paint first clears the view's
 * boat points. It then draws each vessel's latest report with a speed line and, when track history
 * is on, visits the vessel's other reports, recording the point of every report it visits in
 * boatPoints.
 */
#include "FleetPainter.h"

#include <algorithm>

#include "ChartView.h"
#include "Document.h"
#include "Yotreps.h"

namespace chart {

FleetPainter::Inputs FleetPainter::Read(const WXTervaloView& view, const WXTervaloDoc& doc)
{
    Inputs in;
    in.shown = doc.showYotreps;
    in.store = &doc.yotreps;
    in.parseCount = doc.yotreps.parseCount;
    // Clamped to 0..kMaxReports, so a negative or oversized count never indexes past the store's
    // arrays.
    in.count = std::clamp(doc.yotreps.count, 0, CYotreps::kMaxReports);
    in.trackHistory = doc.showYotTrack;
    in.vesselTracks = view.showVesselTracks;
    in.positionHistory = view.showPositionHistory;
    return in;
}

const std::vector<FleetVessel>& FleetPainter::Vessels(const Inputs& in)
{
    // All three keys must match to reuse the list. Reading a file bumps parseCount, so a new file
    // rebuilds the list even with the same count. vesselsCount starts at -1, so the first call
    // always builds.
    if (in.store == vesselsStore && in.parseCount == vesselsParse && in.count == vesselsCount)
        return vessels;
    std::vector<FleetReportKey> keys(in.count);
    for (int i = 0; i < in.count; ++i) {
        keys[i].name = in.store->names[i].utf8_string();
        const wxDateTime& time = in.store->times[i];
        // A report with an invalid time gets key time 0.
        keys[i].time = time.IsValid() ? time.GetValue().GetValue() : 0;
    }
    vessels = FleetVessels(keys);
    vesselsStore = in.store;
    vesselsParse = in.parseCount;
    vesselsCount = in.count;
    return vessels;
}

void FleetPainter::Paint(const LayerDc& out, WXTervaloView& view, const Inputs& in)
{
    view.ZeroYotHot();
    if (!in.shown || !in.store || in.count <= 0)
        return;
    const CYotreps& r = *in.store;
    const ChartGeom geom = view.Geom();
    // Colours are handed out in the order Vessels lists the vessels, one per vessel.
    int colour = 0;
    for (const FleetVessel& vessel : Vessels(in)) {
        const int k = vessel.latest;
        const wxPen pen(view.SetColour(colour++), 1, wxPENSTYLE_SOLID);
        const float lat = static_cast<float>(r.lat[k]), lon = static_cast<float>(r.lon[k]);
        const PlacedPosition latest = geom.Place(lat, lon);
        const wxPoint p = ToWx(latest.xy);
        // boatPoints is indexed by report number, not by vessel.
        view.boatPoints[k] = p;
        view.DrawShip(out, p, pen, static_cast<float>(r.course[k] * 10), lat, lon);

        const SpeedLinePen speedPen = SpeedLineColour(r.speed[k]);
        ChartSegment speedLine;
        // The line is drawn only when SpeedLineColour picks a pen and SpeedLine yields a segment.
        // Red and magenta map to their pens, and anything else to blue.
        if (speedPen != SpeedLinePen::None &&
            SpeedLine(geom, r.lat[k], r.lon[k], r.course[k], r.speed[k], &speedLine)) {
            out.Dc().SetPen(speedPen == SpeedLinePen::Red       ? *view.redPen
                            : speedPen == SpeedLinePen::Magenta ? *view.magentaPen
                                                                : *view.bluePen);
            out.Line(speedLine);
        }

        if (!in.trackHistory)
            continue;
        // The vessel's other reports, joined from the latest one back in time.
        PlacedPosition previous = latest;
        for (int m : vessel.history) {
            // Set on each step because the speed line may have left its own pen on the DC.
            out.Dc().SetPen(pen);
            const PlacedPosition q =
                geom.Place(static_cast<float>(r.lat[m]), static_cast<float>(r.lon[m]));
            if (in.vesselTracks) {
                if (in.positionHistory)
                    out.Cross(ToWx(q.xy), pen, 10);
                // The short way, in its pieces where it passes the chart's edge.
                out.Line(geom.Segment(previous, q));
            }
            // Recorded even when vessel tracks are off, so a click can still find the vessel's
            // older reports.
            view.boatPoints[m] = ToWx(q.xy);
            previous = q;
        }
    }
}

} // namespace chart
