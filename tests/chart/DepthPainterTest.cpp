// The chart window's uses of the elevation grids: the depth map render, the
// soundings and the 3D profiles, drawn from full-size sparse grid files with a
// few cells written at offsets worked out by hand.
#include "../app/AppTestSupport.h"
#include "../support/SparseFile.h"
#include "ChartCanvas.h"
#include "ChartPaint.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MainFrame.h"
#include "SeaDepth.h"

#include <gtest/gtest.h>

#include <memory>

using namespace apptest;
using namespace charttest;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kCx = kWidth / 2, kCy = kHeight / 2;
constexpr std::int64_t kTbaseLength = 37324800;
const wxString kMed = ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb";
const Colour kRed{255, 0, 0}, kGreen{0, 128, 0};

BytesAt BigEndian32(std::int64_t offset, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return {offset,
            {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
             static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)}};
}

// The cell of "tbase.int" under a chart point of the view.
std::int64_t TbaseOffsetAt(WXTervaloView* view, wxPoint chartPoint)
{
    float lat = 0, lon = 0;
    view->PixToPos(chartPoint, &lat, &lon);
    const chart::ElevationFile cells(chart::kTbaseLayout);
    return (static_cast<std::int64_t>(cells.Row(lat)) * 4320 + cells.Column(lon)) * 4;
}

class DepthPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WXTervaloApp& app = StartedApp();
        savedGrid = app.seaDepth;
        savedGrid2 = app.seaDepth2;
        app.seaDepth = &grid;
        app.seaDepth2 = &grid2; // never opened: the 5-minute grid serves
        doc = NewChart();
        view = ViewOf(doc);
        // At 45 N 10 E and scale 5 the chart centre is the own position.
        doc->ownLat = 45;
        doc->ownLon = 10;
        Paint(view, kWidth, kHeight);
        guitest::ClearAsked();
    }
    void TearDown() override
    {
        WXTervaloApp& app = StartedApp();
        app.seaDepth = savedGrid;
        app.seaDepth2 = savedGrid2;
        if (doc)
            CloseChart(doc);
    }
    // "tbase.int" in a folder of the test, holding these cells, opened.
    void OpenGrid(const std::vector<BytesAt>& cells)
    {
        const wxString folder = guitest::TestHome() + "/grids/";
        wxMkdir(folder);
        ASSERT_TRUE(WriteSparseFile((folder + "tbase.int").ToStdString(), kTbaseLength, cells));
        grid.Init(folder, guitest::TestHome() + "/no-system-data/");
        ASSERT_TRUE(grid.open);
    }
    void Command(void (WXTervaloView::*handler)(wxCommandEvent&))
    {
        wxCommandEvent event;
        (view->*handler)(event);
        guitest::RunPendingEvents();
    }

    CSeaDepth grid;
    CSeaDepth2 grid2;
    CSeaDepth* savedGrid = nullptr;
    CSeaDepth2* savedGrid2 = nullptr;
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

TEST_F(DepthPainterTest, RenderPaintsTheGridInThePaletteAndSwitchesOff)
{
    // Raster pixel (x, y) shows the cell at chart point (x - 800, y - 600).
    // (801, 599) is 45.04 N 10.06 E (a degree of longitude is 24 cos 45 deg
    // = 17 px): row 1080 - 540, column 120, at (540 * 4320 + 120) * 4 =
    // 9,331,680; (803, 599) lies in column 122, (809, 599) in column 126.
    OpenGrid({BigEndian32(9331680, -1), BigEndian32(9331688, -10500)});
    view->scale = 2.0f;
    Command(&WXTervaloView::Render);

    ASSERT_EQ(guitest::AskedDialogs().size(), 1u); // the progress, no message
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Depth / Elevation Map Progress");
    EXPECT_TRUE(view->depthMap);
    EXPECT_TRUE(doc->showColourMap);
    EXPECT_FALSE(doc->rebuildMap);
    EXPECT_TRUE(doc->devidMode);
    EXPECT_EQ(view->scale, 5.0f);
    const wxImage raster = view->raster.ConvertToImage();
    EXPECT_TRUE(IsColour(raster, 801, 599, {254, 254, 255})); // -1: almost white
    EXPECT_TRUE(IsColour(raster, 803, 599, {0, 0, 0}));       // below -10000: the deepest
    EXPECT_TRUE(IsColour(raster, 809, 599, {20, 252, 32}));   // 0: sea level
    // The painting shows the map as it stands, and keeps it.
    const wxImage chart = Paint(view, kWidth, kHeight);
    EXPECT_TRUE(IsColour(chart, kCx + 40, kCy + 50, {20, 252, 32}));
    EXPECT_TRUE(IsColour(view->raster.ConvertToImage(), 803, 599, {0, 0, 0}));
    // A degree further north at scale 2 the map follows the new centre: the
    // cells written lie 24 rows further down, and the scale stays.
    doc->ownLat = 46;
    view->scale = 2.0f;
    Paint(view, kWidth, kHeight);
    EXPECT_TRUE(view->depthMap);
    EXPECT_EQ(view->scale, 2.0f);
    EXPECT_EQ(view->rasterCentreLat, 46.0f);
    EXPECT_TRUE(IsColour(view->raster.ConvertToImage(), 803, 599 + 24, {0, 0, 0}));
    view->scale = 5.0f;

    Command(&WXTervaloView::Render);
    EXPECT_FALSE(view->depthMap);
    EXPECT_FALSE(doc->showColourMap);
    EXPECT_EQ(guitest::AskedDialogs().size(), 1u);
}

TEST_F(DepthPainterTest, DoubleClickMovesTheCentreAndSwitchesTheDepthMapOff)
{
    OpenGrid({});
    Command(&WXTervaloView::Render);
    ASSERT_TRUE(view->depthMap);
    const wxSize canvas = view->canvas->GetClientSize();
    view->OnLButtonDblClk(0, wxPoint(canvas.x / 2, canvas.y / 2 - 24)); // a degree north
    guitest::RunPendingEvents();
    EXPECT_NEAR(doc->ownLat, 46, 0.05);
    EXPECT_FALSE(view->depthMap);
    EXPECT_FALSE(doc->showColourMap);
    EXPECT_EQ(guitest::AskedDialogs().size(), 1u); // the render's progress alone
}

TEST_F(DepthPainterTest, APaintWhileTheMapRendersStartsNoSecondRender)
{
    // The render's progress lets a paint run after the centre has moved; that
    // paint keeps the raster as it stands instead of rendering inside it.
    OpenGrid({});
    Command(&WXTervaloView::Render);
    ASSERT_TRUE(view->depthMap);
    doc->ownLat = 46;
    view->centreLat = 46;
    const unsigned before = view->rasterGeneration;
    bool painted = false;
    view->RenderDepthMap([&](int) {
        if (!painted) {
            painted = true;
            Paint(view, kWidth, kHeight);
        }
    });
    EXPECT_TRUE(painted);
    EXPECT_EQ(view->rasterGeneration, before + 1);
}

TEST_F(DepthPainterTest, TheGpsCycleKeepsTheDepthMapOn)
{
    // With a pressure file loaded and a GPS port set, the 15-tick cycle
    // copies the fix and redraws; only a map command takes the depth map away.
    OpenGrid({});
    ASSERT_TRUE(doc->OpenGrib(kMed));
    ASSERT_TRUE(doc->HasScalarKind());
    doc->ownLat = 45;
    doc->ownLon = 10;
    Command(&WXTervaloView::Render);
    ASSERT_TRUE(view->depthMap);
    WXTervaloFrame* frame = StartedApp().GetMainFrame();
    const wxString oldPort = frame->gpsPort;
    frame->gpsPort = "COM1";
    frame->gps.fixValid = false; // the position stays where it is
    view->tickCount = 14;
    wxUpdateUIEvent tick(ID_VIEW_TICK);
    view->ProcessEvent(tick);
    frame->gpsPort = oldPort;
    EXPECT_EQ(view->tickCount, 0);
    Paint(view, kWidth, kHeight);
    EXPECT_TRUE(view->depthMap);
    EXPECT_TRUE(doc->showColourMap);
}

TEST_F(DepthPainterTest, CommandsWithoutAGridSayWhyAndChangeNothing)
{
    struct Case {
        void (WXTervaloView::*handler)(wxCommandEvent&);
        const char* start; // how the message starts
    };
    const Case cases[] = {
        {&WXTervaloView::Render, "Ocean depth data not present."},
        {&WXTervaloView::OnViewSoundings, "Ocean depth features require Bathymetric data."},
        {&WXTervaloView::OnView3dplot, "Ocean depth features require Bathymetric data."},
        {&WXTervaloView::OnViewRight3dplot, "Ocean depth features require Bathymetric data."},
    };
    for (const Case& c : cases) {
        guitest::ClearAsked();
        Command(c.handler);
        ASSERT_EQ(guitest::AskedDialogs().size(), 1u) << c.start;
        EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Message");
        EXPECT_TRUE(guitest::AskedDialogs()[0].message.StartsWith(c.start))
            << guitest::AskedDialogs()[0].message;
        EXPECT_FALSE(view->depthMap || doc->showColourMap || view->showSoundings || view->left3d ||
                     view->right3d);
    }
    guitest::ClearAsked();
}

TEST_F(DepthPainterTest, SoundingsWriteOnlyDepthsBelowSeaLevel)
{
    // Soundings stand every 30 x 20 chart pixels from (-640, -480): (20, 20),
    // (50, 20) and (110, 20) are three of them.
    OpenGrid({BigEndian32(TbaseOffsetAt(view, {20, 20}), -1),
              BigEndian32(TbaseOffsetAt(view, {110, 20}), 5)});
    const wxRect minusOne(kCx + 20, kCy + 20, 20, 12), zero(kCx + 50, kCy + 20, 20, 12),
        five(kCx + 110, kCy + 20, 20, 12);
    EXPECT_EQ(InkIn(Paint(view, kWidth, kHeight), minusOne), 0);

    Command(&WXTervaloView::OnViewSoundings);
    EXPECT_TRUE(view->showSoundings);
    const wxImage img = Paint(view, kWidth, kHeight);
    EXPECT_GT(InkIn(img, minusOne), 5);
    EXPECT_EQ(InkIn(img, zero), 0);
    EXPECT_EQ(InkIn(img, five), 0);

    Command(&WXTervaloView::OnViewSoundings);
    EXPECT_EQ(InkIn(Paint(view, kWidth, kHeight), minusOne), 0);
}

TEST_F(DepthPainterTest, ProfileHasItsMastOnceAndTheScaleBarOnlyAtScaleFive)
{
    // A grid of sea level everywhere. The own vessel is at chart (0, 0): row
    // 50 of the profile (chart y 0), column 440 (chart x 0). That row stands
    // at P = (-190 + 4 * 50, 10 + 4 * 51) = (10, 214) from the left, so the
    // mast rises at x = 450 from the profile, h = 135 px above 9000 m down,
    // to the yard at y = 189 and 188, 40 px wide.
    OpenGrid({});
    Command(&WXTervaloView::OnView3dplot);
    ASSERT_TRUE(view->left3d);
    wxImage img = Paint(view, kWidth, kHeight);
    EXPECT_TRUE(IsColour(img, 450, 230, kRed));
    EXPECT_TRUE(IsColour(img, 431, 189, kRed));
    EXPECT_TRUE(IsColour(img, 469, 188, kRed));
    const wxRect window(0, 0, kWidth, kHeight), mast(429, 187, 43, 94);
    EXPECT_EQ(CountIn(img, window, kRed), CountIn(img, mast, kRed));
    // The scale bar: its frame and two lines under its top edge, in green.
    EXPECT_TRUE(IsColour(img, 70, 11, kGreen));
    EXPECT_TRUE(IsColour(img, 70, 12, kGreen));
    EXPECT_TRUE(IsColour(img, 70, 29, kGreen));

    // The right profile instead: its row 50 stands at 220 - 200 = 20.
    Command(&WXTervaloView::OnViewRight3dplot);
    EXPECT_FALSE(view->left3d);
    ASSERT_TRUE(view->right3d);
    img = Paint(view, kWidth, kHeight);
    EXPECT_TRUE(IsColour(img, 460, 230, kRed));
    EXPECT_FALSE(IsColour(img, 450, 230, kRed));

    view->scale = 4.9f;
    EXPECT_EQ(CountIn(Paint(view, kWidth, kHeight), wxRect(10, 10, 121, 3), kGreen), 0);

    // Without a grid only the scale bar is drawn, at scale 5.
    grid.open = false;
    view->scale = 5.0f;
    img = Paint(view, kWidth, kHeight);
    EXPECT_TRUE(IsColour(img, 70, 11, kGreen));
    EXPECT_EQ(CountIn(img, window, kRed), 0);

    grid.open = true;
    Command(&WXTervaloView::OnViewRight3dplot); // back to the flat chart
    EXPECT_FALSE(view->left3d || view->right3d);
}

} // namespace
