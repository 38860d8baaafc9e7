// Whole-chart pictures of real files against committed reference images.
// A change to how the chart is organised must leave every pixel as it was;
// a change of what it draws is made on purpose, with new references written
// by running this test with ISOVANE_WRITE_REFERENCES=1 (see the fixtures'
// README).
#include "../app/AppTestSupport.h"
#include "../nav/AisTargets.h"
#include "ChartView.h"
#include "TextSprites.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>

using namespace apptest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Scene {
    const char* name;     // reference file tests/fixtures/chart/<name>.png
    const char* gribFile; // under the shared data folder
    int record;           // record shown
    float scale;
};

const Scene kScenes[] = {
    {"reference_mediterranean_s5", "gfs_0p5_mediterranean_8param.grb", 0, 5.0f},
    {"reference_mediterranean_s2_step3", "gfs_0p5_mediterranean_8param.grb", 3, 2.0f},
    {"reference_north_sea_s1", "wam_waves_north_sea_bitmap.grb", 0, 1.0f},
};

wxImage Paint(WXTervaloView* view)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH); // the sheet must cover it
        dc.Clear();
        view->OnDraw(&dc);
    }
    return bitmap.ConvertToImage();
}

wxString ReferencePath(const char* name)
{
    return wxString(ISOVANE_FIXTURES_DIR "/chart/") + name + ".png";
}

// Compares a painted chart with its reference, or writes the reference when
// ISOVANE_WRITE_REFERENCES is set.
void ExpectReference(const wxImage& painted, const char* name)
{
    const wxString path = ReferencePath(name);
    if (wxGetenv("ISOVANE_WRITE_REFERENCES")) {
        ASSERT_TRUE(painted.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
        return;
    }
    wxImage reference;
    ASSERT_TRUE(reference.LoadFile(path, wxBITMAP_TYPE_PNG)) << path;
    ASSERT_EQ(reference.GetSize(), painted.GetSize());
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (reference.GetRed(x, y) != painted.GetRed(x, y) ||
                reference.GetGreen(x, y) != painted.GetGreen(x, y) ||
                reference.GetBlue(x, y) != painted.GetBlue(x, y)) {
                if (differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
    EXPECT_EQ(differing, 0) << name << ": first differing pixel (" << firstX << "," << firstY
                            << ")";
}

// Opens a file into a new chart and shows it as the references do: nothing
// that depends on the clock or the working folder.
WXTervaloDoc* ReferenceChart(const char* gribFile, int record, float scale)
{
    WXTervaloDoc* doc = NewChart();
    if (!doc)
        return nullptr;
    EXPECT_TRUE(doc->OpenGrib(wxString(ISOVANE_SHARED_DATA_DIR "/grib/") + gribFile));
    doc->speed = 0;
    doc->course = 0;
    doc->trackCount = 0;
    doc->showVectors = doc->showColourMap = doc->showContours = true;
    doc->currentRecord = record;
    doc->rebuildMap = true;
    ViewOf(doc)->scale = scale;
    return doc;
}

class ChartReferenceTest : public ::testing::TestWithParam<Scene> {
protected:
    static void SetUpTestSuite()
    {
        // Record labels are local times: the references are drawn in UTC.
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_P(ChartReferenceTest, PaintsThePixelsOfItsReference)
{
    const Scene& scene = GetParam();
    StartedApp();
    WXTervaloDoc* doc = ReferenceChart(scene.gribFile, scene.record, scene.scale);
    ASSERT_NE(doc, nullptr);
    ExpectReference(Paint(ViewOf(doc)), scene.name);
    CloseChart(doc);
}

INSTANTIATE_TEST_SUITE_P(Files, ChartReferenceTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------- AIS targets

// A target of the table as the test sets it: position in degrees, heard
// ageSeconds before the paint.
struct AisTarget {
    int mmsi;
    const char* name;
    double lat, lon;
    int sog, cog; // 1/10 knot, 1/10 degree
    // At least half a minute short of the next whole minute, so that the
    // target keeps its age in minutes through a slow test.
    int ageSeconds;
};

// Within a few degrees of the Mediterranean chart's centre (36 N 9 W): ships in
// the three pens, a still vessel, a base station, a target known by its MMSI
// only, one heard 3 minutes ago (label only) and one too old to show.
const std::vector<AisTarget> kTargets = {
    {232008128, "FAST", 38.0, -5.0, 133, 450, 5},
    {477553000, "STILL", 33.0, -14.0, 0, 0, 5},
    {366793760, "", 40.0, -15.0, 75, 2842, 5},
    {2470001, "Base Station", 31.0, -4.0, 0, 0, 5},
    {244740981, "SLOW", 39.0, -2.0, 30, 1800, 5},
    {219000123, "EARLIER", 34.0, -3.0, 90, 900, 210},
    {211000999, "GONE", 32.0, -9.0, 120, 450, 690},
};
// The same table a cycle later: moved, turned, renamed, aged, one dropped and
// one new.
const std::vector<AisTarget> kTargetsLater = {
    {232008128, "FAST", 38.6, -4.2, 133, 400, 5},
    {477553000, "STILL", 33.0, -14.0, 0, 0, 5},
    {366793760, "NAMED LATER", 39.8, -14.5, 75, 2700, 5},
    {2470001, "Base Station", 31.0, -4.0, 0, 0, 210},
    {244740981, "SLOW", 38.7, -2.0, 120, 2000, 90},
    {314000777, "NEW", 41.0, -7.0, 45, 3500, 5},
};

void SetTargets(CAIS& ais, const std::vector<AisTarget>& targets)
{
    ais.ClearAIS();
    const wxDateTime now = wxDateTime::Now();
    for (size_t i = 0; i < targets.size(); ++i) {
        const AisTarget& t = targets[i];
        ais.targets[i] = MakeTarget(t.mmsi, t.name, static_cast<int>(t.lat * 600000),
                                    static_cast<int>(t.lon * 600000), t.sog, t.cog,
                                    now - wxTimeSpan::Seconds(t.ageSeconds));
    }
}

// The chart is kept from paint to paint; when only the AIS targets change,
// the repaint draws the targets over the kept chart below them. Each such
// repaint must be the picture a whole new paint of the same state gives:
// the reference (written by painting everything in one pass), and a new view
// of the same document painted from nothing.
TEST(ChartReferenceAis, RepaintAfterAnAisOnlyChangeIsTheWholePicture)
{
    setenv("TZ", "UTC", 1);
    tzset();
    StartedApp();
    WXTervaloDoc* doc = ReferenceChart("gfs_0p5_mediterranean_8param.grb", 0, 5.0f);
    ASSERT_NE(doc, nullptr);
    WXTervaloView* view = ViewOf(doc);
    view->aisActive = true;
    SetTargets(view->aisReceiver, kTargets);
    Paint(view);
    ASSERT_TRUE(view->paintTimes.chartDrawn);

    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* reference;
    } changes[] = {
        {"targets moved, turned, renamed, aged, one dropped, one new",
         [&] { SetTargets(view->aisReceiver, kTargetsLater); }, "reference_mediterranean_s5_ais"},
        {"table cleared", [&] { view->aisReceiver.ClearAIS(); }, "reference_mediterranean_s5"},
        {"targets back", [&] { SetTargets(view->aisReceiver, kTargetsLater); },
         "reference_mediterranean_s5_ais"},
        {"AIS switched off", [&] { view->aisActive = false; }, "reference_mediterranean_s5"},
        {"AIS switched on", [&] { view->aisActive = true; }, "reference_mediterranean_s5_ais"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        const wxImage repainted = Paint(view);
        EXPECT_FALSE(view->paintTimes.chartDrawn); // only the targets were drawn

        auto fresh = std::make_unique<WXTervaloView>();
        fresh->SetDocument(doc);
        fresh->scale = view->scale;
        fresh->aisActive = view->aisActive;
        for (int i = 0; i < CAIS::kTargets; ++i)
            fresh->aisReceiver.targets[i] = view->aisReceiver.targets[i];
        doc->rebuildMap = true; // the new view samples its own raster
        const wxImage whole = Paint(fresh.get());
        doc->RemoveView(fresh.get());
        fresh->SetDocument(nullptr);
        ExpectReference(whole, c.reference);
        EXPECT_EQ(std::memcmp(repainted.GetData(), whole.GetData(), kWidth * kHeight * 3), 0);
    }
    CloseChart(doc);
}

// Texts copied from sprites must give the pixels the texts themselves give,
// over any background and over each other, in whatever font and colour each
// is drawn; a text on a solid background is drawn as it is.
TEST(TextSprites, CopiesGiveThePixelsOfTheTexts)
{
    StartedApp();
    const wxFont chartFont(wxSize(0, 12), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                           wxFONTWEIGHT_NORMAL);
    const wxFont smallFont(wxSize(0, 10), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL,
                           wxFONTWEIGHT_NORMAL);
    const wxFont boldFont(wxSize(0, 16), wxFONTFAMILY_SWISS, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD);
    struct Text {
        const char* text;
        const wxFont* font;
        wxColour colour;
        int x, y;
        bool solid; // drawn on a solid background
    } texts[] = {
        {"232008128", &chartFont, *wxBLACK, 10, 10, false},
        {"FAST", &chartFont, *wxBLACK, 30, 14, false}, // over the one before
        {"gjpqy_|", &chartFont, *wxBLACK, 50, 40, false},
        {"FAST", &smallFont, *wxBLACK, 60, 44, false}, // the same text, another font
        {"FAST", &chartFont, *wxRED, 70, 70, false},   // ... another colour
        {"Ärø Ñ", &boldFont, wxColour(0, 0, 255), 90, 80, false},
        {"WWW fff", &boldFont, *wxBLACK, 100, 86, false},
        {"Base Station", &chartFont, *wxBLACK, -20, 150, false}, // partly outside
        {"FAST", &chartFont, *wxBLACK, 200, 190, false},         // cut at the bottom
        {"SOLID", &chartFont, *wxBLACK, 120, 120, true},
        {"232008128", &chartFont, *wxBLACK, 12, 11, false}, // drawn again, a pixel on
    };
    constexpr int w = 260, h = 200;
    auto draw = [&](chart::TextSprites* sprites) {
        wxBitmap bitmap(w, h, 24);
        {
            wxMemoryDC dc(bitmap);
            // Stripes of many colours, so every blend of a glyph's edge shows.
            for (int y = 0; y < h; y += 3) {
                dc.SetPen(wxPen(wxColour(y * 7 % 256, y * 13 % 256, 255 - y % 256), 3));
                dc.DrawLine(0, y, w, y + 40);
            }
            for (const Text& t : texts) {
                dc.SetFont(*t.font);
                dc.SetTextForeground(t.colour);
                dc.SetBackgroundMode(t.solid ? wxBRUSHSTYLE_SOLID : wxBRUSHSTYLE_TRANSPARENT);
                dc.SetTextBackground(*wxYELLOW);
                if (sprites)
                    sprites->Draw(dc, wxString::FromUTF8(t.text), t.x, t.y);
                else
                    dc.DrawText(wxString::FromUTF8(t.text), t.x, t.y);
            }
        }
        return bitmap.ConvertToImage();
    };
    const wxImage direct = draw(nullptr);
    chart::TextSprites sprites;
    for (int round = 0; round < 2; ++round) { // made, then copied from the store
        SCOPED_TRACE(round);
        const wxImage copied = draw(&sprites);
        int differing = 0;
        for (int i = 0; i < w * h * 3; ++i)
            differing += direct.GetData()[i] != copied.GetData()[i];
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
