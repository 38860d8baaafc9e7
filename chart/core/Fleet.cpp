/*
 * FleetVessels groups reports by name, takes each name's latest report as its position, orders
 * vessels by that report's index descending and sorts each vessel's other reports by time
 * descending. The colour, pen, speed line and click helpers work on the same report indices and
 * chart points.
 */
#include "Fleet.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace chart {

std::vector<FleetVessel> FleetVessels(const std::vector<FleetReportKey>& reports)
{
    const int n = static_cast<int>(reports.size());
    // The latest report of each name: the highest time, and of equal times
    // the highest index.
    std::unordered_map<std::string, int> latestOf;
    latestOf.reserve(reports.size());
    for (int i = 0; i < n; ++i) {
        auto found = latestOf.emplace(reports[i].name, i);
        // Using >= lets a later index with an equal time replace the earlier one.
        if (!found.second && reports[i].time >= reports[found.first->second].time)
            found.first->second = i;
    }
    std::vector<FleetVessel> vessels;
    vessels.reserve(latestOf.size());
    for (const auto& entry : latestOf)
        vessels.push_back({entry.second, {}});
    // Each vessel's latest index is distinct, so this order has no ties.
    std::sort(vessels.begin(), vessels.end(),
              [](const FleetVessel& a, const FleetVessel& b) { return a.latest > b.latest; });

    // The history: every other report of the same name, wherever it stands in
    // the file, from the latest back in time (reports of one time in file
    // order), so the track leads from the vessel's position along its way.
    std::unordered_map<std::string, size_t> vesselOf;
    vesselOf.reserve(vessels.size());
    for (size_t v = 0; v < vessels.size(); ++v)
        vesselOf.emplace(reports[vessels[v].latest].name, v);
    for (int i = 0; i < n; ++i) {
        // at() always finds the name: every name in reports got a vessel in the first pass.
        FleetVessel& vessel = vessels[vesselOf.at(reports[i].name)];
        if (i != vessel.latest)
            vessel.history.push_back(i);
    }
    // The stable sort keeps the index order of the loop above among equal times.
    for (FleetVessel& vessel : vessels)
        std::stable_sort(vessel.history.begin(), vessel.history.end(),
                         [&](int a, int b) { return reports[a].time > reports[b].time; });
    return vessels;
}

Rgb FleetColour(int n)
{
    static const std::array<Rgb, 17> kColours = {{
        {202, 2, 187},
        {178, 168, 4},
        {7, 124, 141},
        {37, 128, 21},
        {255, 128, 128},
        {0, 255, 128},
        {0, 128, 255},
        {255, 45, 150},
        {255, 0, 0},
        {128, 255, 0},
        {128, 64, 64},
        {255, 128, 64},
        {0, 128, 128},
        {128, 0, 64},
        {128, 0, 0},
        {37, 128, 21},
        {0, 128, 64},
    }};
    // Negative indices and those past the 17 entries get black.
    if (n < 0 || n >= static_cast<int>(kColours.size()))
        return kBlack;
    return kColours[n];
}

SpeedLinePen SpeedLineColour(double speed)
{
    // The negated test also sends a NaN speed to None.
    if (!(speed > 0.05))
        return SpeedLinePen::None;
    if (speed > 7.99)
        return SpeedLinePen::Red;
    if (speed > 5.99)
        return SpeedLinePen::Magenta;
    return SpeedLinePen::Blue;
}

bool SpeedLine(const ChartGeom& geom, double lat, double lon, double course, double speed,
               ChartSegment* line)
{
    double lat2 = 0, lon2 = 0;
    // The arc is speed * scale / 10 degrees: 10 knots at scale 5 reaches 5 degrees.
    GreatCircleProgress(lat, lon, course, speed * geom.scale / 10, &lat2, &lon2);
    const PlacedPosition end = geom.Place(static_cast<float>(lat2), static_cast<float>(lon2));
    *line = geom.Segment(geom.Place(static_cast<float>(lat), static_cast<float>(lon)), end);
    // An end at chart point (0, 0) counts as not drawn.
    return end.xy != ChartPoint{0, 0};
}

std::vector<int> BoatHits(const std::vector<ChartPoint>& boatPoints,
                          const std::vector<FleetReportKey>& reports, ChartPoint p)
{
    constexpr size_t kSlots = 6;
    std::vector<int> hits;
    std::vector<const std::string*> named; // the names that had their message
    const size_t n = std::min(boatPoints.size(), reports.size());
    // The scan stops as soon as six names have a hit.
    for (size_t i = 0; i < n && named.size() < kSlots; ++i) {
        const ChartPoint b = boatPoints[i];
        // The bounds are strict, so a point exactly 10 pixels away misses. kBoatNotDrawn lies far
        // outside any click.
        if (!(b.x - 10 < p.x && p.x < b.x + 10 && b.y - 10 < p.y && p.y < b.y + 10))
            continue;
        const std::string& name = reports[i].name;
        if (name.empty())
            continue;
        bool seen = false;
        // With at most six names, a linear search is enough.
        for (const std::string* s : named)
            seen = seen || *s == name;
        if (seen)
            continue;
        named.push_back(&name);
        hits.push_back(static_cast<int>(i));
    }
    return hits;
}

} // namespace chart
