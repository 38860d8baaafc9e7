// The coastline layer of a chart window, drawn from the medium coastline file
// the build converts, over the chart of the Mediterranean GRIB file.
#include "../app/AppTestSupport.h"
#include "ChartPaint.h"
#include "ChartView.h"
#include "Document.h"
#include "GuiTest.h"
#include "WorldMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace apptest;
using namespace charttest;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2;
const Colour kBlue{0, 0, 255};

class CoastlinePainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WXTervaloApp& app = StartedApp();
        store = std::make_unique<CWorldMap>();
        store->folder = ISOVANE_BUILD_RESOURCES "/";
        store->systemFolder = guitest::TestHome() + "/no-system-data/";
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

// Some pixel within one of a window point is mostly the blue pen (a slanted
// line is smoothed into what lies under it).
bool NearBluePen(const wxImage& img, wxPoint p)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = p.x + dx, y = p.y + dy;
            const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            if (b > 200 && r < 100 && g < 100)
                return true;
        }
    return false;
}

TEST_F(CoastlinePainterTest, ShorelinesLieWhereTheirPointsPutThemInTheBluePen)
{
    const wxImage img = Paint(view, kWidth, kHeight);
    ASSERT_EQ(view->centreLat, 36.0f); // off Cape St Vincent
    ASSERT_EQ(view->centreLon, -9.0f);

    // Every shoreline point that starts a drawn line of its segment, inside
    // the window and away from the own vessel (also blue) and the header.
    int probed = 0, missed = 0;
    const CoastPoint* p = store->points.get();
    for (int i = 0; i + 1 < store->count; ++i) {
        if (p[i].kind != 'B' || p[i + 1].segment != p[i].segment)
            continue;
        const wxPoint a = view->PosToXY(static_cast<float>(p[i].lat), static_cast<float>(p[i].lon));
        const wxPoint b =
            view->PosToXY(static_cast<float>(p[i + 1].lat), static_cast<float>(p[i + 1].lon));
        if (a == b || std::abs(b.x - a.x) >= 150 || std::abs(b.y - a.y) >= 150)
            continue;
        const wxPoint w(kCx + a.x, kCy + a.y);
        if (w.x < 2 || w.y < 60 || w.x > kWidth - 3 || w.y > kHeight - 3)
            continue;
        if (std::abs(a.x) < 35 && std::abs(a.y) < 35)
            continue;
        ++probed;
        if (!NearBluePen(img, w))
            ++missed;
    }
    // Portugal, Spain and Morocco lie in the window.
    EXPECT_GT(probed, 100);
    // A lake's shore (dark green) drawn later may cover a point where the
    // two meet.
    EXPECT_LE(missed, probed / 500) << "of " << probed;

    // Open Atlantic at 35 N 12 W (one degree south, three west): no coast.
    EXPECT_EQ(InkIn(img, wxRect(kCx - 80, kCy + 10, 40, 30)), 0);
}

TEST_F(CoastlinePainterTest, KeptChartFollowsTheStore)
{
    // The kept chart is drawn again when the coastlines it holds change.
    const wxRect below(0, 60, kWidth, kHeight - 60);
    StartedApp().worldMap = nullptr;
    const int without = CountIn(Paint(view, kWidth, kHeight), below, kBlue);
    StartedApp().worldMap = store.get();
    const int with = CountIn(Paint(view, kWidth, kHeight), below, kBlue);
    EXPECT_GT(with, without + 500);
    // Below scale 2 only the coast within 20 x scale degrees of the own
    // position is walked; at scale 1 that holds Cape St Vincent, a degree
    // north: 120 px above the centre.
    view->scale = 1.0f;
    const wxImage near = Paint(view, kWidth, kHeight);
    EXPECT_GT(CountIn(near, wxRect(kCx - 20, kCy - 140, 40, 40), kBlue), 0);
    view->scale = 5.0f;
}

} // namespace
