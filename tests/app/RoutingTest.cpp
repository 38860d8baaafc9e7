// Which handler a command from a chart window reaches, and the tick.
#include "AppTestSupport.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MainFrame.h"

#include <gtest/gtest.h>

#include <wx/toolbar.h>

using namespace apptest;

namespace {

// A menu choice in a chart window, through the menu's own event path. The
// command is handled before this returns; no other events are run, so the
// window activation (which decides the current view) stays as the test set it.
void ChooseMenu(WXTervaloDoc* doc, int id)
{
    wxMenuBar* bar = FrameOf(doc)->GetMenuBar();
    wxMenu* menu = nullptr;
    ASSERT_NE(bar->FindItem(id, &menu), nullptr) << id;
    menu->SendEvent(id);
}

// A tool click in a chart window, handled before this returns.
void ClickTool(WXTervaloDoc* doc, int id) { FrameOf(doc)->GetToolBar()->OnLeftClick(id, false); }

// Makes the view of this document the document manager's current view, as
// activating its window would.
void MakeCurrent(WXTervaloDoc* doc)
{
    ViewOf(doc)->Activate(true);
    ASSERT_EQ(StartedApp().docManager->GetCurrentView(), ViewOf(doc));
}

TEST(Routing, AboutReachesTheApplication)
{
    StartedApp();
    WXTervaloDoc* doc = Documents()[0];
    guitest::ClearAsked();
    ChooseMenu(doc, ID_ABOUT);
    ClickTool(doc, ID_ABOUT);
    ASSERT_EQ(guitest::AskedDialogs().size(), 2u);
    for (const auto& asked : guitest::AskedDialogs()) {
        EXPECT_EQ(asked.caption, "About");
        EXPECT_EQ(asked.className, "CAbout");
    }
}

TEST(Routing, DocumentRowsComeBeforeTheView)
{
    StartedApp();
    WXTervaloDoc* doc = Documents()[0];
    EventCounter onDoc(doc, wxEVT_MENU, ID_POSITION);
    EventCounter onView(ViewOf(doc), wxEVT_MENU, ID_POSITION);
    EventCounter recentOnDoc(doc, wxEVT_MENU, wxID_FILE1);
    ChooseMenu(doc, ID_POSITION);
    ChooseMenu(doc, wxID_FILE1);
    EXPECT_EQ(onDoc.count, 1);
    EXPECT_EQ(onView.count, 0);
    EXPECT_EQ(recentOnDoc.count, 1);
    EXPECT_EQ(Documents().size(), 1u); // the frame's own history row did not open a window
}

TEST(Routing, GpsSwitchReachesTheMainFrame)
{
    WXTervaloApp& app = StartedApp();
    EventCounter onFrame(app.GetMainFrame(), wxEVT_MENU, ID_GPS_FIX);
    ChooseMenu(Documents()[0], ID_GPS_FIX);
    EXPECT_EQ(onFrame.count, 1);
}

TEST(Routing, NewMakesAChartWindow)
{
    WXTervaloApp& app = StartedApp();
    guitest::ClearAsked();
    const size_t before = Documents().size();
    ChooseMenu(Documents()[0], ID_NEW);
    ClickTool(Documents()[0], ID_NEW);
    ASSERT_EQ(Documents().size(), before + 2);
    EXPECT_EQ(app.viewCount, static_cast<int>(before + 2));
    CloseChart(Documents().back());
    CloseChart(Documents().back());
    EXPECT_EQ(app.viewCount, static_cast<int>(before));
    EXPECT_TRUE(guitest::AskedDialogs().empty());
}

TEST(Routing, EachWindowActsOnItsOwnDocument)
{
    StartedApp();
    WXTervaloDoc* first = Documents()[0];
    WXTervaloDoc* second = NewChart();
    ASSERT_NE(second, nullptr);
    // The second window's view is the current one while the first window's
    // commands arrive (no window manager activates the first window here).
    MakeCurrent(second);

    {
        EventCounter firstPos(first, wxEVT_MENU, ID_POSITION);
        EventCounter secondPos(second, wxEVT_MENU, ID_POSITION);
        EventCounter firstNext(first, wxEVT_TOOL, ID_NEXT_RECORD);
        EventCounter secondNext(second, wxEVT_TOOL, ID_NEXT_RECORD);
        ChooseMenu(first, ID_POSITION);
        ClickTool(first, ID_NEXT_RECORD);
        EXPECT_EQ(firstPos.count, 1);
        EXPECT_EQ(firstNext.count, 1);
        EXPECT_EQ(secondPos.count + secondNext.count, 0);

        // The update request of a tool in the first window asks the first
        // document (idle processing is not run in between).
        EventCounter firstUpdate(first, wxEVT_UPDATE_UI, ID_PLOT_VECTOR);
        EventCounter secondUpdate(second, wxEVT_UPDATE_UI, ID_PLOT_VECTOR);
        wxUpdateUIEvent update(ID_PLOT_VECTOR);
        update.SetEventObject(FrameOf(first)->GetToolBar());
        FrameOf(first)->GetToolBar()->HandleWindowEvent(update);
        EXPECT_EQ(firstUpdate.count, 1);
        EXPECT_EQ(secondUpdate.count, 0);

        ChooseMenu(second, ID_POSITION);
        EXPECT_EQ(secondPos.count, 1);
        EXPECT_EQ(firstPos.count, 1);
    } // the counters go before the window they watch
    CloseChart(second);
}

TEST(Tick, ReachesTheFrameThenTheCurrentView)
{
    WXTervaloApp& app = StartedApp();
    WXTervaloDoc* first = Documents()[0];
    WXTervaloDoc* second = NewChart();
    WXTervaloFrame* main = app.GetMainFrame();

    {
        EventCounter frameTick(main, wxEVT_UPDATE_UI, ID_FRAME_TICK);
        EventCounter firstTick(ViewOf(first), wxEVT_UPDATE_UI, ID_VIEW_TICK);
        EventCounter secondTick(ViewOf(second), wxEVT_UPDATE_UI, ID_VIEW_TICK);

        // Real ticks may have run before: start the 15-tick cycle afresh, so
        // none of these three is the cycle's decoding tick (which passes the
        // view tick only with a valid fix).
        main->gpsTick = 0;
        for (int i = 0; i < 3; ++i) {
            // A chart window event in between must not make the tick vanish.
            MakeCurrent(second);
            ChooseMenu(first, ID_POSITION);
            main->ticker->Notify();
        }
        EXPECT_TRUE(main->ticker->IsRunning());
        EXPECT_EQ(frameTick.count, 3);
        EXPECT_EQ(secondTick.count, 3);
        EXPECT_EQ(firstTick.count, 0);
    }
    CloseChart(second);
}

} // namespace
