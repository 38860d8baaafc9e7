// Whole-chart pictures of real files against committed reference images.
// A change to how the chart is organised must leave every pixel as it was;
// a change of what it draws is made on purpose, with new references written
// by running this test with ISOVANE_WRITE_REFERENCES=1 (see the fixtures'
// README).
#include "../app/AppTestSupport.h"
#include "ChartView.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <ctime>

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

wxString ReferencePath(const Scene& scene)
{
    return wxString(ISOVANE_FIXTURES_DIR "/chart/") + scene.name + ".png";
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
    WXTervaloDoc* doc = NewChart();
    ASSERT_NE(doc, nullptr);
    WXTervaloView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);

    ASSERT_TRUE(doc->OpenGrib(wxString(ISOVANE_SHARED_DATA_DIR "/grib/") + scene.gribFile));
    // Nothing that depends on the clock or the working folder.
    doc->speed = 0;
    doc->course = 0;
    doc->trackCount = 0;
    doc->showVectors = doc->showColourMap = doc->showContours = true;
    doc->currentRecord = scene.record;
    doc->rebuildMap = true;
    view->scale = scene.scale;

    const wxImage painted = Paint(view);
    const wxString path = ReferencePath(scene);
    if (wxGetenv("ISOVANE_WRITE_REFERENCES")) {
        ASSERT_TRUE(painted.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    } else {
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
        EXPECT_EQ(differing, 0) << "first differing pixel (" << firstX << "," << firstY << ")";
    }
    CloseChart(doc);
}

INSTANTIATE_TEST_SUITE_P(Files, ChartReferenceTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
