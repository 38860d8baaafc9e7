/*
 * Dead-reckons the own vessel and the AIS targets over n four-minute ticks and turns each run into
 * chart points and a pen. AdvanceOwnVessel's predicted position is what the caller passes to
 * AdvanceTargets as ownPredLat/ownPredLon, so the own run must be worked out first for the same
 * tick. Each target is filtered by age, by the "not available" codes and by speed. It is then
 * projected with RunEnd, placed with ChartGeom and tested against the own prediction, and any
 * close run sets anyClose.
 */
#include "AisTracking.h"

#include "VesselTrack.h"

#include <cstdlib>

namespace {

// 1/10000 minute of arc per degree.
const int kUnitsPerDegree = 600000;

// Distance run in n ticks at speed knots: n x 4 minutes.
double RunMiles(double speed, int ticks) { return speed / 15 * ticks; }

// The end of a run: the start itself when the vessel does not move or no
// tick has passed.
void RunEnd(float lat, float lon, double course, double speed, int ticks, double* lat2,
            double* lon2)
{
    // 15 ticks give 3600 seconds, one hour of run.
    if (!chart::DeadReckonedPosition(lat, lon, course, speed, ticks * kTickRunSeconds, lat2,
                                     lon2)) {
        *lat2 = lat;
        *lon2 = lon;
    }
}

} // namespace

TrackPen TrackPenFor(double knots)
{
    // The limits are exclusive: exactly 14 knots is magenta and exactly 8 is blue.
    if (knots > 14)
        return TrackPen::Red;
    if (knots > 8)
        return TrackPen::Magenta;
    return TrackPen::Blue;
}

bool AisSpeedAvailable(int sog) { return sog >= 0 && sog < 1023; }

bool AisCourseAvailable(int cog) { return cog >= 0 && cog < 3600; }

bool AisPositionAvailable(int lat, int lon)
{
    // 90 degrees is 54000000 units; 91 degrees (54600000) fails.
    return std::abs(lat) <= 90 * kUnitsPerDegree && std::abs(lon) <= 180 * kUnitsPerDegree;
}

bool AisTrackedNow(const CAIS::AISLog& target, const wxDateTime& now)
{
    // A base station counts as tracked however old its report.
    return IsBaseStation(target) || AisAgeMinutes(target, now) <= kRecentMinutes;
}

bool IsCloseApproach(double lat1, double lon1, double lat2, double lon2)
{
    double course = 0, distance = 0;
    // Only the distance is used, in nautical miles to match kCloseApproachMiles; the course is
    // discarded.
    chart::GreatCircle(lat1, lon1, lat2, lon2, &course, &distance);
    return distance < kCloseApproachMiles;
}

OwnRun AdvanceOwnVessel(const chart::ChartGeom& geom, double ownLat, double ownLon, double course,
                        double speed, int ticks)
{
    OwnRun run;
    run.predLat = static_cast<float>(ownLat);
    run.predLon = static_cast<float>(ownLon);
    const chart::PlacedPosition start = geom.Place(run.predLat, run.predLon);
    run.line.a = start.xy;
    // Until a run is computed the line is a single point at the present position.
    run.line.b = run.line.a;
    // The negated comparison also returns early for a NaN speed.
    if (!(speed > kStillSpeed) || ticks <= 0)
        return run;
    // 10 knots over 15 ticks gives 10 / 15 * 15 = 10 miles.
    const double miles = RunMiles(speed, ticks);
    double lat2 = 0, lon2 = 0;
    RunEnd(run.predLat, run.predLon, course, speed, ticks, &lat2, &lon2);
    run.predLat = static_cast<float>(lat2);
    run.predLon = static_cast<float>(lon2);
    const chart::PlacedPosition end = geom.Place(run.predLat, run.predLon);
    const chart::ChartSegment line = geom.Segment(start, end);
    run.line = line.whole;
    run.pen = TrackPenFor(speed);
    // A run across the chart's edge is left out rather than drawn across the
    // chart.
    run.drawLine = end.xy != chart::ChartPoint{} && miles < kLongestRunMiles && !line.crossesEdge;
    return run;
}

TargetRuns AdvanceTargets(const chart::ChartGeom& geom, const CAIS::AISLog* targets, int slots,
                          float ownPredLat, float ownPredLon, double ownLat, double ownLon,
                          int ticks, const wxDateTime& now)
{
    TargetRuns result;
    // The mark is at the present position, not the prediction.
    result.ownMark = geom.PosToXY(static_cast<float>(ownLat), static_cast<float>(ownLon));
    if (slots > CAIS::kTargets)
        slots = CAIS::kTargets;
    for (int i = 0; i < slots && targets[i].mmsi != 0; ++i) {
        const CAIS::AISLog& t = targets[i];
        if (!AisTrackedNow(t, now) || !AisPositionAvailable(t.lat, t.lon) ||
            !AisSpeedAvailable(t.sog) || !AisCourseAvailable(t.cog))
            continue;
        // sog 125 is 12.5 knots, which draws magenta.
        const double speed = t.sog / 10.0;
        if (!(speed > kStillSpeed) || ticks <= 0)
            continue;
        const float lat = static_cast<float>(t.lat) / kUnitsPerDegree;
        const float lon = static_cast<float>(t.lon) / kUnitsPerDegree;
        double lat2 = 0, lon2 = 0;
        RunEnd(lat, lon, t.cog / 10.0, speed, ticks, &lat2, &lon2);

        TargetRun run;
        run.slot = i;
        const chart::PlacedPosition end =
            geom.Place(static_cast<float>(lat2), static_cast<float>(lon2));
        const chart::ChartSegment line = geom.Segment(geom.Place(lat, lon), end);
        run.predicted = end.xy;
        run.line = line.whole;
        run.pen = TrackPenFor(speed);
        // A run across the chart's edge is left out rather than drawn across
        // the chart.
        run.drawLine = run.predicted != chart::ChartPoint{} &&
                       RunMiles(speed, ticks) < kLongestRunMiles && !line.crossesEdge;
        // Both sides are predictions for the same tick, not present positions.
        run.closeApproach = IsCloseApproach(lat2, lon2, ownPredLat, ownPredLon);
        // Once any run is close, anyClose stays true.
        result.anyClose = result.anyClose || run.closeApproach;
        result.runs.push_back(run);
    }
    return result;
}
