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
#include "HeaderPainter.h"
#include "../grib/OracleFiles.h"

#include <gtest/gtest.h>

#include <wx/socket.h>

#include <set>

#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/toolbar.h>
#include <wx/image.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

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
    return ::testing::AssertionFailure()
           << "pixel (" << x << "," << y << ") is (" << r << "," << g << "," << b << "), expected ("
           << c.r << "," << c.g << "," << c.b << ")";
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

// The pixels of the view's stored raster.
wxImage RasterImage(const WXTervaloView* view) { return view->raster.ConvertToImage(); }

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

// A two-point track eastwards, half a degree north of the Mediterranean
// file's chart centre (36 N 9 W), from 9 W to 7 W.
void SetEastwardTrack(WXTervaloDoc* doc)
{
    doc->trackLat[0] = 36.5f;
    doc->trackLon[0] = -9.0f;
    doc->trackLat[1] = 36.5f;
    doc->trackLon[1] = -7.0f;
    doc->trackCount = 2;
}

// Loads a file as the open command does.
void Load(WXTervaloDoc* doc, const wxString& path)
{
    ASSERT_TRUE(doc->OpenGrib(path)) << path;
    ASSERT_TRUE(doc->loaded);
}

class ChartViewTest : public ChartWindowTest {
protected:
    void TearDown() override
    {
        ChartWindowTest::TearDown();
        ExpectNoDialogAsked();
    }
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
    EXPECT_TRUE(IsColour(img, 790, 590, kWhite));            // the sheet covers the window
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 120, kGreen)); // parallel 5 S
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy - 120, kGreen)); // parallel 5 N
    EXPECT_TRUE(IsColour(img, kCx + 120, kCy + 60, kGreen)); // meridian 5 E
    EXPECT_TRUE(IsColour(img, kCx - 240, kCy + 60, kGreen)); // meridian 10 W
    EXPECT_TRUE(IsColour(img, kCx + 60, kCy + 60, kWhite));  // between them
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
    SetEastwardTrack(doc);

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

    // The record label is the document's label of the current record, as
    // the record box lists them: the vector labels, then the scalar labels
    // past them. The box itself is not read.
    wxComboBox* combo = wxDynamicCast(FrameOf(doc)->FindWindow(ID_GRIB_COMBO), wxComboBox);
    ASSERT_NE(combo, nullptr);
    combo->Clear();
    ASSERT_GE(doc->vectorLabelCount, 1);
    ASSERT_GE(doc->bitmapLabelCount, 2);
    doc->vectorLabels[0] = "label %s %n"; // a user text is never a format
    doc->currentRecord = 0;
    EXPECT_EQ(chart::HeaderPainter::RecordLabel(*doc), "label %s %n");
    EXPECT_GT(InkIn(Paint(view), kRecordLabel), 20);
    doc->vectorLabelCount = 1;
    doc->currentRecord = 1; // past the vector labels: the scalar label
    EXPECT_EQ(chart::HeaderPainter::RecordLabel(*doc), doc->bitmapLabels[1]);
    EXPECT_GT(InkIn(Paint(view), kRecordLabel), 20);
    doc->bitmapLabelCount = 1; // past both lists: no text, no assert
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
    SetEastwardTrack(doc);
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

// A file of pressure, temperature and cloud: each record's map follows its
// own kind, not the kind of the last scalar field in the file.
TEST_F(ChartViewTest, MapKindFollowsTheRecordShown)
{
    Load(doc, kMed);
    ASSERT_TRUE(doc->gribFields.hasTemperature); // the file's last scalar field
    std::set<int> seen;
    for (doc->currentRecord = 0; doc->currentRecord < doc->bitmapLabelCount; ++doc->currentRecord) {
        const WaveData* record = doc->CurrentBitmapRecord();
        ASSERT_NE(record, nullptr);
        const int p = static_cast<int>(record->parameter);
        seen.insert(p);
        const chart::MapParams params = WXTervaloView::MapParamsOf(doc);
        EXPECT_EQ(params.flags.hasPressure, p == 2) << p;
        EXPECT_EQ(params.flags.hasTemperature, p == 11) << p;
        EXPECT_EQ(params.flags.hasCloud, p == 71) << p;
        EXPECT_EQ(params.flags.hasPrecipWaves, p == 61) << p;
    }
    EXPECT_EQ(1u, seen.count(2));
    doc->currentRecord = 0;
}

TEST_F(ChartViewTest, DeadReckonedPositionAtTheRecordTime)
{
    Load(doc, kMed);
    doc->showVectors = true;
    doc->showColourMap = doc->showContours = false; // the probes read the white sheet
    ASSERT_NE(doc->CurrentVectorRecord(), nullptr);
    // Steer due east at 6.25 kn; the record lies years in the past, so
    // nothing is drawn; moved 5 h into the future, the mark is
    // 31.25 nm east: 0.52 degrees of arc, (int)(24 * 0.52) = 12 px.
    doc->course = 90;
    doc->speed = 6.25;
    const wxImage before = Paint(view);
    EXPECT_TRUE(IsColour(before, kCx + 12, kCy + 4, kWhite)); // inside the ring
    EXPECT_TRUE(IsColour(before, kCx + 6, kCy, kBlue));
    WaveData& record = doc->gribFields.vectorRecords[doc->CurrentVectorIndex()];
    const wxDateTime valid = record.validTime;
    record.validTime = wxDateTime::Now() + wxTimeSpan::Hours(5) + wxTimeSpan::Seconds(30);
    ++doc->loadCounter; // the drawn chart is kept per load
    const wxImage after = Paint(view);
    EXPECT_TRUE(IsColour(after, kCx + 12, kCy + 4, kDarkGreen));
    EXPECT_TRUE(IsColour(after, kCx + 12, kCy + 11, kWhite));
    EXPECT_TRUE(IsColour(after, kCx + 6, kCy, kDarkGreen));
    record.validTime = valid;
}

TEST_F(ChartViewTest, ClippedPaintKeepsEveryPixelInsideTheClip)
{
    Load(doc, kMed);
    view->showTrack = true;
    SetEastwardTrack(doc);
    const wxImage full = Paint(view);
    const wxRect clip(kCx + 10, kCy - 40, 200, 150);
    const wxImage part = Paint(view, &clip);
    for (int y = clip.GetTop(); y <= clip.GetBottom(); ++y)
        for (int x = clip.GetLeft(); x <= clip.GetRight(); ++x)
            ASSERT_TRUE(full.GetRed(x, y) == part.GetRed(x, y) &&
                        full.GetGreen(x, y) == part.GetGreen(x, y) &&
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
    doc->showVectors = false;                       // the probes lie where barbs would be drawn
    doc->showColourMap = doc->showContours = false; // ...and read the white sheet
    view->showTrack = true;
    SetEastwardTrack(doc);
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

// The chart a repaint keeps from the paint before must be what a new view
// paints of the changed document, whatever changed.
TEST_F(ChartViewTest, RepaintAfterEachChangeMatchesANewView)
{
    Load(doc, kMed);
    doc->showColourMap = doc->showContours = false; // a new view has no raster yet
    doc->showVectors = true;
    view->showTrack = true;
    SetEastwardTrack(doc);
    // The first two records lie 5 hours ahead: a dead-reckoned position to draw.
    for (int i = 0; i < 2; ++i)
        doc->gribFields.vectorRecords[doc->vectorRecordIndex[i]].validTime =
            wxDateTime::Now() + wxTimeSpan::Hours(5 + i) + wxTimeSpan::Seconds(30);
    doc->speed = 6.25;

    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"course", [&] { doc->course = 90; }},
        {"next record", [&] { doc->currentRecord = 1; }},
        {"record label", [&] { doc->vectorLabels[1] = "renamed"; }},
        {"own position within the centre", [&] { doc->ownLon = -8.6; }},
        {"track point", [&] { doc->trackLon[1] = -6.0f; }},
        {"plotted line",
         [&] {
             doc->plotPoints[0].lat = 36;
             doc->plotPoints[0].lon = -8.5;
             doc->plotPoints[1].lat = 35;
             doc->plotPoints[1].lon = -8.5;
             doc->plotPointCount = 2;
         }},
        {"barbs off", [&] { doc->showVectors = false; }},
        {"track off", [&] { view->showTrack = false; }},
        {"scale", [&] { view->scale = 2.5f; }},
    };
    for (const Change& c : changes) {
        Paint(view); // kept for the repaint
        c.apply();
        const wxImage repainted = Paint(view);
        auto fresh = std::make_unique<WXTervaloView>();
        fresh->SetDocument(doc);
        fresh->scale = view->scale;
        fresh->showTrack = view->showTrack;
        const wxImage expected = Paint(fresh.get());
        doc->RemoveView(fresh.get());
        fresh->SetDocument(nullptr);
        EXPECT_EQ(std::memcmp(repainted.GetData(), expected.GetData(), kWidth * kHeight * 3), 0)
            << c.what;
    }
    view->scale = 5.0f;
    doc->plotPointCount = 0;
}

// Two files of the same area and times, one of wind and one of currents: the
// chart of the second one shows its own arrows, not the barbs of the first
// kept from the paint before.
TEST_F(ChartViewTest, AnotherFileOfTheSameAreaAndTimesShowsItsOwnVectors)
{
    const wxString wind = ISOVANE_SHARED_DATA_DIR "/grib/gfs_wind_1deg_tasman_sea.grb";
    const wxString currents = ISOVANE_SHARED_DATA_DIR "/grib/derived_currents49_50_from_wind.grb";
    Load(doc, currents);
    ASSERT_TRUE(doc->gribFields.hasCurrent);
    const wxImage own = Paint(view);

    WXTervaloDoc* other = NewChart();
    ASSERT_NE(other, nullptr);
    WXTervaloView* otherView = ViewOf(other);
    Load(other, wind);
    const wxImage windChart = Paint(otherView);
    Load(other, currents);
    EXPECT_EQ(other->ownLat, doc->ownLat);
    EXPECT_EQ(other->ownLon, doc->ownLon);
    const wxImage after = Paint(otherView);
    CloseChart(other);

    ASSERT_NE(std::memcmp(own.GetData(), windChart.GetData(), kWidth * kHeight * 3), 0);
    EXPECT_EQ(std::memcmp(own.GetData(), after.GetData(), kWidth * kHeight * 3), 0);
}

TEST_F(ChartViewTest, WindAcross180AndGreenwichShowsInEitherLongitudeForm)
{
    // One area across 180 and one across Greenwich, each written in both
    // longitude forms, with the same wind and pressure at two steps: every
    // record, the first one shown on opening included, has its barbs and the
    // wind in the readout, and shows what the other form shows.
    const wxString dir = ISOVANE_FIXTURES_DIR "/grib/";
    const char* const forms[][2] = {
        {"wind_across180_170e_170w.grb", "wind_across180_170e_190e.grb"},
        {"wind_greenwich_350e_10e.grb", "wind_greenwich_10w_10e.grb"},
    };
    // The chart below the header texts, whose meridian labels may name the
    // centre 180 or -180.
    const wxRect chartPart(40, 60, kWidth - 80, kHeight - 100);
    // The readout 40 px east and 24 px north of the centre, off its meridian.
    const wxSize canvasSize = view->canvas->GetClientSize();
    const wxPoint cursor(canvasSize.x / 2 + 40, canvasSize.y / 2 - 24);
    for (const auto& area : forms) {
        std::vector<wxImage> shown[2];
        std::vector<wxString> readouts[2];
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(area[form]);
            Load(doc, dir + area[form]);
            ASSERT_EQ(doc->vectorLabelCount, 2);
            ASSERT_TRUE(doc->showVectors);
            doc->showColourMap = doc->showContours = false; // barbs on the white sheet
            for (int record = 0; record < 2; ++record) {
                SCOPED_TRACE(record);
                doc->currentRecord = record;
                const wxImage img = Paint(view);
                // Barb pens (blue, magenta, red) away from the own vessel.
                int barbInk = 0;
                for (int y = chartPart.GetTop(); y <= chartPart.GetBottom(); ++y)
                    for (int x = chartPart.GetLeft(); x <= chartPart.GetRight(); ++x) {
                        if (std::abs(x - kCx) <= 32 && std::abs(y - kCy) <= 32)
                            continue;
                        const int r = img.GetRed(x, y), g = img.GetGreen(x, y),
                                  b = img.GetBlue(x, y);
                        barbInk += g == 0 && (r == 255 || b == 255);
                    }
                EXPECT_GT(barbInk, 200);
                shown[form].push_back(img.GetSubImage(chartPart));

                wxMouseEvent motion(wxEVT_MOTION);
                view->OnMouseMove(0, cursor, motion);
                EXPECT_NE(view->readoutText.Find(" Kt "), wxNOT_FOUND) << view->readoutText;
                EXPECT_NE(view->readoutText.Find(" hPa "), wxNOT_FOUND) << view->readoutText;
                readouts[form].push_back(view->readoutText);
            }
        }
        SCOPED_TRACE(area[0]);
        ASSERT_EQ(shown[0].size(), shown[1].size());
        for (size_t record = 0; record < shown[0].size(); ++record) {
            const size_t bytes = static_cast<size_t>(chartPart.width) * chartPart.height * 3;
            EXPECT_EQ(std::memcmp(shown[0][record].GetData(), shown[1][record].GetData(), bytes), 0)
                << "record " << record;
            EXPECT_EQ(readouts[0][record], readouts[1][record]);
        }
        EXPECT_NE(readouts[0][0], readouts[0][1]); // the steps differ
    }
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
    EXPECT_TRUE(id.EndsWith(".txt") &&
                id.StartsWith(wxString::Format("%i", wxDateTime::Now().GetYear())))
        << id;

    struct PenCase {
        const wxPen* pen;
        wxColour colour;
    } pens[] = {{view->darkGreenPen, wxColour(0, 50, 0)}, {view->bluePen, wxColour(0, 0, 255)},
                {view->redPen, wxColour(255, 0, 0)},      {view->magentaPen, wxColour(255, 0, 255)},
                {view->brownPen, wxColour(174, 87, 0)},   {view->greenPen, wxColour(0, 128, 0)}};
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
    const wxImage raster = RasterImage(view.get());
    EXPECT_EQ(raster.GetWidth(), 1600);
    EXPECT_EQ(raster.GetHeight(), 1200);
    EXPECT_EQ(raster.GetRed(800, 600) + raster.GetGreen(0, 0) + raster.GetBlue(1599, 1199), 765);

    // With AIS on, the new view opens its receiver without waiting for the
    // server: here a feed on 127.0.0.1, which the tick's steps connect.
    wxIPV4address local;
    local.Hostname("127.0.0.1");
    local.Service(0);
    wxSocketServer feed(local);
    ASSERT_TRUE(feed.IsOk());
    feed.GetLocal(local);
    app.config->Write("AIS Active", "TRUE");
    app.config->Write("AIS Port", "TCP/IP");
    app.config->Write("AIS IP", "127.0.0.1");
    app.config->Write("AIS IPPort", wxString::Format("%u", local.Service()));
    view = std::make_unique<WXTervaloView>();
    EXPECT_TRUE(view->aisActive);
    EXPECT_EQ(view->scale, 0.5f);
    EXPECT_TRUE(view->aisReceiver.FeedDown());
    const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
    while (!view->aisReceiver.KeepFeedConnecting() && wxGetLocalTimeMillis() < deadline)
        wxMilliSleep(10);
    EXPECT_TRUE(view->aisReceiver.connected);
    view.reset();
    for (const char* key : {"AIS Port", "AIS IP", "AIS IPPort"})
        app.config->DeleteEntry(key);
    app.config->Write("AIS Active", "FALSE");
    app.config->Write("FTPACTIVE", "FALSE");
}

TEST_F(ChartViewTest, ZoomCommandsSetTheScaleAndTheirChecks)
{
    struct Case {
        int id;
        float scale;
    } cases[] = {{ID_ZOOM_1X, 75}, {ID_ZOOM_4X, 5}, {ID_ZOOM_7X, 0.2f}};
    const int ids[] = {ID_ZOOM_1X, ID_ZOOM_2X, ID_ZOOM_3X, ID_ZOOM_4X,
                       ID_ZOOM_5X, ID_ZOOM_6X, ID_ZOOM_7X};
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

TEST_F(ChartViewTest, ShowKeyCommandShowsAndHidesTheKey)
{
    // Through the window's menu, as a user chooses it, and through its
    // "Map Key" tool; the item is checked while the key is shown.
    ChartFrame* frame = FrameOf(doc);
    wxMenu* menu = nullptr;
    ASSERT_NE(frame->GetMenuBar()->FindItem(ID_SHOW_KEY, &menu), nullptr);
    auto checked = [&] {
        wxUpdateUIEvent update(ID_SHOW_KEY);
        update.SetEventObject(frame);
        frame->HandleWindowEvent(update);
        return update.GetSetChecked() && update.GetChecked();
    };
    EXPECT_FALSE(doc->showKey); // a new document
    EXPECT_FALSE(checked());
    for (bool shown : {true, false, true}) {
        menu->SendEvent(ID_SHOW_KEY);
        EXPECT_EQ(doc->showKey, shown);
        EXPECT_EQ(checked(), shown);
    }
    frame->GetToolBar()->OnLeftClick(ID_SHOW_KEY, false);
    EXPECT_FALSE(doc->showKey);
    EXPECT_FALSE(checked());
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

// ---------------------------------------------------------------- layers
namespace {

const wxString kWaves = ISOVANE_SHARED_DATA_DIR "/grib/wam_waves_north_sea_bitmap.grb";
const std::string kOracle = ISOVANE_SHARED_DATA_DIR "/grib/oracle/";

// The independent decoder's values of one message, in its order of points:
// row by row from the first grid point, as the record's data. (Its positions
// are not used: it takes the row step of the Mediterranean file's header at
// face value.)
std::vector<oracle::Point> OracleGrid(const std::string& file)
{
    const auto blocks = oracle::readValues(kOracle + file);
    return blocks.empty() ? std::vector<oracle::Point>() : blocks[0];
}

// Position of a node of a decoded record.
double NodeLat(const WaveData& w, int row) { return w.la1 + (w.la2 > w.la1 ? row : -row) * w.dj; }
double NodeLon(const WaveData& w, int col)
{
    return (w.lo1 > 180 ? w.lo1 - 360 : w.lo1) + col * w.di;
}

// Makes the label of the scalar record whose values are the oracle's current.
bool ShowRecordOf(WXTervaloDoc* doc, const std::vector<oracle::Point>& values)
{
    CWindComponent& f = doc->gribFields;
    for (int i = 0; i < doc->bitmapLabelCount; ++i) {
        const WaveData& w = f.bitmapRecords[doc->bitmapRecordIndex[i]];
        const int ni = w.ni;
        bool same = ni > 0 && static_cast<int>(values.size()) == ni * w.nj;
        for (size_t k = 0; same && k < values.size(); k += 7)
            same = values[k].missing ? std::fabs(w.data[k / ni][k % ni]) >= 1e29
                                     : std::fabs(w.data[k / ni][k % ni] - values[k].value) < 1e-6;
        if (same) {
            doc->currentRecord = i;
            doc->rebuildMap = true;
            return true;
        }
    }
    return false;
}

// Shows the first scalar record of a parameter, with the kind flags a file
// of that kind alone sets.
bool ShowScalar(WXTervaloDoc* doc, int parameter)
{
    CWindComponent& f = doc->gribFields;
    f.hasTemperature = f.hasPrecipWaves = f.hasCloud = f.hasOtherScalar = f.hasPressure = false;
    f.hasPressure = parameter == 2;
    for (int i = 0; i < doc->bitmapLabelCount; ++i) {
        if (f.bitmapRecords[doc->bitmapRecordIndex[i]].parameter == parameter) {
            doc->currentRecord = i;
            doc->rebuildMap = true;
            return true;
        }
    }
    return false;
}

// Whether a pixel is nearer to a colour than to white.
bool Inked(const wxImage& img, int x, int y, const wxColour& c)
{
    if (x < 0 || y < 0 || x >= img.GetWidth() || y >= img.GetHeight())
        return false;
    auto dist = [&](int r, int g, int b) {
        return std::abs(img.GetRed(x, y) - r) + std::abs(img.GetGreen(x, y) - g) +
               std::abs(img.GetBlue(x, y) - b);
    };
    return dist(c.Red(), c.Green(), c.Blue()) < dist(255, 255, 255);
}

bool InkedNear(const wxImage& img, int x, int y, const wxColour& c)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Inked(img, x + dx, y + dy, c))
                return true;
    return false;
}

TEST_F(ChartViewTest, ColourMapPixelIsThePaletteColourOfTheFieldValue)
{
    // Total cloud of the first time step (the decoder's message 1). The
    // raster pixel nearest a node lies on the node's row and at most half a
    // pixel (0.026 degrees, 5.2 % of the grid step) beside it, so its value
    // is the node's, moved at most 6 % of the way to a neighbour in the row.
    Load(doc, kMed);
    const auto cloud = OracleGrid("gfs_0p5_mediterranean_8param.grb.msg1.values.txt");
    ASSERT_EQ(cloud.size(), 85u * 47);
    ASSERT_TRUE(ShowRecordOf(doc, cloud));
    CWindComponent& f = doc->gribFields; // as a file of cloud alone sets them
    f.hasTemperature = f.hasPrecipWaves = f.hasOtherScalar = f.hasPressure = false;
    f.hasCloud = true;
    doc->showVectors = doc->showContours = false;
    doc->showColourMap = true;
    Paint(view);
    ASSERT_EQ(view->rasterCentreLat, 36.0f);
    ASSERT_EQ(view->rasterCentreLon, -9.0f);
    chart::Palette palette;
    chart::DrawPalette(palette);
    const wxImage raster = RasterImage(view);

    int checked = 0, coloured = 0;
    for (int row = 1; row < 46; ++row) {
        for (int col = 1; col < 84; ++col) {
            const double v = cloud[row * 85 + col].value;
            const double left = cloud[row * 85 + col - 1].value,
                         right = cloud[row * 85 + col + 1].value;
            const double e = 0.06 * std::max(std::fabs(v - left), std::fabs(v - right)) + 1e-6;
            const double lat = 48 - 0.5 * row, lon = -30 + 0.5 * col;
            // 24 px a degree of latitude, 120 cos(36 deg) / 5 of longitude,
            // the centre at (800, 600).
            const int x = 800 + static_cast<int>(
                                    std::lround((lon + 9) * 120 * std::cos(36 * M_PI / 180) / 5));
            const int y = 600 - static_cast<int>(std::lround((lat - 36) * 24));
            const double got = view->valueGrid[static_cast<size_t>(x) * 1200 + y];
            EXPECT_NEAR(got, v, e) << lat << " " << lon;
            // Some palette entry of the values within reach shows the pixel's
            // colour (cloud c is entry 60c; 0 and less is white).
            const int r = raster.GetRed(x, y), g = raster.GetGreen(x, y), b = raster.GetBlue(x, y);
            bool match = false;
            if (v - e <= 0)
                match = r == 255 && g == 255 && b == 255;
            for (int k = std::max(1, static_cast<int>(60 * (v - e)));
                 !match && k <= static_cast<int>(60 * (v + e)) && k < 20000; ++k)
                match = palette[k].r == r && palette[k].g == g && palette[k].b == b;
            EXPECT_TRUE(match) << lat << " " << lon << " value " << v << " colour " << r << "," << g
                               << "," << b;
            ++checked;
            coloured += v > 0;
        }
    }
    EXPECT_GT(checked, 3000);
    EXPECT_GT(coloured, 1000);
    // Outside the field the value is 0, which leaves cloud white.
    EXPECT_EQ(raster.GetRed(0, 0) + raster.GetGreen(0, 0) + raster.GetBlue(0, 0), 765);
}

TEST_F(ChartViewTest, BarbsStandAtTheThinnedNodesAndPointIntoTheWind)
{
    // The first 10 m wind at scale 5: a node is drawn when the row and the
    // column steps of 0.5 degrees each have summed to more than 0.5, i.e.
    // rows 1, 3, 5, ... and columns 0, 2, 4, ... (the column sum of the
    // skipped row 0 starts row 1 drawing at column 0).
    Load(doc, kMed);
    doc->showColourMap = doc->showContours = false;
    doc->showVectors = true;
    ASSERT_EQ(doc->gribFields.extraCount, 0);
    const int u = doc->CurrentVectorIndex();
    ASSERT_GE(u, 0);
    const auto uo = OracleGrid("gfs_0p5_mediterranean_8param.grb.u10_step0.values.txt");
    const auto vo = OracleGrid("gfs_0p5_mediterranean_8param.grb.v10_step0.values.txt");
    ASSERT_EQ(uo.size(), 85u * 47);
    ASSERT_EQ(vo.size(), 85u * 47);
    ASSERT_NEAR(doc->gribFields.vectorRecords[u].data[3][5], uo[3 * 85 + 5].value, 1e-3);
    const wxImage img = Paint(view);

    int picked = 0, dotted = 0, pointing = 0, downwind = 0, aimed = 0, skipped = 0, bare = 0;
    for (int row = 0; row < 47; ++row) {
        for (int col = 0; col < 85; ++col) {
            const double lat = 48 - 0.5 * row, lon = -30 + 0.5 * col;
            const wxPoint p =
                view->PosToXY(static_cast<float>(lat), static_cast<float>(lon)) + wxPoint(kCx, kCy);
            if (p.x < 20 || p.x > kWidth - 20 || p.y < 60 || p.y > kHeight - 20 ||
                (p.x > kCx - 20 && p.x < kCx + 20 && p.y > kCy - 20 && p.y < kCy + 20))
                continue; // off the window, under the header texts or the own vessel
            const bool drawn = row % 2 == 1 && col % 2 == 0;
            const double ku = uo[row * 85 + col].value;
            const double kv = vo[row * 85 + col].value;
            const double speed = std::hypot(ku, kv) * 3600 / 1852 + 2.4;
            const wxColour pen = speed > 30   ? wxColour(255, 0, 0)
                                 : speed > 20 ? wxColour(255, 0, 255)
                                              : wxColour(0, 0, 255);
            if (!drawn) {
                // No dot: the three pixels of its first row are not all in one pen.
                ++skipped;
                bool dot = false;
                for (const wxColour& c :
                     {wxColour(255, 0, 0), wxColour(255, 0, 255), wxColour(0, 0, 255)})
                    dot = dot || (IsColour(img, p.x, p.y, {c.Red(), c.Green(), c.Blue()}) &&
                                  IsColour(img, p.x - 1, p.y, {c.Red(), c.Green(), c.Blue()}) &&
                                  IsColour(img, p.x + 1, p.y, {c.Red(), c.Green(), c.Blue()}));
                bare += !dot;
                continue;
            }
            ++picked;
            dotted += IsColour(img, p.x, p.y, {pen.Red(), pen.Green(), pen.Blue()}) &&
                      IsColour(img, p.x - 1, p.y - 1, {pen.Red(), pen.Green(), pen.Blue()});
            if (speed <= 12 || speed > 50)
                continue;
            // The shaft runs v nautical miles (2v/3 px) towards where the
            // wind comes from; look 60 % along it and as far the other way.
            const double from = std::atan2(-ku, -kv);
            const double t = 0.6 * 2 * speed / 3;
            const double dx =
                t * std::sin(from) * std::cos(36 * M_PI / 180) / std::cos(lat * M_PI / 180);
            const double dy = -t * std::cos(from);
            const int ix = static_cast<int>(std::lround(dx)),
                      iy = static_cast<int>(std::lround(dy));
            ++aimed;
            pointing += InkedNear(img, p.x + ix, p.y + iy, pen);
            downwind += InkedNear(img, p.x - ix, p.y - iy, pen);
        }
    }
    EXPECT_GT(picked, 100);
    EXPECT_GT(aimed, 50);
    // Barbs drawn later may cross an earlier node; allow a few.
    EXPECT_GE(dotted, picked * 9 / 10) << dotted << " of " << picked;
    EXPECT_GE(pointing, aimed * 9 / 10) << pointing << " of " << aimed;
    // Downwind of a node lies only what the dense neighbours' feathers put
    // there; a barb drawn downwind would fill nearly all of these.
    EXPECT_LE(downwind, aimed / 3) << downwind << " of " << aimed;
    EXPECT_GE(bare, skipped * 9 / 10) << bare << " of " << skipped;
}

TEST_F(ChartViewTest, ContoursAreDrawnIntoTheRasterOncePerRebuild)
{
    Load(doc, kMed);
    ASSERT_TRUE(ShowScalar(doc, 2));
    doc->showColourMap = doc->showContours = true;
    doc->showVectors = false;
    Paint(view); // sets the centre and rebuilds
    view->DrawPressMap();
    const wxImage bare = RasterImage(view);
    EXPECT_FALSE(view->contoursDrawn);
    const unsigned generation = view->rasterGeneration;
    Paint(view);
    EXPECT_TRUE(view->contoursDrawn);
    const wxImage once = RasterImage(view);
    Paint(view);
    Paint(view);
    const size_t bytes = static_cast<size_t>(1600) * 1200 * 3;
    EXPECT_EQ(std::memcmp(once.GetData(), RasterImage(view).GetData(), bytes), 0)
        << "repaints changed the raster";
    EXPECT_EQ(view->rasterGeneration, generation + 1); // the contours, once
    // The isobars are there: pixels the map alone does not have.
    size_t changed = 0;
    for (size_t i = 0; i < bytes; ++i)
        changed += bare.GetData()[i] != once.GetData()[i];
    EXPECT_GT(changed, 3000u);
    // The next rebuild draws them afresh, the same.
    doc->rebuildMap = true;
    Paint(view);
    EXPECT_EQ(std::memcmp(once.GetData(), RasterImage(view).GetData(), bytes), 0);
}

// A temperature record (the step after the first record): around the field
// the map is white, as over masked points, where 0 K would paint it black and
// hide the black graticule labels and header texts. And contours stop at the
// field's edge instead of running every level along it.
TEST_F(ChartViewTest, OutsideTheFieldIsWhiteAndHasNoContours)
{
    Load(doc, kMed);
    doc->showVectors = doc->showContours = false;
    doc->showColourMap = true;
    wxCommandEvent next(wxEVT_MENU, ID_NEXT_RECORD);
    ASSERT_TRUE(doc->ProcessEvent(next));
    ASSERT_TRUE(WXTervaloView::MapParamsOf(doc).flags.hasTemperature);
    // At scale 10 the field (48 N..25 N, 30 W..12 E) lies within x 196..604,
    // y 156..432 of the window, and the raster covers the whole window.
    view->scale = 10.0f;
    const wxImage img = Paint(view);
    int dark = 0, white = 0;
    for (int y = 60; y < 140; ++y) // above the field, below the header texts
        for (int x = 60; x < kWidth; ++x) {
            const int sum = img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y);
            dark += sum < 100;
            white += sum == 765;
        }
    EXPECT_EQ(dark, 0);
    EXPECT_GT(white, 50000);                                 // all but the graticule lines
    EXPECT_FALSE(IsColour(img, kCx + 30, kCy + 30, kWhite)); // the field itself is coloured
    // The position text of the header, black on white.
    const wxRect header(kCx - 180, 15, 120, 14);
    EXPECT_GT(InkIn(img, header), 20);
    EXPECT_GT(header.GetWidth() * header.GetHeight() - InkIn(img, header), 600);

    // Isobars alone. A contour run along the field's edge would ink the band
    // just inside the edge all the way along; real isobars cross it here and
    // there. Nothing is drawn outside the edge.
    doc->showColourMap = false;
    doc->showContours = true;
    ASSERT_TRUE(ShowScalar(doc, 2));
    Paint(view);
    ASSERT_TRUE(view->contoursDrawn);
    const chart::RasterAxes axes =
        chart::RasterSampleAxes(view->rasterCentreLat, view->rasterCentreLon);
    const wxImage raster = RasterImage(view);
    auto inField = [&](int x, int y) {
        return axes.lat[y] <= 48 && axes.lat[y] >= 25 && axes.lon[x] >= -30 && axes.lon[x] <= 12;
    };
    auto ink = [&](int x, int y) {
        return raster.GetRed(x, y) + raster.GetGreen(x, y) + raster.GetBlue(x, y) < 765;
    };
    int edge = 0, edgeInked = 0, inkOutside = 0, inkInside = 0;
    for (int y = 0; y < chart::kRasterHeight; ++y)
        for (int x = 0; x < chart::kRasterWidth; ++x) {
            if (!inField(x, y)) {
                inkOutside += ink(x, y);
                continue;
            }
            inkInside += ink(x, y);
            // A field pixel beside one outside is on the edge; it counts as
            // inked when a pixel within 12 px inwards from it is.
            for (const wxPoint step :
                 {wxPoint(1, 0), wxPoint(-1, 0), wxPoint(0, 1), wxPoint(0, -1)}) {
                const int ox = x - step.x, oy = y - step.y;
                if (ox < 0 || oy < 0 || ox >= chart::kRasterWidth || oy >= chart::kRasterHeight ||
                    inField(ox, oy))
                    continue;
                ++edge;
                bool inked = false;
                for (int k = 0; k < 12 && !inked; ++k)
                    inked = ink(x + k * step.x, y + k * step.y);
                edgeInked += inked;
            }
        }
    EXPECT_GT(edge, 2000);
    EXPECT_LT(edgeInked, edge / 5) << edgeInked << " of " << edge << " edge pixels";
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(inkInside, 1000); // the isobars themselves
    view->scale = 5.0f;
}

TEST_F(ChartViewTest, SteppingThroughTheRecordsResamplesEachOne)
{
    Load(doc, kMed);
    doc->showVectors = false;
    ASSERT_GE(doc->bitmapLabelCount, 3);
    // Pixel (800, 600) samples the chart centre (36 N, 9 W): the node of row
    // 24, column 42, whose value comes through unchanged.
    for (int step = 0; step < 4; ++step) {
        const unsigned generation = view->rasterGeneration;
        Paint(view);
        EXPECT_EQ(view->rasterGeneration, generation + 1 + (doc->showContours ? 1 : 0)) << step;
        const WaveData* record = doc->CurrentBitmapRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(view->valueGrid[800 * 1200 + 600], record->data[24][42]) << step;
        wxCommandEvent next(wxEVT_MENU, ID_NEXT_RECORD);
        ASSERT_TRUE(doc->ProcessEvent(next));
        EXPECT_TRUE(doc->rebuildMap);
    }
    // The contour command lets the view resample at once.
    const unsigned generation = view->rasterGeneration;
    wxCommandEvent contours(wxEVT_MENU, ID_PLOT_CONTOUR);
    ASSERT_TRUE(doc->ProcessEvent(contours));
    EXPECT_EQ(view->rasterGeneration, generation + 1);
    EXPECT_FALSE(doc->rebuildMap);
    EXPECT_EQ(view->valueGrid[800 * 1200 + 600], doc->CurrentBitmapRecord()->data[24][42]);
}

TEST_F(ChartViewTest, KeyShowsThePaletteStripAndTheLabels)
{
    Load(doc, kMed);
    ASSERT_TRUE(ShowScalar(doc, 2));
    wxBitmap bitmap(200, 420, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLUE_BRUSH);
        dc.Clear();
        view->DrawKeyOn(&dc);
    }
    const wxImage img = bitmap.ConvertToImage();
    chart::Palette palette;
    chart::DrawPalette(palette);
    for (int y : {1, 100, 200, 300, 398}) {
        const chart::Rgb c = palette[50 * y];
        EXPECT_TRUE(IsColour(img, 25, y, {c.r, c.g, c.b})) << y;
    }
    EXPECT_TRUE(IsColour(img, 150, 200, {0, 0, 255})); // outside the key
    EXPECT_TRUE(IsColour(img, 135, 200, kWhite));      // the key's white ground
    // Pressure labels from "1032 hp" at the top; a height field has none there.
    EXPECT_GT(InkIn(img, wxRect(55, 0, 60, 10)), 10);
    EXPECT_GT(InkIn(img, wxRect(55, 380, 60, 10)), 10);
}

TEST_F(ChartViewTest, WaveHeightsLeaveLandBlankAndMaskedDirectionsAreDotsOnly)
{
    Load(doc, kWaves);
    ASSERT_TRUE(doc->gribFields.hasWaveDirection);
    ASSERT_TRUE(doc->gribFields.hasPrecipWaves);
    const auto heights = OracleGrid("wam_waves_north_sea_bitmap.grb.msg1.values.txt");
    ASSERT_EQ(heights.size(), 33u * 15);
    ASSERT_TRUE(ShowRecordOf(doc, heights));
    doc->showContours = false;
    doc->showColourMap = doc->showVectors = true;
    doc->ownLat = 60.5; // the whole field inside the window at scale 1
    doc->ownLon = 2.5;
    view->scale = 1.0f;
    const wxImage img = Paint(view);
    const wxImage raster = RasterImage(view);
    const WaveData* scalar = doc->CurrentBitmapRecord();
    const WaveData* directions = doc->CurrentVectorRecord();
    ASSERT_NE(scalar, nullptr);
    ASSERT_NE(directions, nullptr);
    ASSERT_EQ(directions->la1, scalar->la1);
    ASSERT_EQ(directions->lo1, scalar->lo1);
    auto missing = [&](int row, int col) {
        return row < 0 || col < 0 || row >= 15 || col >= 33 || heights[row * 33 + col].missing;
    };

    int land = 0, sea = 0, dotsOnly = 0, inland = 0;
    for (int row = 0; row < 15; ++row) {
        for (int col = 0; col < 33; ++col) {
            const double lat = NodeLat(*scalar, row), lon = NodeLon(*scalar, col);
            // The raster pixel nearest the node, at scale 5 around (60, 2).
            const int x = 800 + static_cast<int>(
                                    std::lround((lon - 2) * 120 * std::cos(60 * M_PI / 180) / 5));
            const int y = 600 - static_cast<int>(std::lround((lat - 60) * 24));
            const bool white = raster.GetRed(x, y) == 255 && raster.GetGreen(x, y) == 255 &&
                               raster.GetBlue(x, y) == 255;
            bool seaAround = true, landAround = true;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    seaAround = seaAround && !missing(row + dr, col + dc);
                    landAround = landAround && missing(row + dr, col + dc);
                }
            if (missing(row, col)) {
                EXPECT_TRUE(white) << lat << " " << lon;
                ++land;
            } else if (seaAround && heights[row * 33 + col].value > 0.5) {
                EXPECT_FALSE(white) << lat << " " << lon;
                ++sea;
            }
            // Inland nodes whose direction is masked too: the dot, and no
            // shaft anywhere 4 to 8 px around it.
            if (!landAround || std::fabs(directions->data[row][col]) < 1e29)
                continue;
            ++inland;
            const wxPoint p =
                view->PosToXY(static_cast<float>(lat), static_cast<float>(lon)) + wxPoint(kCx, kCy);
            bool shaft = false;
            for (int dy = -8; dy <= 8; ++dy)
                for (int dx = -8; dx <= 8; ++dx)
                    if (std::max(std::abs(dx), std::abs(dy)) >= 4)
                        shaft = shaft || Inked(img, p.x + dx, p.y + dy, wxColour(0, 0, 255));
            dotsOnly += IsColour(img, p.x, p.y, kBlue) && !shaft;
        }
    }
    EXPECT_GT(land, 20);
    EXPECT_GT(sea, 50);
    EXPECT_GT(inland, 3);
    EXPECT_EQ(dotsOnly, inland);
    view->scale = 5.0f;
}

} // namespace
