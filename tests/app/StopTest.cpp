// The end of the process: closing the last chart window (or Quit) writes the
// file history and the settings and ends the process with status 0; an
// abnormal end loses no setting a command changed. Each case runs in a child
// process with its own HOME, which the parent then inspects.
#include "AppTestSupport.h"
#include "ChartFrame.h"
#include "ChartView.h"
#include "CogSogDialog.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <wx/ffile.h>
#include <wx/filename.h>

#include <csignal>
#include <sys/stat.h>

using namespace apptest;

namespace {

class StopTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The child re-runs this test from the start and takes this HOME.
        childHome = guitest::TestHome() + "/stop-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name();
        wxMkdir(childHome);
        wxGetEnv("ISOVANE_TEST_HOME", &savedHome);
        wxSetEnv("ISOVANE_TEST_HOME", childHome);
    }
    void TearDown() override { wxSetEnv("ISOVANE_TEST_HOME", savedHome); }

    // Changes made during the run, which the stop must write.
    static void ChangeSettings(WXTervaloApp& app)
    {
        WriteNumber(*app.config, "LAT", -33.8688197);
        app.config->Write("SMTPpass", "typed this run");
        app.docManager->AddFileToHistory("/data/latest.grb");
    }

    void ExpectWrittenSettings()
    {
        const wxString path = childHome + "/.KESTA1";
        struct stat st {};
        ASSERT_EQ(::stat(path.fn_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        AppConfig config(path);
        EXPECT_EQ(config.Read("LAT", ""), "-33.8688");
        EXPECT_EQ(config.Read("mru1", ""), "/data/latest.grb");
        EXPECT_EQ(config.Read("mru2", ""), "/data/one.grb");
        EXPECT_EQ(config.Read("mru7", ""), "/data/six.grb");
        EXPECT_FALSE(config.Read("WD", "").empty());
        wxString text;
        wxFFile(path, "r").ReadAll(&text);
        EXPECT_FALSE(text.Contains("typed this run"));
        EXPECT_FALSE(text.Lower().Contains("smtppass"));
    }

    wxString childHome;
    wxString savedHome;
};

TEST_F(StopTest, ClosingTheLastWindowWritesSettingsAndExitsZero)
{
    EXPECT_EXIT(
        {
            WXTervaloApp& app = StartedApp();
            ChangeSettings(app);
            for (WXTervaloDoc* doc : Documents())
                FrameOf(doc)->Close(true);
            guitest::RunPendingEvents();
            std::exit(3); // not reached when the stop works
        },
        testing::ExitedWithCode(0), "");
    ExpectWrittenSettings();
}

TEST_F(StopTest, QuitClosesEveryWindowAndExitsZero)
{
    EXPECT_EXIT(
        {
            WXTervaloApp& app = StartedApp();
            ChangeSettings(app);
            NewChart();
            NewChart();
            wxMenu* fileMenu = FrameOf(Documents()[1])->GetMenuBar()->GetMenu(0);
            fileMenu->SendEvent(ID_QUIT);
            guitest::RunPendingEvents();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
    ExpectWrittenSettings();
}

// Chooses a command in a chart window's menus as the user does; a command
// missing from the menus ends the child with status 4.
void ChooseInWindow(WXTervaloDoc* doc, int id)
{
    wxMenu* menu = nullptr;
    if (!FrameOf(doc)->GetMenuBar()->FindItem(id, &menu) || !menu)
        std::exit(4);
    menu->SendEvent(id);
}

// A command that changes a setting leaves it in the file when it returns, so
// a process killed right after it loses nothing: AIS tracking switched off
// in a chart window (the view's command) and the speed and course entered
// (the document's command with its dialog).
TEST_F(StopTest, SettingsChangedByACommandSurviveAKill)
{
    EXPECT_EXIT(
        {
            StartedApp();
            WXTervaloDoc* doc = Documents()[0];
            ViewOf(doc)->aisActive = true; // tracking on, with no source to close
            ChooseInWindow(doc, ID_AIS_ENABLE);
            guitest::AnswerNext([](wxDialog& dialog) {
                auto& entry = dynamic_cast<CCogSog&>(dialog);
                entry.speed = 6.5;
                entry.course = 212;
                return wxID_OK;
            });
            ChooseInWindow(doc, ID_COG_SOG);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    AppConfig config(childHome + "/.KESTA1");
    EXPECT_EQ(config.Read("AIS Active", ""), "FALSE");
    EXPECT_DOUBLE_EQ(ReadNumber(config, "Speed", 0), 6.5);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "Course", 0), 212);
}

TEST_F(StopTest, ClosingOneOfTwoWindowsKeepsRunning)
{
    WXTervaloApp& app = StartedApp();
    WXTervaloDoc* second = NewChart();
    const int before = app.viewCount;
    CloseChart(second);
    EXPECT_EQ(app.viewCount, before - 1);
    EXPECT_NE(app.config, nullptr);
}

} // namespace
