// Start-up and the chart windows: what the program shows after it starts,
// the toolbar and status bar of a chart window, with and without AIS.
#include "AppTestSupport.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

using namespace apptest;

namespace {

TEST(Startup, OneHiddenMainFrameAndOneChartWindow)
{
    WXTervaloApp& app = StartedApp();
    // The seeded settings ask for the time-zone notice; it comes before any
    // window exists, so it has no parent. Nothing else is asked or logged
    // (no splash or help book in the empty resource folder).
    EXPECT_EQ(StartupAsked(), std::vector<wxString>{"Time Zone Display (no parent)"});
    EXPECT_TRUE(guitest::LoggedProblems().empty()) << guitest::LoggedProblems().front();

    WXTervaloFrame* main = app.GetMainFrame();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->IsShown());
    EXPECT_EQ(app.GetTopWindow(), main);
    EXPECT_EQ(main->GetTitle(), "Isovane 10.02 ");
    EXPECT_EQ(main->GetName(), "myFrame");
    EXPECT_EQ(main->GetToolBar(), nullptr); // removed by the first chart window
    EXPECT_EQ(main->GetStatusBar()->GetFieldsCount(), 5);
    EXPECT_EQ(main->GetStatusBar()->GetStatusText(1), "Ready");
    EXPECT_TRUE(main->ticker->IsRunning());
    EXPECT_EQ(main->GetMenuBar(), app.frameMenuBar);

    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(app.viewCount, 1);
    ChartFrame* chart = FrameOf(Documents()[0]);
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->IsShown());
    EXPECT_EQ(chart->GetParent(), main);
    EXPECT_EQ(chart->GetName(), "frame");
    EXPECT_EQ(chart->GetMenuBar(), app.childMenuBar);
    EXPECT_NE(ViewOf(Documents()[0])->canvas, nullptr);

    EXPECT_TRUE(app.resourceFolder.EndsWith("/resources/"));
    EXPECT_EQ(app.config->Read("WD", ""), app.resourceFolder);
    EXPECT_EQ(app.mapResolution, "STD");
    EXPECT_EQ(app.useAis, "TRUE");
    EXPECT_TRUE(app.pendingFile.empty());
    // The password left by an old version is usable and gone from the file.
    EXPECT_EQ(app.config->Read("SMTPpass", ""), "left by an old version");
    EXPECT_FALSE(SettingsText().Contains("old version"));
}

TEST(Startup, ElevationGridsAndCoastlinesReachTheView)
{
    WXTervaloApp& app = StartedApp();
    // The empty resource folder holds no grid and no coastline file: the
    // grids stay closed and the store empty, and nothing was said.
    ASSERT_EQ(app.seaDepth, &app.seaDepthGrid);
    ASSERT_EQ(app.seaDepth2, &app.seaDepth2Grid);
    EXPECT_FALSE(app.seaDepth->open || app.seaDepth2->open);
    ASSERT_NE(app.worldMap, nullptr);
    EXPECT_TRUE(app.worldMap->loaded);
    EXPECT_EQ(app.worldMap->count, 0);

    // A coastline file that opens but holds nothing is told once, in a box
    // of its own, and the loading goes on with the next file.
    const wxString folder = app.resourceFolder;
    wxFFile(folder + "16807.dat", "w").Close();
    wxFFile medium(folder + "medcoord.xmp", "w");
    medium.Write("43.5XX7.25B1\r\n43.6XX7.30B1\r\n");
    medium.Close();
    guitest::ClearAsked();
    app.LoadCoastlines();
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Message");
    EXPECT_EQ(guitest::AskedDialogs()[0].message, "Fatal Error - Could not read coast file");
    EXPECT_EQ(app.worldMap->count, 2);
    EXPECT_DOUBLE_EQ(app.worldMap->points[1].lon, 7.30);

    // The store of the run again: nothing.
    wxRemoveFile(folder + "16807.dat");
    wxRemoveFile(folder + "medcoord.xmp");
    guitest::ClearAsked();
    app.LoadCoastlines();
    EXPECT_TRUE(guitest::AskedDialogs().empty());
    EXPECT_EQ(app.worldMap->count, 0);
}

TEST(Startup, HistoryKeepsItsOrderAndEveryWindowFollowsIt)
{
    WXTervaloApp& app = StartedApp();
    ASSERT_EQ(app.docManager->GetHistoryFilesCount(), 6u);
    EXPECT_EQ(app.docManager->GetHistoryFile(0), "/data/one.grb");
    EXPECT_EQ(app.docManager->GetHistoryFile(5), "/data/six.grb");

    wxMenu* fileMenu = FrameOf(Documents()[0])->GetMenuBar()->GetMenu(0);
    ASSERT_NE(fileMenu->FindItem(wxID_FILE1), nullptr);
    EXPECT_TRUE(fileMenu->FindItem(wxID_FILE1)->GetItemLabel().Contains("one.grb"));

    // A file added later shows in the window built before it.
    app.docManager->AddFileToHistory("/data/new.grb");
    EXPECT_TRUE(fileMenu->FindItem(wxID_FILE1)->GetItemLabel().Contains("new.grb"));
    EXPECT_TRUE(fileMenu->FindItem(wxID_FILE1 + 1)->GetItemLabel().Contains("one.grb"));
    EXPECT_EQ(app.HistoryFileForCommand(wxID_FILE1), "/data/new.grb");
    EXPECT_EQ(app.HistoryFileForCommand(wxID_FILE1 + 6), "/data/six.grb");
    EXPECT_EQ(app.HistoryFileForCommand(wxID_FILE9), ""); // only 7 entries
    EXPECT_EQ(app.HistoryFileForCommand(wxID_FILE1 - 1), "");

    // A closed window's menu is no longer kept by the history.
    WXTervaloDoc* second = NewChart();
    wxMenu* secondMenu = FrameOf(second)->GetMenuBar()->GetMenu(0);
    const wxList& menus = app.docManager->GetFileHistory()->GetMenus();
    EXPECT_NE(menus.Find(secondMenu), nullptr);
    CloseChart(second);
    EXPECT_EQ(menus.Find(secondMenu), nullptr);
    EXPECT_NE(menus.Find(fileMenu), nullptr);
}

struct ToolRow {
    int id; // 0: separator, -1: the combo box
    bool check;
    const char* shortHelp;
    const char* longHelp;
};

const ToolRow kToolbarWithAis[] = {
    {5002, false, "New Document", "Open a new blank plotting sheet"},
    {10030, false, "Open a Grib file", "Open a GRIB file via the file open dialog."},
    {10037, true, "Map Key", "Show the values for the bitmap GRIB Display"},
    {0, false, "", ""},
    {10044, true, "GPS Mode", "Read positon from GPS"},
    {10055, true, "Enable AIS Tracking", "Allow real time tracking via COM port"},
    {0, false, "", ""},
    {10032, true, "Bathymetric Map", "Create a topgraphic and bathymetric map"},
    {10034, true, "Left 3D", "View 3d from the left"},
    {10035, true, "Right 3d", "View 3d from the right"},
    {0, false, "", ""},
    {10051, true, "Vector data", "Display vector GRIB data e.g. a wind overlay"},
    {10053, true, "Draw Contour lines", "Draw Contour lines"},
    {10052, true, "Bitmap data", "Display bitmapped GRIB date e.g. a pressure map"},
    {10049, true, "Stack layers", "Allow Stacking of Vector over bitmaps"},
    {0, false, "", ""},
    {10009, false, "Email Grib", "Get a Grib file by EMail"},
    {10047, false, "Backward", "Go Backward in time"},
    {10046, false, "Forward", "Go Forward in time"},
    {10048, true, "Animate Grib", "Step through grib file automatically"},
    {10068, false, "Zoom In", "Zoom In"},
    {10069, false, "Zoom Out", "Zoom Out"},
    {-1, false, "", ""},
    {0, false, "", ""},
    {5010, false, "Print", "Print the chart"},
    {5014, false, "About", "Display version and copyright information."},
};

void ExpectToolbar(wxToolBar* bar, bool withAis)
{
    std::vector<ToolRow> want(std::begin(kToolbarWithAis), std::end(kToolbarWithAis));
    if (!withAis)
        want.erase(want.begin() + 5);
    ASSERT_EQ(bar->GetToolsCount(), want.size());
    int buttons = 0;
    for (size_t pos = 0; pos < want.size(); ++pos) {
        SCOPED_TRACE(testing::Message() << "position " << pos);
        const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(pos));
        ASSERT_NE(tool, nullptr);
        if (want[pos].id == 0) {
            EXPECT_TRUE(tool->IsSeparator());
        } else if (want[pos].id == -1) {
            ASSERT_TRUE(tool->IsControl());
            EXPECT_EQ(tool->GetControl()->GetId(), ID_GRIB_COMBO);
            EXPECT_EQ(tool->GetControl()->GetSize().GetWidth(), 140);
            EXPECT_TRUE(wxDynamicCast(tool->GetControl(), wxComboBox)->IsListEmpty());
        } else {
            ++buttons;
            EXPECT_EQ(tool->GetId(), want[pos].id);
            EXPECT_EQ(tool->GetKind(), want[pos].check ? wxITEM_CHECK : wxITEM_NORMAL);
            EXPECT_EQ(tool->GetShortHelp(), want[pos].shortHelp);
            EXPECT_EQ(tool->GetLongHelp(), want[pos].longHelp);
            EXPECT_TRUE(tool->GetNormalBitmap().IsOk());
            EXPECT_TRUE(tool->GetLabel().empty());
        }
    }
    EXPECT_EQ(buttons, withAis ? 20 : 19);
}

TEST(ChartWindow, ToolbarStatusBarAndMenusFollowTheAisSwitch)
{
    WXTervaloApp& app = StartedApp();
    const struct {
        const char* useAis;
        bool offered;
    } cases[] = {{"TRUE", true}, {"FALSE", false}, {"false", true}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useAis);
        app.useAis = c.useAis;
        WXTervaloDoc* doc = NewChart();
        ChartFrame* frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        ExpectToolbar(frame->GetToolBar(), c.offered);
        EXPECT_EQ(app.GetMainFrame()->gribCombo, frame->FindWindow(ID_GRIB_COMBO));

        wxMenuBar* bar = frame->GetMenuBar();
        EXPECT_EQ(bar->GetMenuCount(), c.offered ? 8u : 7u);
        EXPECT_EQ(bar->GetMenuLabel(4), c.offered ? "AIS Functions" : "Tools");
        EXPECT_EQ(bar->FindItem(ID_AIS_ENABLE) != nullptr, c.offered);

        wxStatusBar* status = frame->GetStatusBar();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->GetFieldsCount(), 4);
        // "Ready" as built; once the chart has painted, the record title.
        const wxString field1 = status->GetStatusText(1);
        EXPECT_TRUE(field1 == "Ready" || field1 == "NO GRIB LOADED") << field1;
        EXPECT_EQ(status->GetStatusWidth(0), -3);
        EXPECT_EQ(status->GetStatusWidth(3), -1);
        CloseChart(doc);
        EXPECT_EQ(app.GetMainFrame()->gribCombo,
                  nullptr); // not left pointing into the closed window
    }
    app.useAis = "TRUE";
}

} // namespace
