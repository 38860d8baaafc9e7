// The coastline files the build converts from the shoreline packages, read
// by the coastline store: Corsica where the map puts it in the shoreline's
// kind, the file of every resolution fitting the store beside the borders,
// no line running across the date line, and a border ring kept closed; and
// laid out on charts whose edge they meet, no line drawn across the chart.
#include "CoastLineRules.h"
#include "CoastlineLayout.h"
#include "WorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <memory>
#include <string>
#include <utility>

namespace {

const std::string kData = ISOVANE_BUILD_RESOURCES "/";

std::unique_ptr<CWorldMap> NewMap()
{
    auto map = std::make_unique<CWorldMap>();
    map->folder = kData;
    map->systemFolder = "";
    return map;
}

bool InCorsicaBox(const CoastPoint& p)
{
    return p.lat >= 41.3 && p.lat <= 43.1 && p.lon >= 8.4 && p.lon <= 9.7;
}

TEST(CoastDataTest, CorsicaOnTheMediumCoast)
{
    auto map = NewMap();
    ASSERT_EQ(map->LoadYFileSet("medcoord.xmp"), 1)
        << kData
        << "medcoord.xmp is missing: the build converts it from gmt-gshhg (tools/install-deps.sh)";
    ASSERT_GT(map->count, 400000);

    double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
    int inBox = 0;
    // The longest run of one line code inside the box, and whether it closes.
    int longest = 0, run = 0;
    bool longestCloses = false;
    for (int i = 0; i < map->count; ++i) {
        const CoastPoint& p = map->points[i];
        ASSERT_TRUE(p.lat >= -90 && p.lat <= 90 && p.lon >= -180 && p.lon <= 180) << i;
        ASSERT_TRUE(p.kind == 'A' || p.kind == 'B' || p.kind == 'C') << i;
        const bool sameLine = i > 0 && map->points[i - 1].segment == p.segment;
        if (!sameLine)
            run = 0;
        if (!InCorsicaBox(p) || p.kind != 'A') {
            run = 0;
            continue;
        }
        ++inBox;
        minLat = std::min(minLat, p.lat);
        maxLat = std::max(maxLat, p.lat);
        minLon = std::min(minLon, p.lon);
        maxLon = std::max(maxLon, p.lon);
        if (++run > longest) {
            longest = run;
            const CoastPoint& first = map->points[i - run + 1];
            longestCloses = first.lat == p.lat && first.lon == p.lon;
        }
    }
    // Cape Corse reaches 43.0 N, the straits of Bonifacio 41.4 N; the west
    // coast lies near 8.55 E, the east coast near 9.55 E.
    EXPECT_GT(inBox, 100);
    EXPECT_NEAR(minLat, 41.35, 0.05);
    EXPECT_NEAR(maxLat, 43.0, 0.05);
    EXPECT_NEAR(minLon, 8.55, 0.05);
    EXPECT_NEAR(maxLon, 9.55, 0.05);
    // The island is one closed line, in the shoreline's kind (dark green).
    EXPECT_GT(longest, 100);
    EXPECT_TRUE(longestCloses);
}

TEST(CoastDataTest, EveryResolutionFitsTheStore)
{
    for (const char* resolution : {"LOW", "STD", "HI"}) {
        auto map = NewMap();
        map->resolution = resolution;
        map->LoadAll("VARIABLE", 1);
        ASSERT_EQ(map->results.size(), 2u) << resolution;
        EXPECT_EQ(map->results[0].status, chart::CoastFileStatus::Loaded) << resolution;
        EXPECT_EQ(map->results[1].status, chart::CoastFileStatus::Loaded) << resolution;
        EXPECT_LE(map->count, chart::kCoastCapacity);
    }
}

// Every point of every resolution, and of every third line, is the one the
// general number reader gives for the file's text, to the bit.
TEST(CoastDataTest, EveryPointIsWhatTheGeneralReaderGives)
{
    for (const char* file : {"locoord.xmp", "medcoord.xmp", "hicoord.xmp"}) {
        std::ifstream in(kData + file, std::ios::binary);
        ASSERT_TRUE(in) << kData << file;
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (const int step : {1, 3}) {
            auto map = NewMap();
            map->lineStep = step;
            ASSERT_EQ(map->LoadYFileSet(file), 1) << file;
            coastrules::ExpectSamePoints(map->points.get(), map->count,
                                         coastrules::XXPoints(text, step),
                                         std::string(file) + " step " + std::to_string(step));
        }
    }
}

TEST(CoastDataTest, LinesAreCutWhereTheyMeetTheDateLine)
{
    for (const char* file : {"locoord.xmp", "medcoord.xmp", "hicoord.xmp", "16807.dat"}) {
        SCOPED_TRACE(file);
        auto map = NewMap();
        const bool borders = std::string(file) == "16807.dat";
        ASSERT_EQ(borders ? map->LoadXFileSet(file) : map->LoadYFileSet(file), 1);
        // Where lines end and begin on the date line.
        std::multiset<std::pair<double, double>> ends, starts;
        int jumps = 0;
        for (int i = 0; i < map->count; ++i) {
            const CoastPoint& p = map->points[i];
            const bool first = i == 0 || map->points[i - 1].segment != p.segment;
            const bool last = i + 1 == map->count || map->points[i + 1].segment != p.segment;
            if (!first && std::fabs(p.lon - map->points[i - 1].lon) > 180)
                ++jumps;
            if (std::fabs(p.lon) == 180) {
                if (first)
                    starts.emplace(p.lat, -p.lon);
                if (last)
                    ends.emplace(p.lat, p.lon);
            }
        }
        EXPECT_EQ(jumps, 0);
        // Each piece that ends on the date line is met by one that starts at
        // the same latitude on its other side, so the coast has no gap there.
        if (!borders) {
            EXPECT_GE(ends.size(), 13u);
        }
        EXPECT_EQ(ends, starts);
    }
}

// Coasts and borders near the meridian opposite the chart centre, where the
// whole world is narrower than the window (the widest zooms, near the poles):
// no line of the layout runs across the chart, from one edge to the other;
// the lines that meet the edge end on it.
TEST(CoastDataTest, NoLineRunsAcrossTheChart)
{
    float widest = chart::ZoomLevelScale(10070); // 1x, then zoomed out as far as it goes
    while (chart::ZoomOut(widest)) {
    }
    const struct {
        double lat, lon;
        float scale;
    } charts[] = {{66.5, 179.5, widest}, {-77, 170, 75}, {80, 15, 50}};
    for (const char* file : {"16807.dat", "locoord.xmp", "medcoord.xmp", "hicoord.xmp"}) {
        auto map = NewMap();
        const bool borders = std::string(file) == "16807.dat";
        ASSERT_EQ(borders ? map->LoadXFileSet(file) : map->LoadYFileSet(file), 1) << file;
        for (const auto& c : charts) {
            SCOPED_TRACE(testing::Message()
                         << file << " at " << c.lat << " " << c.lon << " scale " << c.scale);
            const chart::ChartGeom geom = chart::ChartCentre(c.lat, c.lon, c.scale);
            // The chart's edges: half the world east and west of the centre.
            const int edge = geom.PosToXY(geom.centreLat, geom.centreLon + 180).x;
            ASSERT_GT(edge, 0);
            int across = 0, onEdge = 0;
            for (const chart::CoastLine& line :
                 chart::CoastlineLayout(geom, map->points.get(), map->count, c.lat, c.lon)) {
                across += std::abs(line.b.x - line.a.x) > edge;
                onEdge += std::abs(line.a.x) == edge || std::abs(line.b.x) == edge;
            }
            EXPECT_EQ(across, 0);
            if (!borders) {
                EXPECT_GT(onEdge, 0); // every chart's edge meets a coast
            }
        }
    }
}

TEST(CoastDataTest, ABorderRingIsStoredClosed)
{
    // Bosnia and Herzegovina's border is one ring of 392 points in the file;
    // the store keeps one point in 21 of it, and the ring closed.
    auto map = NewMap();
    ASSERT_EQ(map->LoadXFileSet("16807.dat"), 1);
    const auto inBox = [](const CoastPoint& p) {
        return p.lat >= 42.5 && p.lat <= 45.3 && p.lon >= 15.7 && p.lon <= 19.7;
    };
    // The longest run of one line inside the box.
    int longest = 0, first = 0, run = 0;
    for (int i = 0; i < map->count; ++i) {
        const CoastPoint& p = map->points[i];
        const bool sameLine = i > 0 && map->points[i - 1].segment == p.segment;
        run = !inBox(p) ? 0 : sameLine ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            first = i - run + 1;
        }
    }
    ASSERT_GE(longest, 10);
    const CoastPoint& a = map->points[first];
    const CoastPoint& b = map->points[first + longest - 1];
    EXPECT_TRUE(a.lat == b.lat && a.lon == b.lon)
        << a.lat << " " << a.lon << " / " << b.lat << " " << b.lon;
}

} // namespace
