// The coastline layer of a chart window, drawn from the medium coastline file
// and the borders the build converts, over the chart of the Mediterranean
// GRIB file and on a chart across the date line.
#include "../app/AppTestSupport.h"
#include "ChartPaint.h"
#include "ChartView.h"
#include "Document.h"
#include "GuiTest.h"
#include "WorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace apptest;
using namespace charttest;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2;
const Colour kBlue{0, 0, 255};     // the borders' pen
const Colour kDarkGreen{0, 50, 0}; // the shorelines' pen

class CoastlinePainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WXTervaloApp& app = StartedApp();
        store = std::make_unique<CWorldMap>();
        store->folder = ISOVANE_BUILD_RESOURCES "/";
        store->systemFolder = guitest::TestHome() + "/no-system-data/";
        ASSERT_EQ(store->LoadXFileSet("16807.dat"), 1);
        ASSERT_EQ(store->LoadYFileSet("medcoord.xmp"), 1);
        saved = app.worldMap;
        app.worldMap = store.get();
        doc = NewChart();
        view = ViewOf(doc);
        ASSERT_TRUE(
            doc->OpenGrib(ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb"));
        // The probes read the coast on the white sheet.
        doc->showVectors = doc->showColourMap = doc->showContours = false;
    }
    void TearDown() override
    {
        StartedApp().worldMap = saved;
        if (doc)
            CloseChart(doc);
    }
    std::unique_ptr<CWorldMap> store;
    CWorldMap* saved = nullptr;
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

// Some pixel within one of a window point is mostly the pen's colour (a
// slanted line is smoothed into what lies under it).
bool NearPen(const wxImage& img, wxPoint p, Colour pen)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = p.x + dx, y = p.y + dy;
            if (std::abs(img.GetRed(x, y) - pen.r) < 60 &&
                std::abs(img.GetGreen(x, y) - pen.g) < 60 &&
                std::abs(img.GetBlue(x, y) - pen.b) < 60)
                return true;
        }
    return false;
}

// The window point of a position on a chart centred on whole degrees, worked
// out by hand: 120 / scale pixels a degree of latitude, times the cosine of
// the centre latitude for longitude, the longitude taken the short way round.
wxPoint WindowPoint(double lat, double lon, double centreLat, double centreLon, double scale)
{
    double dLon = lon - centreLon;
    if (dLon > 180)
        dLon -= 360;
    if (dLon < -180)
        dLon += 360;
    const double perDegree = 120 / scale;
    return wxPoint(kCx + static_cast<int>(dLon * perDegree * std::cos(centreLat * M_PI / 180)),
                   kCy - static_cast<int>((lat - centreLat) * perDegree));
}

struct Probe {
    int probed = 0, missed = 0;
};

// Every point of the given kind inside the box that starts a drawn line of
// its segment, inside the window and away from the own vessel and the header,
// looked for in the pen.
Probe ProbeLines(const wxImage& img, const CWorldMap& store, char kind, Colour pen, double south,
                 double north, double west, double east, double centreLat, double centreLon)
{
    Probe probe;
    const CoastPoint* p = store.points.get();
    for (int i = 0; i + 1 < store.count; ++i) {
        if (p[i].kind != kind || p[i + 1].segment != p[i].segment)
            continue;
        if (p[i].lat < south || p[i].lat > north || p[i].lon < west || p[i].lon > east)
            continue;
        const wxPoint a = WindowPoint(p[i].lat, p[i].lon, centreLat, centreLon, 5);
        const wxPoint b = WindowPoint(p[i + 1].lat, p[i + 1].lon, centreLat, centreLon, 5);
        if (a == b || std::abs(b.x - a.x) >= 150 || std::abs(b.y - a.y) >= 150)
            continue;
        if (a.x < 2 || a.y < 60 || a.x > kWidth - 3 || a.y > kHeight - 3)
            continue;
        if (std::abs(a.x - kCx) < 35 && std::abs(a.y - kCy) < 35)
            continue;
        ++probe.probed;
        if (!NearPen(img, a, pen))
            ++probe.missed;
    }
    return probe;
}

TEST_F(CoastlinePainterTest, ShorelinesInDarkGreenAndBordersInBlue)
{
    const wxImage img = Paint(view, kWidth, kHeight);
    ASSERT_EQ(view->centreLat, 36.0f); // off Cape St Vincent
    ASSERT_EQ(view->centreLon, -9.0f);

    // Portugal, Spain and Morocco lie in the window. A pond's shore (brown)
    // or a border drawn over a coast may cover a point where they meet.
    const Probe coast = ProbeLines(img, *store, 'A', kDarkGreen, -90, 90, -180, 180, 36, -9);
    EXPECT_GT(coast.probed, 100);
    EXPECT_LE(coast.missed, coast.probed / 100) << "of " << coast.probed;
    // The borders of Portugal and Spain, Spain and France, Spain and Morocco.
    const Probe border = ProbeLines(img, *store, 'B', kBlue, -90, 90, -180, 180, 36, -9);
    EXPECT_GT(border.probed, 10);
    EXPECT_LE(border.missed, border.probed / 10) << "of " << border.probed;

    // The west coast of Portugal from 38 N to 41 N, where no border meets
    // it, is dark green and nothing there is blue.
    const wxRect portugal(kCx - 20, kCy - 5 * 24, 30, 3 * 24);
    EXPECT_GT(CountIn(img, portugal, kDarkGreen), 20);
    EXPECT_EQ(CountIn(img, portugal, kBlue), 0);

    // Open Atlantic at 35 N 12 W (one degree south, three west): no coast.
    EXPECT_EQ(InkIn(img, wxRect(kCx - 80, kCy + 10, 40, 30)), 0);
}

TEST_F(CoastlinePainterTest, ChartAcrossTheDateLineDrawsBothSides)
{
    // Off Fiji: the chart is centred on 17 S 179 E at scale 5 and reaches
    // from about 162 E to 164 W.
    doc->ownLat = -17.2;
    doc->ownLon = 179.3;
    const wxImage img = Paint(view, kWidth, kHeight);
    ASSERT_EQ(view->centreLon, 179.0f);

    // Viti Levu and Vanua Levu west of 180; the Lau group, Tonga, Wallis,
    // Futuna and Samoa east of it; Taveuni on both sides.
    const Probe west = ProbeLines(img, *store, 'A', kDarkGreen, -22, -12, 174, 180, -17, 179);
    const Probe east = ProbeLines(img, *store, 'A', kDarkGreen, -22, -12, -180, -170, -17, 179);
    EXPECT_GT(west.probed, 100);
    EXPECT_GT(east.probed, 100);
    EXPECT_LE(west.missed, west.probed / 100) << "of " << west.probed;
    EXPECT_LE(east.missed, east.probed / 100) << "of " << east.probed;
    // East of the date line (more than 23 px right of the centre) the
    // islands are small, but there.
    EXPECT_GT(CountIn(img, wxRect(kCx + 30, 60, kWidth - kCx - 30, kHeight - 60), kDarkGreen), 30);
}

TEST_F(CoastlinePainterTest, KeptChartFollowsTheStore)
{
    // The kept chart is drawn again when the coastlines it holds change.
    const wxRect below(0, 60, kWidth, kHeight - 60);
    StartedApp().worldMap = nullptr;
    const int without = CountIn(Paint(view, kWidth, kHeight), below, kDarkGreen);
    StartedApp().worldMap = store.get();
    const int with = CountIn(Paint(view, kWidth, kHeight), below, kDarkGreen);
    EXPECT_GT(with, without + 500);
    // Below scale 2 only the coast within 20 x scale degrees of the own
    // position is walked; at scale 1 that holds Cape St Vincent, a degree
    // north: 120 px above the centre.
    view->scale = 1.0f;
    const wxImage near = Paint(view, kWidth, kHeight);
    EXPECT_GT(CountIn(near, wxRect(kCx - 20, kCy - 140, 40, 40), kDarkGreen), 0);
    view->scale = 5.0f;
}

} // namespace
