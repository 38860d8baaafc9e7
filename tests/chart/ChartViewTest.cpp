// The chart view painting into a memory DC: a real view and document of the
// running program, loaded from real GRIB files. Pixel probes are placed by the
// chart geometry worked out by hand and kept away from texts. Any wx assert
// fails the test (the harness).
#include "../app/AppTestSupport.h"
#include "ChartCanvas.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <memory>

using namespace apptest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Window pixel of the chart centre.
constexpr int kCx = kWidth / 2;
constexpr int kCy = kHeight / 2;

const wxString kMed = ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb";
const wxString kUOnly = ISOVANE_FIXTURES_DIR "/chart/wind_u_only.grb";

struct Colour {
    int r, g, b;
};
// Where the record label starts, (-320, top + 15), up to the first meridian
// left of it (x = -291 at 36 N).
const wxRect kRecordLabel(kCx - 320, 15, 28, 14);

const Colour kWhite{255, 255, 255}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255},
    kDarkGreen{0, 50, 0};

::testing::AssertionResult IsColour(const wxImage& img, int x, int y, Colour c)
{
    const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
    if (r == c.r && g == c.g && b == c.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is (" << r << "," << g << "," << b
                                         << "), expected (" << c.r << "," << c.g << "," << c.b << ")";
}

// Pixels in a window rectangle that are not white.
int InkIn(const wxImage& img, const wxRect& r)
{
    int ink = 0;
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (img.GetRed(x, y) != 255 || img.GetGreen(x, y) != 255 || img.GetBlue(x, y) != 255)
                ++ink;
    return ink;
}

wxImage Paint(WXTervaloView* view, const wxRect* clip = nullptr)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH); // the sheet must cover it
        dc.Clear();
        if (clip)
            dc.SetClippingRegion(*clip);
        view->OnDraw(&dc);
    }
    return bitmap.ConvertToImage();
}

// Loads a file as the open command does.
void Load(WXTervaloDoc* doc, const wxString& path)
{
    ASSERT_TRUE(doc->OpenGrib(path)) << path;
    ASSERT_TRUE(doc->loaded);
}

class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartedApp();
        doc = NewChart();
        ASSERT_NE(doc, nullptr);
        view = ViewOf(doc);
        ASSERT_NE(view, nullptr);
        guitest::ClearAsked();
    }
    void TearDown() override
    {
        if (doc)
            CloseChart(doc);
        EXPECT_TRUE(guitest::AskedDialogs().empty()) << guitest::AskedDialogs().front().message;
    }
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

TEST_F(ChartViewTest, NothingLoaded)
{
    // Own position 0, 0 at scale 5: one degree is 24 px both ways, the
    // graticule every 5 degrees is 120 px apart.
    const wxImage img = Paint(view);
    EXPECT_EQ(view->titleText, "NO GRIB LOADED");
    EXPECT_EQ(FrameOf(doc)->GetTitle(), "Isovane 10.02 ");
    EXPECT_EQ(view->cogText, "COG: 0.0");
    EXPECT_EQ(view->sogText, "SOG: 0.0");
    EXPECT_TRUE(IsColour(img, 790, 590, kWhite)); // the sheet covers the window
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 120, kGreen));  // parallel 5 S
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy - 120, kGreen));  // parallel 5 N
    EXPECT_TRUE(IsColour(img, kCx + 120, kCy + 60, kGreen));  // meridian 5 E
    EXPECT_TRUE(IsColour(img, kCx - 240, kCy + 60, kGreen));  // meridian 10 W
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 60, kWhite));   // between them
    // The own vessel: a ring of diameter 30 and a +-30 px cross at the centre.
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy + 1, kWhite));
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy, kBlue));
    EXPECT_TRUE(IsColour(img, kCx, kCy - 25, kBlue));
    EXPECT_TRUE(IsColour(img, kCx - 5, kCy - 5, kWhite)); // filled white inside
    // Header: the position text at (-180, top + 15); no record label.
    EXPECT_GT(InkIn(img, wxRect(kCx - 180, 15, 120, 14)), 20);
    EXPECT_EQ(InkIn(img, kRecordLabel), 0);
}

TEST_F(ChartViewTest, LoadedFileIsCentredWithHeadersAndTrack)
{
    Load(doc, kMed);
    ASSERT_TRUE(doc->loaded);
    // The probes lie where barbs and contour lines would be drawn.
    doc->showVectors = doc->showContours = doc->showColourMap = false;
    // 48N..25N, 30W..12E: the whole-degree middle.
    EXPECT_EQ(doc->ownLat, 36);
    EXPECT_EQ(doc->ownLon, -9);
    view->showTrack = true;
    // A track eastwards half a degree north of the centre: 12 px up; 2 degrees
    // of longitude are (int)(240 * cos(36 deg) / 5) = 38 px.
    doc->trackLat[0] = 36.5f;
    doc->trackLon[0] = -9.0f;
    doc->trackLat[1] = 36.5f;
    doc->trackLon[1] = -7.0f;
    doc->trackCount = 2;

    const wxImage img = Paint(view);
    EXPECT_EQ(view->PosToXY(36.5f, -7.0f), wxPoint(38, -12));
    EXPECT_EQ(FrameOf(doc)->GetTitle(), "Isovane 10.02 " + kMed);
    EXPECT_FALSE(view->titleText.empty());
    EXPECT_NE(view->titleText, "NO GRIB LOADED");
    EXPECT_EQ(view->centreLat, 36.0f);
    EXPECT_EQ(view->centreLon, -9.0f);
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 12, kMagenta));
    // Meridians every w = (int)(120 * cos(36 deg)) = 97 px, parallels 120 px.
    EXPECT_TRUE(IsColour(img, kCx + 97, kCy + 60, kGreen));
    EXPECT_TRUE(IsColour(img, kCx - 194, kCy + 60, kGreen));
    EXPECT_TRUE(IsColour(img, kCx + 96, kCy + 60, kWhite));
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 120, kGreen));
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy, kBlue));
    // The meridian labels at the top, left of x = 199.
    EXPECT_GT(InkIn(img, wxRect(kCx - 97 + 11, 35, 20, 14)), 5);

    // The record label comes from the record box when it holds the item.
    wxComboBox* combo = wxDynamicCast(FrameOf(doc)->FindWindow(ID_GRIB_COMBO), wxComboBox);
    ASSERT_NE(combo, nullptr);
    combo->Clear();
    combo->Append("label %s %n"); // a user text is never a format
    doc->gribCombo = combo;
    doc->currentRecord = 0;
    EXPECT_GT(InkIn(Paint(view), kRecordLabel), 20);
    doc->currentRecord = 1; // past the items: no text, no assert
    EXPECT_EQ(InkIn(Paint(view), kRecordLabel), 0);
}

TEST_F(ChartViewTest, ShorterVectorListIsSteppedPast)
{
    Load(doc, kMed);
    ASSERT_GE(doc->gribFields.vectorCount, 5);
    ASSERT_GE(doc->gribFields.bitmapCount, 8);
    doc->vectorLabelCount = 5;
    doc->bitmapLabelCount = 8;
    doc->currentRecord = 7;
    doc->showVectors = true;
    doc->showColourMap = true;
    doc->rebuildMap = true;
    view->showTrack = true;
    doc->trackLat[0] = 36.5f;
    doc->trackLon[0] = -9.0f;
    doc->trackLat[1] = 36.5f;
    doc->trackLon[1] = -7.0f;
    doc->trackCount = 2;
    EXPECT_EQ(doc->CurrentVectorRecord(), nullptr);
    const wxImage img = Paint(view);
    // No vector label 7: an empty label, which differs from the scalar one.
    EXPECT_EQ(view->titleText, " UNMATCHED!");
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 12, kMagenta));
}

TEST_F(ChartViewTest, VectorWithoutPartnerStillDrawsTheTrack)
{
    Load(doc, kUOnly);
    ASSERT_EQ(doc->gribFields.vectorCount, 1);
    ASSERT_LT(doc->gribFields.FindVSub(0), 0);
    doc->showVectors = true;
    view->showTrack = true;
    // 40S..10S, 130E..175E: centre -25, 152.
    const float lat = static_cast<float>(doc->ownLat) + 0.5f;
    const float lon = static_cast<float>(doc->ownLon);
    doc->trackLat[0] = lat;
    doc->trackLon[0] = lon;
    doc->trackLat[1] = lat;
    doc->trackLon[1] = lon + 1.5f; // 32 px: within 200/5 px of the first
    doc->trackCount = 2;
    const wxImage img = Paint(view);
    EXPECT_EQ(view->PosToXY(lat, lon), wxPoint(0, -12)) << doc->ownLat << " " << doc->ownLon;
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 12, kMagenta));
    EXPECT_EQ(view->cogText, "COG: 0.0");
}

TEST_F(ChartViewTest, DeadReckonedPositionAtTheRecordTime)
{
    Load(doc, kMed);
    doc->showVectors = true;
    ASSERT_NE(doc->CurrentVectorRecord(), nullptr);
    // Steer due east at 6.25 kn; the record lies years in the past, so
    // nothing is drawn; moved 5 h into the future by the offset, the mark is
    // 31.25 nm east: 0.52 degrees of arc, (int)(24 * 0.52) = 12 px.
    doc->course = 90;
    doc->speed = 6.25;
    const wxImage before = Paint(view);
    EXPECT_TRUE(IsColour(before, kCx + 12, kCy + 4, kWhite)); // inside the ring
    EXPECT_TRUE(IsColour(before, kCx + 6, kCy, kBlue));
    const wxDateTime valid = doc->CurrentVectorRecord()->validTime;
    doc->utcOffset = valid - wxDateTime::Now() - wxTimeSpan::Hours(5) - wxTimeSpan::Seconds(30);
    const wxImage after = Paint(view);
    EXPECT_TRUE(IsColour(after, kCx + 12, kCy + 4, kDarkGreen));
    EXPECT_TRUE(IsColour(after, kCx + 12, kCy + 11, kWhite));
    EXPECT_TRUE(IsColour(after, kCx + 6, kCy, kDarkGreen));
    doc->utcOffset = wxTimeSpan();
}

TEST_F(ChartViewTest, ClippedPaintKeepsEveryPixelInsideTheClip)
{
    Load(doc, kMed);
    view->showTrack = true;
    doc->trackLat[0] = 36.5f;
    doc->trackLon[0] = -9.0f;
    doc->trackLat[1] = 36.5f;
    doc->trackLon[1] = -7.0f;
    doc->trackCount = 2;
    const wxImage full = Paint(view);
    const wxRect clip(kCx + 10, kCy - 40, 200, 150);
    const wxImage part = Paint(view, &clip);
    for (int y = clip.GetTop(); y <= clip.GetBottom(); ++y)
        for (int x = clip.GetLeft(); x <= clip.GetRight(); ++x)
            ASSERT_TRUE(full.GetRed(x, y) == part.GetRed(x, y) && full.GetGreen(x, y) == part.GetGreen(x, y) &&
                        full.GetBlue(x, y) == part.GetBlue(x, y))
                << x << "," << y;
}

TEST_F(ChartViewTest, RasterIsRebuiltForANewCentreAndScaledOncePerScale)
{
    Load(doc, kMed);
    doc->showColourMap = true;
    doc->showContours = false;
    doc->rebuildMap = true;
    const unsigned g0 = view->rasterGeneration;
    Paint(view);
    EXPECT_FALSE(doc->rebuildMap);
    EXPECT_EQ(view->rasterGeneration, g0 + 1);
    EXPECT_EQ(view->rasterCentreLat, 36.0f);
    const chart::RasterBlit blit = chart::RasterBlitLayout(view->scale);
    const void* scaled = view->ScaledRaster(blit).GetRefData();
    Paint(view);
    EXPECT_EQ(view->rasterGeneration, g0 + 1); // nothing to rebuild
    EXPECT_EQ(view->ScaledRaster(blit).GetRefData(), scaled);

    // The own position moves a degree: the raster follows the new centre.
    doc->ownLat = 37.2;
    Paint(view);
    EXPECT_EQ(view->rasterGeneration, g0 + 2);
    EXPECT_EQ(view->rasterCentreLat, 37.0f);
    doc->ownLat = 37.7; // the same whole-degree centre at scale 5
    Paint(view);
    EXPECT_EQ(view->rasterGeneration, g0 + 2);

    // Another scale makes another scaled copy, from the same raster.
    const wxBitmap& before = view->ScaledRaster(chart::RasterBlitLayout(view->scale));
    const void* beforeData = before.GetRefData();
    view->scale = 2.0f;
    Paint(view);
    EXPECT_EQ(view->rasterGeneration, g0 + 2);
    EXPECT_NE(view->ScaledRaster(chart::RasterBlitLayout(2.0f)).GetRefData(), beforeData);
    EXPECT_EQ(view->ScaledRaster(chart::RasterBlitLayout(2.0f)).GetWidth(), 1600);
    // Below 1 no raster is built or blitted.
    view->scale = 0.5f;
    doc->rebuildMap = true;
    Paint(view);
    EXPECT_EQ(view->rasterGeneration, g0 + 2);
    EXPECT_TRUE(doc->rebuildMap);
}

TEST_F(ChartViewTest, RepaintShowsEveryChangeOfWhatItDraws)
{
    // Repaints reuse what was drawn while nothing changed; each change below
    // must show on the next paint.
    Load(doc, kMed);
    doc->showVectors = false; // the probes lie where barbs would be drawn
    view->showTrack = true;
    doc->trackLat[0] = 36.5f;
    doc->trackLon[0] = -9.0f;
    doc->trackLat[1] = 36.5f;
    doc->trackLon[1] = -7.0f;
    doc->trackCount = 2;
    EXPECT_TRUE(IsColour(Paint(view), kCx + 25, kCy - 12, kMagenta));
    EXPECT_TRUE(IsColour(Paint(view), kCx + 25, kCy - 12, kMagenta));

    // The points moved in place, the count unchanged: half a degree north.
    doc->trackLat[0] = 37.0f;
    doc->trackLat[1] = 37.0f;
    wxImage img = Paint(view);
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 24, kMagenta));
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 12, kWhite));
    // The track switched off.
    view->showTrack = false;
    EXPECT_TRUE(IsColour(Paint(view), kCx + 25, kCy - 24, kWhite));
    // The own vessel a quarter degree north, within the same whole-degree
    // centre: its cross moves 6 px up.
    doc->ownLat = 36.25;
    img = Paint(view);
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy - 6, kBlue));
    EXPECT_TRUE(IsColour(img, kCx + 25, kCy, kGreen)); // the parallel 36 N again
    // A plotted line (dark green) 1 degree south along 8.5 W, 9 px east.
    doc->plotPoints[0].lat = 36;
    doc->plotPoints[0].lon = -8.5;
    doc->plotPoints[1].lat = 35;
    doc->plotPoints[1].lon = -8.5;
    doc->plotPointCount = 2;
    EXPECT_TRUE(IsColour(Paint(view), kCx + 9, kCy + 20, kDarkGreen));
    // The chart scale.
    view->scale = 2.5f; // parallels 240 px apart
    img = Paint(view);
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 240, kGreen));
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 120, kWhite));
    view->scale = 5.0f;
    doc->plotPointCount = 0;
}

TEST(ChartViewMaking, PensFontsAndSettings)
{
    WXTervaloApp& app = StartedApp();
    app.config->Write("AIS Active", "true"); // only the upper-case word counts
    app.config->Write("FTPACTIVE", "TRUE");
    app.config->Write("FTPID", "NONE");
    auto view = std::make_unique<WXTervaloView>();
    EXPECT_FALSE(view->aisActive);
    EXPECT_EQ(view->scale, 5.0f);
    EXPECT_TRUE(view->uploadActive);
    const wxString id = app.config->Read("FTPID", "");
    EXPECT_TRUE(id.EndsWith(".txt") && id.StartsWith(wxString::Format("%i", wxDateTime::Now().GetYear()))) << id;

    struct PenCase {
        const wxPen* pen;
        wxColour colour;
    } pens[] = {{view->darkGreenPen, wxColour(0, 50, 0)},   {view->bluePen, wxColour(0, 0, 255)},
                {view->redPen, wxColour(255, 0, 0)},        {view->magentaPen, wxColour(255, 0, 255)},
                {view->brownPen, wxColour(174, 87, 0)},     {view->greenPen, wxColour(0, 128, 0)}};
    for (const PenCase& c : pens) {
        EXPECT_EQ(c.pen->GetColour(), c.colour);
        EXPECT_EQ(c.pen->GetWidth(), 1);
        EXPECT_EQ(c.pen->GetStyle(), wxPENSTYLE_SOLID);
    }
    // The layout assumes texts 12 (soundings 10) pixels high; a 12-point
    // font on this desktop would be 19.
    wxBitmap bitmap(50, 50, 24);
    wxMemoryDC dc(bitmap);
    struct FontCase {
        const wxFont* font;
        int pixels;
    } fonts[] = {{&view->chartFont, 12}, {&view->labelFont, 12}, {&view->soundingFont, 10}};
    for (const FontCase& c : fonts) {
        dc.SetFont(*c.font);
        EXPECT_NEAR(dc.GetTextExtent("0123456789").GetHeight(), c.pixels, 1);
    }
    EXPECT_EQ(view->raster.GetWidth(), 1600);
    EXPECT_EQ(view->raster.GetHeight(), 1200);
    EXPECT_EQ(view->raster.GetRed(800, 600) + view->raster.GetGreen(0, 0) + view->raster.GetBlue(1599, 1199), 765);

    app.config->Write("AIS Active", "TRUE");
    view = std::make_unique<WXTervaloView>();
    EXPECT_TRUE(view->aisActive);
    EXPECT_EQ(view->scale, 0.5f);
    app.config->Write("AIS Active", "FALSE");
    app.config->Write("FTPACTIVE", "FALSE");
}

TEST_F(ChartViewTest, ZoomCommandsSetTheScaleAndTheirChecks)
{
    struct Case {
        int id;
        float scale;
    } cases[] = {{ID_ZOOM_1X, 75}, {ID_ZOOM_4X, 5}, {ID_ZOOM_7X, 0.2f}};
    const int ids[] = {ID_ZOOM_1X, ID_ZOOM_2X, ID_ZOOM_3X, ID_ZOOM_4X, ID_ZOOM_5X, ID_ZOOM_6X, ID_ZOOM_7X};
    for (const Case& c : cases) {
        wxCommandEvent command(wxEVT_MENU, c.id);
        EXPECT_TRUE(view->ProcessEvent(command));
        EXPECT_EQ(view->scale, c.scale);
        for (int id : ids) {
            wxUpdateUIEvent update(id);
            view->ProcessEvent(update);
            EXPECT_EQ(update.GetChecked(), id == c.id) << c.id << " " << id;
        }
    }
    view->scale = 0.02f;
    wxCommandEvent in(wxEVT_MENU, ID_ZOOM_IN);
    view->ProcessEvent(in);
    EXPECT_NEAR(view->scale, 0.0153846, 1e-6);
    view->ProcessEvent(in);
    view->ProcessEvent(in);
    EXPECT_NEAR(view->scale, 0.0118343, 1e-6);
    view->scale = 5.0f;
}

TEST_F(ChartViewTest, ClosedWindowLeavesTheViewSafe)
{
    // A second window whose canvas goes away while its view is still updated
    // and ticked, as when a window closes mid-tick.
    doc->showKey = true;
    MyCanvas* canvas = view->canvas;
    ASSERT_NE(canvas, nullptr);
    delete canvas;
    EXPECT_EQ(view->canvas, nullptr);
    view->OnUpdate(nullptr);
    wxUpdateUIEvent tick(ID_VIEW_TICK);
    view->ProcessEvent(tick);
    Paint(view);
    guitest::RunPendingEvents();
}

TEST_F(ChartViewTest, DroppedFileOpensInItsWindow)
{
    WXTervaloView::dropDelayMs = 0;
    auto* files = new wxString[1]{kMed}; // the event deletes them
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, files);
    view->canvas->GetEventHandler()->ProcessEvent(drop);
    EXPECT_TRUE(doc->loaded);
    EXPECT_EQ(doc->gribFile, kMed);
    EXPECT_EQ(doc->ownLat, 36);
}

TEST_F(ChartViewTest, FileNamedOnTheCommandLineOpensInTheNewWindow)
{
    StartedApp().pendingFile = kMed;
    view->OnUpdate(nullptr);
    EXPECT_TRUE(StartedApp().pendingFile.empty());
    EXPECT_TRUE(doc->loaded);
    EXPECT_EQ(doc->gribFile, kMed);
}

} // namespace
