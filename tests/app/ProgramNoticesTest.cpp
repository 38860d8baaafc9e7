// What the running program shows of the problems it meets: what is logged
// comes as plain boxes through the notice sink start-up installs, and a
// failed assertion goes to standard error without a box. The framework's
// own log window and assertion box have controls a user can drive into a
// failed assertion, or answer with Stop and end the program.
#include "AppTestSupport.h"
#include "GuiTest.h"
#include "Settings.h"
#include "TimerGaps.h"

#include <gtest/gtest.h>

#include <wx/apptrait.h>
#include <wx/log.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace apptest;

namespace {

// Ends the process, saying why, unless it is destroyed within `limit`: a
// box that waits for an answer nobody gives would hang the test instead.
class Watchdog {
public:
    Watchdog(const char* why, std::chrono::seconds limit)
    {
        thread = std::thread([this, why, limit] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!ended.wait_for(lock, limit, [this] { return done; })) {
                // Standard error may be captured by the test: say it on
                // standard output.
                std::printf("%s\n", why);
                std::fflush(stdout);
                std::_Exit(1);
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

} // namespace

// The program's log target shows what was logged since the last flush as
// one plain box, in order; what is logged while that box is up waits for it
// to close instead of stacking a box on it.
TEST(ProgramLog, LoggedProblemsShowInOnePlainBox)
{
    WXTervaloApp& app = StartedApp();
    std::unique_ptr<wxLog> log(app.GetTraits()->CreateLogTarget());
    wxLog* previous = wxLog::SetActiveTarget(log.get());
    guitest::ClearAsked();

    size_t askedWhileUp = 0;
    guitest::AnswerNext([&](wxDialog&) {
        // Idle time in a box's modal loop flushes the log.
        wxLogError("A third problem");
        wxLog::FlushActive();
        askedWhileUp = guitest::AskedDialogs().size();
        return wxID_OK;
    });
    wxLogError("The first problem");
    wxLogWarning("The second problem");
    wxLog::FlushActive();
    wxLog::SetActiveTarget(previous);

    const auto& asked = guitest::AskedDialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(askedWhileUp, 1u);
    for (const guitest::AskedDialog& box : asked) {
        EXPECT_EQ(box.className.ToStdString(), "wxGenericMessageDialog");
        EXPECT_EQ(box.caption.ToStdString(), "Message");
    }
    EXPECT_EQ(asked[0].message.ToStdString(), "The first problem\nThe second problem");
    EXPECT_EQ(asked[1].message.ToStdString(), "A third problem");
}

// A failed assertion reaches the application through the framework's own
// handler (the tests' handler is set aside for it): one line on standard
// error naming where and what, and no box.
TEST(ProgramAssertions, GoToStandardErrorWithoutABox)
{
    StartedApp();
    guitest::ClearAsked();
    const wxAssertHandler_t testsHandler = wxTheAssertHandler;
    std::string written;
    {
        Watchdog watchdog("the failed assertion waited for an answer in a box",
                          std::chrono::seconds(60));
        wxSetDefaultAssertHandler();
        testing::internal::CaptureStderr();
        wxFAIL_MSG("should have non zero page size");
        written = testing::internal::GetCapturedStderr();
        wxSetAssertHandler(testsHandler);
    }
    EXPECT_NE(written.find("ProgramNoticesTest.cpp"), std::string::npos) << written;
    EXPECT_NE(written.find("should have non zero page size"), std::string::npos) << written;
    EXPECT_TRUE(guitest::AskedDialogs().empty());
}

// A save at the end of an event handler that fails is told once that
// handler has ended, not inside it: a box opened inside the frame's tick
// would stop the tick until the user's OK.
TEST(ProgramSettings, AFailedSaveIsToldAfterTheHandlerHasEnded)
{
    WXTervaloApp& app = StartedApp();
    const wxString folder = guitest::TestHome() + "/settings-as-folder";
    wxMkdir(folder);
    wxConfigBase* programConfig = app.config;
    AppConfig failing(folder); // a folder: every save fails
    app.config = &failing;
    guitest::ClearAsked();

    wxEvtHandler handler;
    handler.Bind(wxEVT_MENU, [&](wxCommandEvent&) { failing.Write("LAT", "-33.8"); });
    wxCommandEvent command(wxEVT_MENU);
    handler.ProcessEvent(command);
    const size_t askedInside = guitest::AskedDialogs().size();
    const bool told = RunEventLoopUntil([] { return !guitest::AskedDialogs().empty(); }, 30000);
    app.config = programConfig;

    EXPECT_EQ(askedInside, 0u) << "the box opened inside the handler";
    ASSERT_TRUE(told);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_NE(guitest::AskedDialogs()[0].message.Find(folder), wxNOT_FOUND)
        << guitest::AskedDialogs()[0].message;
}
