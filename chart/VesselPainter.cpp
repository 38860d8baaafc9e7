/*
 * Read snapshots the own position, the track points and a dead-reckoned position worked out
 * against the current clock. The paint methods draw the ring and cross, the dead-reckoned run and
 * cross, and the track, each setting its own pen. LastPen reports the pen this sequence leaves on
 * the DC, assuming the calls run in the order own vessel, dead reckoning, track.
 */
#include "VesselPainter.h"

#include <algorithm>

#include "ChartView.h"
#include "Document.h"
#include "VesselTrack.h"

namespace chart {

VesselPainter::Inputs VesselPainter::Read(const WXTervaloView& view, const WXTervaloDoc& doc)
{
    Inputs in;
    in.ownLat = doc.ownLat;
    in.ownLon = doc.ownLon;
    // The own position moved on to the time of the current record.
    if (doc.loaded && (doc.showVectors || doc.showColourMap || doc.showContours)) {
        const WaveData* record =
            doc.showVectors ? doc.CurrentVectorRecord() : doc.CurrentBitmapRecord();
        if (record && record->validTime.IsValid()) {
            // validTime is the field's instant, so no zone offset applies.
            const long long span = (record->validTime - wxDateTime::Now()).GetSeconds().GetValue();
            in.deadReckoned = DeadReckonedPosition(doc.ownLat, doc.ownLon, doc.course, doc.speed,
                                                   span, &in.drLat, &in.drLon);
        }
    }
    in.showTrack = view.showTrack;
    if (in.showTrack) {
        // Clamped so a negative or oversized track count cannot copy past the document's arrays.
        const int count = std::clamp(doc.trackCount, 0, kMaxTrackPoints);
        in.trackLat.assign(doc.trackLat, doc.trackLat + count);
        in.trackLon.assign(doc.trackLon, doc.trackLon + count);
    }
    return in;
}

void VesselPainter::PaintOwnVessel(const LayerDc& out, WXTervaloView& view, const Inputs& in)
{
    const wxPoint own = view.PosToXY(static_cast<float>(in.ownLat), static_cast<float>(in.ownLon));
    out.Dc().SetPen(*view.bluePen);
    // The ring is skipped when its 30-pixel box lies outside the clip; Cross relies on Line's own
    // check.
    if (out.MayShow(own.x - 15, own.y - 15, own.x + 15, own.y + 15))
        out.Dc().DrawEllipse(own.x - 15, own.y - 15, 30, 30);
    out.Cross(own, *view.bluePen, 30);
}

void VesselPainter::PaintDeadReckoned(const LayerDc& out, WXTervaloView& view, const Inputs& in)
{
    if (!in.deadReckoned)
        return;
    // The run is drawn the short way, in its pieces where it passes the
    // chart's edge; the cross marks the position where the chart places it.
    const ChartSegment run =
        view.Geom().Segment(static_cast<float>(in.ownLat), static_cast<float>(in.ownLon),
                            static_cast<float>(in.drLat), static_cast<float>(in.drLon));
    out.Dc().SetPen(*view.darkGreenPen);
    out.Line(run);
    out.Cross(view.PosToXY(static_cast<float>(in.drLat), static_cast<float>(in.drLon)),
              *view.darkGreenPen, 10);
}

void VesselPainter::PaintTrack(const LayerDc& out, const WXTervaloView& view, const ChartArea& area,
                               const Inputs& in)
{
    if (!in.showTrack)
        return;
    out.Dc().SetPen(*view.magentaPen);
    const int count = static_cast<int>(in.trackLat.size());
    for (const ChartLine& line :
         TrackLines(area.geom, in.trackLat.data(), in.trackLon.data(), count))
        out.Line(ToWx(line.a), ToWx(line.b));
}

const wxPen& VesselPainter::LastPen(const WXTervaloView& view, const Inputs& in)
{
    // With the track shown it is magenta, whatever the rest. Otherwise it is dark green if the
    // dead-reckoned run was drawn, and blue, set by PaintOwnVessel, when neither was.
    return in.showTrack ? *view.magentaPen : in.deadReckoned ? *view.darkGreenPen : *view.bluePen;
}

} // namespace chart
