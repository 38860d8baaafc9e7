// The canvas of a shown chart window answering the mouse: the readout in the
// status bar, the measuring box and the stored line of a drag, recentring,
// boat details on a click and the popup menu. Mouse events go to the
// canvas's handler as the window system delivers them; one drag and the
// popup menu go through the X server (wxUIActionSimulator). Expected
// positions are worked out by hand from the chart scale: at scale 5 one
// degree of latitude is 24 pixels.
#include "../app/AppTestSupport.h"
#include "ChartCanvas.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "ColourMap.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "SeaDepth.h"
#include "SparseFile.h"
#include "TempFolder.h"
#include "../grib/OracleFiles.h"
#include "ChartPaint.h"

#include <gtest/gtest.h>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace apptest;

namespace {

class CanvasTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        canvas = view->canvas;
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(canvas->IsShownOnScreen());
        const wxSize size = canvas->GetClientSize();
        ASSERT_GT(size.x, 800);
        ASSERT_GT(size.y, 300);
        middle = wxPoint(size.x / 2, size.y / 2);
    }

    // Own position and scale, then a paint, which centres the chart there
    // and fills the status bar. The paint is waited for: on a loaded
    // machine the toolkit may put it off past the events run here.
    void ShowAt(double lat, double lon, float scale)
    {
        doc->ownLat = lat;
        doc->ownLon = lon;
        view->scale = scale;
        EventCounter paints(canvas, wxEVT_PAINT, wxID_ANY);
        canvas->Refresh();
        canvas->Update();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (paints.count == 0 && std::chrono::steady_clock::now() < end) {
            guitest::RunPendingEvents();
            if (paints.count == 0)
                wxMilliSleep(5);
        }
        ASSERT_GT(paints.count, 0) << "the canvas was not painted within 30 s";
    }

    // A mouse event at (dx, dy) from the canvas's middle, to the canvas.
    void Mouse(wxEventType type, int dx, int dy, bool leftHeld = false)
    {
        wxMouseEvent event(type);
        event.m_x = middle.x + dx;
        event.m_y = middle.y + dy;
        event.m_leftDown = leftHeld;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }
    // A press at (0, 0), a drag through (dx1, dy1) to (dx2, dy2), a release.
    void Drag(int dx1, int dy1, int dx2, int dy2)
    {
        Mouse(wxEVT_LEFT_DOWN, 0, 0, true);
        Mouse(wxEVT_MOTION, dx1, dy1, true);
        Mouse(wxEVT_MOTION, dx2, dy2, true);
        Mouse(wxEVT_LEFT_UP, dx2, dy2);
    }

    void Choose(int commandId)
    {
        wxCommandEvent event(wxEVT_MENU, commandId);
        FrameOf(doc)->ProcessWindowEvent(event);
    }

    wxString Status(int field) const { return FrameOf(doc)->GetStatusBar()->GetStatusText(field); }

    MyCanvas* canvas = nullptr;
    wxPoint middle;
};

TEST_F(CanvasTest, ReadoutOfThePositionUnderTheCursor)
{
    struct Case {
        double ownLat, ownLon;
        float scale;
        int dx, dy;
        const char* readout;
    } const cases[] = {
        // 120 px up is 5 degrees; 60 px right is 2.5 degrees at the equator.
        {0, 0, 5, 60, -120, "Lat:5  0.0 Lon 2 30.0  Elevation 0      "},
        // Minutes keep the sign of the position.
        {-33, 0, 5, 0, 12, "Lat:-33 -30.0 Lon 0  0.0  Elevation 0      "},
        // 390 px at 60 N and scale 75 is 487.5 degrees east of 170 E: two
        // turns of the globe back to 62.5 W.
        {60, 170, 75, 390, 0, "Lat:60  0.0 Lon -62 -30.0  Elevation 0      "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readout);
        ShowAt(c.ownLat, c.ownLon, c.scale);
        // The paint put the view's texts into the other fields.
        EXPECT_EQ(Status(1), "NO GRIB LOADED");
        EXPECT_EQ(Status(2), view->sogText);
        EXPECT_EQ(Status(3), "COG: 0.0");
        Mouse(wxEVT_MOTION, c.dx, c.dy);
        EXPECT_EQ(Status(0), c.readout);
        EXPECT_EQ(view->readoutText, c.readout);
    }
}

TEST_F(CanvasTest, ReadoutElevationComesFromTheProgramsGrids)
{
    // One cell in each grid under 5 N 2.5 E: the 5-minute grid's row
    // 1080 - 12 * 5, column 12 * 2.5 (int32 big-endian); the 2-minute
    // grid's row 2700 - 30 * 5, column 30 * 2.5 + 5400 (int16 little-endian).
    TempFolder folder("isovane-canvas-grids");
    const std::int64_t fiveCell = (1020LL * 4320 + 30) * 4;
    const std::int64_t twoCell = (2550LL * 10800 + 5475) * 2;
    ASSERT_TRUE(WriteSparseFile(folder.File("tbase.int"), 4320LL * 2160 * 4,
                                {{fiveCell, {0x00, 0x00, 0x04, 0xD2}}})); // 1234
    ASSERT_TRUE(WriteSparseFile(folder.File("ETOPO2.dos.bin"), 10800LL * 5400 * 2,
                                {{twoCell, {0x2E, 0xFB}}})); // -1234
    CSeaDepth five;
    CSeaDepth2 two;
    five.Init(folder.Slash(), "/nonexistent-system-folder/");
    two.Init(folder.Slash(), "/nonexistent-system-folder/");
    ASSERT_TRUE(five.open && two.open);

    WXTervaloApp& app = StartedApp();
    struct Restore {
        WXTervaloApp& app;
        CSeaDepth* five = app.seaDepth;
        CSeaDepth2* two = app.seaDepth2;
        ~Restore()
        {
            app.seaDepth = five;
            app.seaDepth2 = two;
        }
    } restore{app};

    ShowAt(0, 0, 5);
    app.seaDepth = &five;
    app.seaDepth2 = nullptr;
    Mouse(wxEVT_MOTION, 60, -120);
    EXPECT_EQ(Status(0), "Lat:5  0.0 Lon 2 30.0  Elevation 1234      ");
    // The finer grid first.
    app.seaDepth2 = &two;
    Mouse(wxEVT_MOTION, 60, -120);
    EXPECT_EQ(Status(0), "Lat:5  0.0 Lon 2 30.0  Elevation -1234      ");
}

// The values of the Mediterranean file's total cloud at its first step, as
// the independent decoder lists them, row by row from 48 N 30 W in steps of
// half a degree (85 columns).
TEST_F(CanvasTest, ReadoutShowsTheFieldValueUnderTheCursor)
{
    ASSERT_TRUE(doc->OpenGrib(ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb"));
    const auto blocks = oracle::readValues(std::string(ISOVANE_SHARED_DATA_DIR) +
                                           "/grib/oracle/gfs_0p5_mediterranean_8param.grb"
                                           ".msg1.values.txt");
    ASSERT_FALSE(blocks.empty());
    const std::vector<oracle::Point>& cloud = blocks[0];
    constexpr int kColumns = 85;
    ASSERT_EQ(cloud.size(), static_cast<size_t>(kColumns * 47));

    // A node whose neighbours all hold its value: whatever node the look-up
    // takes near it, the readout shows that value.
    auto value = [&](int row, int col) { return cloud[row * kColumns + col].value; };
    int nodeRow = -1, nodeCol = -1;
    for (int row = 2; row < 45 && nodeRow < 0; ++row)
        for (int col = 2; col < kColumns - 2 && nodeRow < 0; ++col) {
            bool even = value(row, col) > 50;
            for (int r = row - 1; r <= row + 1; ++r)
                for (int k = col - 1; k <= col + 1; ++k)
                    even = even && value(r, k) == value(row, col);
            if (even) {
                nodeRow = row;
                nodeCol = col;
            }
        }
    ASSERT_GE(nodeRow, 0);
    const double lat = 48 - 0.5 * nodeRow;
    const double lon = -30 + 0.5 * nodeCol;

    // Only the cloud record of the first step and the cloud kind, no barbs.
    CWindComponent& f = doc->gribFields;
    doc->currentRecord = -1;
    for (int i = 0; i < doc->bitmapLabelCount && doc->currentRecord < 0; ++i) {
        const WaveData& w = f.bitmapRecords[doc->bitmapRecordIndex[i]];
        if (w.parameter == 71 && w.data[nodeRow][nodeCol] == value(nodeRow, nodeCol) &&
            w.data[0][0] == value(0, 0) && w.data[46][84] == value(46, 84))
            doc->currentRecord = i;
    }
    ASSERT_GE(doc->currentRecord, 0);
    f.hasPressure = f.hasTemperature = f.hasPrecipWaves = f.hasOtherScalar = false;
    f.hasCloud = true;
    doc->showVectors = false;

    // Centred on whole degrees; the node lies a whole number of 12 px rows
    // and within half a pixel column of the cursor.
    ShowAt(std::trunc(lat), std::trunc(lon), 5);
    const int dy = static_cast<int>(std::lround((std::trunc(lat) - lat) * 24));
    const int dx = static_cast<int>(
        std::lround((lon - std::trunc(lon)) * 24 * std::cos(0.0174533 * std::trunc(lat))));
    Mouse(wxEVT_MOTION, dx, dy);

    const wxString expected = wxString::Format("Cloud %2.2f %% ", value(nodeRow, nodeCol));
    EXPECT_EQ(view->fieldText, expected);
    EXPECT_TRUE(Status(0).EndsWith("Elevation 0      " + expected)) << Status(0);
}

// The Mediterranean file holds pressure, temperature, cloud and
// precipitation: each record on the chart reads out by its own kind, in the
// units of its own key, whatever else the file holds.
TEST_F(CanvasTest, ReadoutWordsEachRecordByItsOwnKind)
{
    ASSERT_TRUE(doc->OpenGrib(ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb"));
    struct Kind {
        double parameter;
        const char* label;
        const char* unit;
        const char* keyUnit; // the end of the key's labels
        double lo, hi;       // what the Mediterranean's values can be
    } const kinds[] = {
        {2, "Sfc ", " hPa ", " hp", 950, 1060},
        {11, "Temp ", " Deg C ", " C", -60, 50},
        {71, "Cloud ", " % ", " %", 0, 100},
        {61, "Precip ", " kg/m2", " kg/m2", 0, 500},
    };
    // The middle of the file's area, well inside its grid.
    ShowAt(36, -9, 5);
    std::vector<double> seen;
    for (int i = 0; i < doc->bitmapLabelCount; ++i) {
        doc->currentRecord = i;
        const WaveData* record = doc->CurrentBitmapRecord();
        ASSERT_NE(record, nullptr) << i;
        const Kind* kind = nullptr;
        for (const Kind& k : kinds)
            if (k.parameter == record->parameter)
                kind = &k;
        ASSERT_NE(kind, nullptr) << "record " << i << " of parameter " << record->parameter;
        SCOPED_TRACE(testing::Message() << "record " << i << " parameter " << kind->parameter);
        if (std::find(seen.begin(), seen.end(), kind->parameter) == seen.end())
            seen.push_back(kind->parameter);

        Mouse(wxEVT_MOTION, 0, 0);
        const wxString part = view->fieldText;
        EXPECT_TRUE(Status(0).EndsWith(part)) << Status(0);
        wxString number;
        ASSERT_TRUE(part.StartsWith(kind->label, &number)) << part;
        ASSERT_TRUE(number.EndsWith(kind->unit, &number)) << part;
        double value = 0;
        ASSERT_TRUE(number.ToCDouble(&value)) << part;
        EXPECT_GE(value, kind->lo) << part;
        EXPECT_LE(value, kind->hi) << part;

        const chart::MapParams params = WXTervaloView::MapParamsOf(doc);
        const auto key = chart::KeyLabels(params.flags, view->heightMap, params.valueMin,
                                          params.valueMax, record->parameter);
        ASSERT_FALSE(key.empty());
        EXPECT_TRUE(wxString(key.back().text).EndsWith(kind->keyUnit)) << key.back().text;
    }
    EXPECT_EQ(seen.size(), std::size(kinds));
}

const char* const kWaves = ISOVANE_SHARED_DATA_DIR "/grib/wam_waves_north_sea_bitmap.grb";
const char* const kTasmanWind = ISOVANE_SHARED_DATA_DIR "/grib/gfs_wind_1deg_tasman_sea.grb";

// A node's position in a field, longitudes within -180..180.
wxRealPoint NodePosition(const WaveData& w, int row, int col)
{
    double lon = w.lo1 + col * w.di;
    if (lon > 180)
        lon -= 360;
    return {lon, w.la1 + (w.la2 > w.la1 ? row : -row) * w.dj};
}

// Where a field has no value the readout says so by its words with no
// number: outside the grid of the record on the chart, and on land in a
// wave field, where it showed a calm sea.
TEST_F(CanvasTest, ReadoutShowsNoValueOutsideTheFieldAndOnLand)
{
    ASSERT_TRUE(doc->OpenGrib(kWaves));
    const WaveData* heights = doc->CurrentBitmapRecord();
    ASSERT_NE(heights, nullptr);
    ASSERT_EQ(heights->parameter, 100);

    // The cursor over a node whose neighbours are all land, or all sea.
    const auto overNode = [&](bool land) {
        for (int row = 1; row + 1 < heights->RowCount(); ++row)
            for (int col = 1; col + 1 < heights->ColumnCount(); ++col) {
                bool even = true;
                for (int r = row - 1; r <= row + 1; ++r)
                    for (int c = col - 1; c <= col + 1; ++c)
                        even = even && IsMaskedValue(heights->data[r][c]) == land;
                if (!even)
                    continue;
                const wxRealPoint node = NodePosition(*heights, row, col);
                const double lat = std::trunc(node.y), lon = std::trunc(node.x);
                ShowAt(lat, lon, 5);
                Mouse(
                    wxEVT_MOTION,
                    static_cast<int>(std::lround((node.x - lon) * 24 * std::cos(0.0174533 * lat))),
                    static_cast<int>(std::lround((lat - node.y) * 24)));
                return true;
            }
        return false;
    };
    ASSERT_TRUE(overNode(false));
    EXPECT_TRUE(view->fieldText.StartsWith("Wave ht ")) << view->fieldText;
    EXPECT_FALSE(view->fieldText.Contains("--")) << view->fieldText;
    ASSERT_TRUE(overNode(true));
    EXPECT_EQ(view->fieldText.ToStdString(), "Wave ht -- mtrs ");
    ShowAt(0, 0, 5); // far from the North Sea
    Mouse(wxEVT_MOTION, 0, 0);
    EXPECT_EQ(view->fieldText.ToStdString(), "Wave ht -- mtrs ");
    EXPECT_TRUE(Status(0).EndsWith("Elevation 0      Wave ht -- mtrs ")) << Status(0);

    // Every kind of the Mediterranean file, at the equator.
    ASSERT_TRUE(doc->OpenGrib(ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb"));
    doc->showVectors = false;
    ShowAt(0, 0, 5);
    const struct {
        double parameter;
        const char* part;
    } kinds[] = {
        {2, "Sfc:-- "}, {11, "Temp -- Deg C "}, {71, "Cloud -- % "}, {61, "Precip -- kg/m2"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.part);
        doc->currentRecord = -1;
        for (int i = 0; i < doc->bitmapLabelCount && doc->currentRecord < 0; ++i)
            if (doc->gribFields.bitmapRecords[doc->bitmapRecordIndex[i]].parameter ==
                kind.parameter)
                doc->currentRecord = i;
        ASSERT_GE(doc->currentRecord, 0);
        Mouse(wxEVT_MOTION, 0, 0);
        EXPECT_EQ(view->fieldText.ToStdString(), kind.part);
    }
}

// A wave file stacked onto a wind file: over the wind the barbs keep their
// feathers and the readout its wind part, as before the stacking; each
// record is drawn and read by its own kind.
TEST_F(CanvasTest, StackedWavesLeaveTheWindItsBarbsAndReadout)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const WaveData* wind = doc->CurrentVectorRecord();
    ASSERT_NE(wind, nullptr);
    const wxDateTime windTime = wind->validTime;
    // The barb pens' pixels on the chart over the Tasman Sea, and the
    // readout in its middle.
    const auto barbPixels = [&] {
        doc->showColourMap = doc->showContours = doc->showKey = false;
        ShowAt(-25, 152, 5);
        const wxImage img = charttest::Paint(view, 1200, 800);
        std::vector<int> counts;
        for (const wxPen* pen : {view->bluePen, view->magentaPen, view->redPen, view->greenPen}) {
            const wxColour c = pen->GetColour();
            counts.push_back(
                charttest::CountIn(img, wxRect(0, 0, 1200, 800), {c.Red(), c.Green(), c.Blue()}));
        }
        return counts;
    };
    const std::vector<int> before = barbPixels();
    ASSERT_GT(before[0] + before[1] + before[2], 1000);
    Mouse(wxEVT_MOTION, 0, 0);
    const wxString windPart = view->fieldText;
    ASSERT_TRUE(windPart.StartsWith("spd ")) << windPart;

    Choose(ID_STACK);
    ASSERT_TRUE(doc->OpenGrib(kWaves));
    ASSERT_TRUE(doc->gribFields.hasWaveDirection);
    ASSERT_TRUE(doc->gribFields.hasPrecipWaves);
    // The same wind record on the chart.
    doc->currentRecord = -1;
    for (int i = 0; i < doc->vectorLabelCount && doc->currentRecord < 0; ++i) {
        const WaveData& r = doc->gribFields.vectorRecords[doc->vectorRecordIndex[i]];
        if (r.parameter == 33 && r.validTime == windTime)
            doc->currentRecord = i;
    }
    ASSERT_GE(doc->currentRecord, 0);
    ASSERT_TRUE(doc->showVectors);

    EXPECT_EQ(barbPixels(), before);
    Mouse(wxEVT_MOTION, 0, 0);
    EXPECT_TRUE(Status(0).Contains(windPart)) << Status(0);
}

TEST_F(CanvasTest, DragMeasuresAndStoresALine)
{
    struct Case {
        int tool;
        int storedBefore;
        const char* box;
        int storedAfter;
    } const cases[] = {
        // 120 px straight up at scale 5: 300 miles on azimuth 0.
        {ID_DIVIDER, 0, "Dist:300.0 Az:  0.0  ", 2},
        {ID_PLOTTER, 0, "Az:  0.0 Recip 180.0  ", 2},
        // The pointer neither measures nor draws.
        {ID_POINTER, 0, "", 0},
        // A full store (999 lines) takes no more.
        {ID_DIVIDER, 1998, "Dist:300.0 Az:  0.0  ", 1998},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ShowAt(0, 0, 5);
        Choose(c.tool);
        doc->plotPointCount = c.storedBefore;

        // The first drag after a paint is not taken.
        Mouse(wxEVT_LEFT_DOWN, 0, 0, true);
        Mouse(wxEVT_MOTION, 0, -60, true);
        EXPECT_FALSE(view->dragging);
        EXPECT_EQ(view->measureText, "");
        Mouse(wxEVT_MOTION, 0, -120, true);
        // (The pointer's press recentres, and the repaint that follows
        // swallows a drag of its own.)
        if (c.tool != ID_POINTER) {
            EXPECT_TRUE(view->dragging);
        }
        EXPECT_EQ(view->measureText, c.box);
        EXPECT_EQ(Status(0), "Lat:5  0.0 Lon 0  0.0  Elevation 0      ");
        Mouse(wxEVT_LEFT_UP, 0, -120);

        ASSERT_EQ(doc->plotPointCount, c.storedAfter);
        if (c.storedAfter == 2) {
            // From the centre to 5 N.
            EXPECT_DOUBLE_EQ(doc->plotPoints[0].lat, 0);
            EXPECT_DOUBLE_EQ(doc->plotPoints[0].lon, 0);
            EXPECT_DOUBLE_EQ(doc->plotPoints[1].lat, 5);
            EXPECT_DOUBLE_EQ(doc->plotPoints[1].lon, 0);
        }
        doc->plotPointCount = 0;
    }
}

TEST_F(CanvasTest, PressAndReleaseWithoutACountedDragStoresNothing)
{
    ShowAt(0, 0, 5);
    Choose(ID_PLOTTER);
    Mouse(wxEVT_LEFT_DOWN, 0, 0, true);
    Mouse(wxEVT_MOTION, 0, -60, true); // the one drag the paint swallows
    Mouse(wxEVT_LEFT_UP, 0, -60);
    EXPECT_EQ(doc->plotPointCount, 0);
}

TEST_F(CanvasTest, ADragReleasedOutsideTheCanvasLeavesNoLineForTheNextClick)
{
    ShowAt(0, 0, 5);
    Choose(ID_PLOTTER);
    Mouse(wxEVT_LEFT_DOWN, 0, 0, true);
    Mouse(wxEVT_MOTION, 0, -60, true);
    Mouse(wxEVT_MOTION, 0, -120, true);
    ASSERT_TRUE(view->dragging);
    // The release went to another window; then a plain click.
    Mouse(wxEVT_LEFT_DOWN, 30, 30, true);
    Mouse(wxEVT_LEFT_UP, 30, 30);
    EXPECT_EQ(doc->plotPointCount, 0);
}

TEST_F(CanvasTest, DividerDragThroughTheXServer)
{
    ShowAt(0, 0, 5);
    Choose(ID_DIVIDER);
    const wxPoint start = canvas->ClientToScreen(middle);
    wxUIActionSimulator sim;
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            wxMilliSleep(20);
            guitest::RunPendingEvents();
        }
    };
    sim.MouseMove(start);
    settle();
    sim.MouseDown();
    settle();
    // Moves in steps, so that more than the one swallowed drag arrives.
    for (int dy = 10; dy <= 120; dy += 10) {
        sim.MouseMove(start.x, start.y - dy);
        settle();
    }
    sim.MouseUp();
    for (int i = 0; i < 100 && doc->plotPointCount < 2; ++i)
        settle();

    ASSERT_EQ(doc->plotPointCount, 2);
    EXPECT_DOUBLE_EQ(doc->plotPoints[0].lat, 0);
    EXPECT_DOUBLE_EQ(doc->plotPoints[1].lat, 5);
    EXPECT_DOUBLE_EQ(doc->plotPoints[1].lon, 0);
    EXPECT_EQ(Status(0), "Lat:5  0.0 Lon 0  0.0  Elevation 0      ");
}

TEST_F(CanvasTest, ClicksRecentreTheChart)
{
    wxConfigBase* config = StartedApp().config;
    ASSERT_NE(config, nullptr);
    struct Case {
        const char* what;
        int tool;
        wxEventType click;
        double ownLat, ownLon;
        int dx, dy;
        double lat, lon;
        const char* latKey;
        const char* lonKey;
    } const cases[] = {
        // 5 degrees above 79 N is held at 80 N.
        {"pointer click", ID_POINTER, wxEVT_LEFT_DOWN, 79, 0, 0, -120, 80, 0, "80", "0"},
        // 24 px down is 1 degree; 60 px right at 10 N is 2.5 / cos 10.
        {"double click", ID_DIVIDER, wxEVT_LEFT_DCLICK, 10, 20, 60, 24, 9, 22.538567, "9",
         "22.5386"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(c.ownLat, c.ownLon, 5);
        Choose(c.tool);
        Mouse(c.click, c.dx, c.dy, c.click == wxEVT_LEFT_DOWN);
        EXPECT_NEAR(doc->ownLat, c.lat, 1e-5);
        EXPECT_NEAR(doc->ownLon, c.lon, 1e-5);
        EXPECT_EQ(config->Read("LAT"), c.latKey);
        EXPECT_EQ(config->Read("LON"), c.lonKey);
    }

    // A single click with the divider only sets the anchor.
    ShowAt(10, 20, 5);
    Mouse(wxEVT_LEFT_DOWN, 60, 24, true);
    EXPECT_EQ(doc->ownLat, 10);
    EXPECT_EQ(doc->ownLon, 20);
    EXPECT_EQ(view->dragAnchor, middle + wxPoint(60, 24));
}

// A double click through the X server: the toolkit delivers a press, a
// release, the double click and a release. The chart repaints between the
// two presses, as it does for a user (the pointer's press recentres, and its
// paint comes long before the second press); the test forces that paint
// right after the first press, so that it does not hang on timing.
TEST_F(CanvasTest, DoubleClickRecentresOnceOnThePositionClicked)
{
    struct Case {
        const char* what;
        int tool;
        int dx, dy;
        double lat, lon;
    } const cases[] = {
        // 96 px up is 4 degrees; 96 px right at 36 N is 4 / cos 36.
        {"pointer", ID_POINTER, 96, -96, 40, 4 + 4 / std::cos(0.0174533 * 36)},
        // (Far from the first, so the toolkit counts a new pair of clicks.)
        {"divider", ID_DIVIDER, -48, 48, 34, 4 - 2 / std::cos(0.0174533 * 36)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAt(36, 4, 5);
        Choose(c.tool);

        int doubleClicks = 0;
        auto pressThenPaint = [&](wxMouseEvent& event) {
            canvas->OnMouseEvent(event);
            canvas->Update();
        };
        auto countDoubleClick = [&](wxMouseEvent& event) {
            ++doubleClicks;
            event.Skip();
        };
        canvas->Bind(wxEVT_LEFT_DOWN, pressThenPaint);
        canvas->Bind(wxEVT_LEFT_DCLICK, countDoubleClick);
        wxUIActionSimulator sim;
        sim.MouseMove(canvas->ClientToScreen(middle + wxPoint(c.dx, c.dy)));
        for (int i = 0; i < 5; ++i) {
            wxMilliSleep(20);
            guitest::RunPendingEvents();
        }
        sim.MouseDblClick();
        for (int i = 0; i < 100 && doubleClicks == 0; ++i) {
            wxMilliSleep(20);
            guitest::RunPendingEvents();
        }
        canvas->Unbind(wxEVT_LEFT_DOWN, pressThenPaint);
        canvas->Unbind(wxEVT_LEFT_DCLICK, countDoubleClick);

        ASSERT_EQ(doubleClicks, 1);
        EXPECT_NEAR(doc->ownLat, c.lat, 1e-4);
        EXPECT_NEAR(doc->ownLon, c.lon, 1e-4);
    }
}

TEST_F(CanvasTest, ClickOnTheFleetTellsAboutEachBoatOnce)
{
    ShowAt(10, 20, 5);
    Choose(ID_POINTER);
    doc->showYotreps = true;
    CYotreps& reports = doc->yotreps;
    const wxDateTime when(26, wxDateTime::Dec, 2014, 10, 30);
    const struct {
        const char* name;
        double speed;
        wxPoint at; // chart point of the boat
    } boats[] = {
        {"ALPHA ", 5.5, {45, 45}},
        {"ALPHA ", 6.0, {41, 38}}, // the same boat again: no second message
        {"", 7.0, {40, 40}},       // no name: never a message
        {"BRAVO", 8.0, {49, 31}},
        {"CHARLIE", 9.0, {50, 40}}, // 10 px off in x: not hit
    };
    reports.count = 0;
    for (const auto& b : boats) {
        reports.names[reports.count] = b.name;
        reports.speed[reports.count] = b.speed;
        reports.times[reports.count] = when;
        view->boatPoints[reports.count] = b.at;
        ++reports.count;
    }

    const wxPoint anchorBefore = view->dragAnchor;
    Mouse(wxEVT_LEFT_DOWN, 40, 40, true);
    const auto& asked = guitest::AskedDialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Message");
    EXPECT_EQ(asked[0].message, "ALPHA  Sp 5.5   14/12/26  10:30");
    EXPECT_EQ(asked[1].message, "BRAVO Sp 8.0   14/12/26  10:30");
    // A hit neither recentres nor moves the anchor.
    EXPECT_EQ(doc->ownLat, 10);
    EXPECT_EQ(doc->ownLon, 20);
    EXPECT_EQ(view->dragAnchor, anchorBefore);

    // Away from the boats the pointer recentres.
    guitest::ClearAsked();
    Mouse(wxEVT_LEFT_DOWN, 0, -24, true);
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    EXPECT_NEAR(doc->ownLat, 11, 1e-5);
    doc->showYotreps = false;
    reports.count = 0;
}

TEST_F(CanvasTest, PopupMenuItemsCheckMarksAndCommands)
{
    ShowAt(0, 0, 5); // the 4x zoom level
    struct Item {
        int id;
        wxString text;
        bool checkable, checked;
    };
    std::vector<Item> items;
    auto look = [&](wxMenuEvent& event) {
        wxMenu* menu = event.GetMenu();
        if (!menu || !items.empty())
            return;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            const bool checkable = item->IsCheckable();
            items.push_back({item->GetId(), item->GetItemLabelText(), checkable,
                             checkable && item->IsChecked()});
        }
        // The key of "&2x" chooses that item from the open menu.
        canvas->CallAfter([] { wxUIActionSimulator().Char('2'); });
    };
    canvas->Bind(wxEVT_MENU_OPEN, look);
    Mouse(wxEVT_RIGHT_UP, 10, 10);
    for (int i = 0; i < 50 && view->scale == 5; ++i) {
        wxMilliSleep(20);
        guitest::RunPendingEvents();
    }
    canvas->Unbind(wxEVT_MENU_OPEN, look);

    const Item expected[] = {
        {ID_ZOOM_IN, "Zoom In", false, false},
        {ID_ZOOM_OUT, "Zoom Out", false, false},
        {wxID_SEPARATOR, "", false, false},
        {ID_NEXT_RECORD, "Next Grib Record", false, false},
        {ID_PREV_RECORD, "Previous Grib Record", false, false},
        {ID_COG_SOG, "Enter Speed and Course", false, false},
        {wxID_SEPARATOR, "", false, false},
        {ID_OPEN_GRIB, "Read Grib", true, false},
        {ID_NEW, "New Sheet", true, false},
        {wxID_SEPARATOR, "", false, false},
        {ID_ZOOM_1X, "1x", true, false},
        {ID_ZOOM_2X, "2x", true, false},
        {ID_ZOOM_3X, "3x", true, false},
        {ID_ZOOM_4X, "4x", true, true},
        {ID_ZOOM_5X, "5x", true, false},
        {ID_ZOOM_6X, "6x", true, false},
    };
    // (Labels without mnemonics and accelerators.)
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].checkable, expected[i].checkable);
        EXPECT_EQ(items[i].checked, expected[i].checked);
    }
    // The chosen item took the window's command route to the view.
    EXPECT_EQ(view->scale, 50.0f);
}

} // namespace
