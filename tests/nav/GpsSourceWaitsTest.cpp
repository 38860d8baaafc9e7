// The GPS source's waits with the windows alive in the running program: a
// timer of the program keeps firing through the pause before a reconnect or
// a reopen and through the hourly upload's waits. The gaps between its
// events are the measure, so these tests run alone (SERIAL): the load of
// tests running beside them would stretch the gaps.
#include "GpsSourceFixture.h"
#include "NavTestSupport.h"
#include "NoticeRecorder.h"
#include "TimerGaps.h"

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Each test starts with what the start-up left to do (windows mapped and
// painted) done, so the gaps measured are those of the wait under test.
class GpsSourceWaits : public GpsSource {
protected:
    void SetUp() override
    {
        GpsSource::SetUp();
        RunEventLoopUntil([] { return false; }, 300);
    }
};

// Each tick waits its second before the reconnect with the windows alive: a
// timer of the program keeps firing through the wait.
TEST_F(GpsSourceWaits, UnreachableServerGivesNoBoxAndNoViewTick)
{
    RefusingPort refusing;
    ChooseSource("TCP/IP", "127.0.0.1", wxString::Format("%d", refusing.port));
    EXPECT_TRUE(frame->gpsEnabled); // the mode is on and keeps trying

    int timerEvents = 0;
    wxEvtHandler counter;
    counter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++timerEvents; });
    wxTimer timer(&counter);
    timer.Start(20);
    const auto t0 = std::chrono::steady_clock::now();
    Tick();
    Tick();
    const auto elapsed = std::chrono::steady_clock::now() - t0;
    timer.Stop();

    EXPECT_GE(elapsed, std::chrono::milliseconds(2000)); // one second per tick, as before
    EXPECT_LT(elapsed, std::chrono::milliseconds(4000));
    EXPECT_GT(timerEvents, 20);
    EXPECT_FALSE(frame->gpsConnected);
    EXPECT_EQ(0, viewTicks->count);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(GpsSourceWaits, PortThatDoesNotOpenIsToldOnceAndRetriedOncePerCycle)
{
    struct Case {
        wxString port;
        std::vector<wxString> boxes;
    } cases[] = {
        {"COM1", {"GPS Could not be opened"}}, // /dev/cua0 is not there
        {"COM9", {"Only COM1- COM4 allowed in UNIX", "GPS Could not be opened"}},
    };
    for (const Case& c : cases) {
        ChooseSource(c.port);
        EXPECT_EQ(c.boxes, Boxes()) << c.port;
        EXPECT_FALSE(frame->gpsEnabled) << c.port;
        EXPECT_FALSE(CheckMark()) << c.port;
        EXPECT_EQ(c.port, frame->gpsPort);
        EXPECT_EQ(c.port, Key("Com Port"));
        EXPECT_EQ(0, viewTicks->count) << "a failed open runs no tick";
        guitest::ClearAsked();
    }

    // "COM9" stays chosen. The first tick of a cycle tries it again, quietly,
    // after a pause that keeps the windows running.
    TimerGaps gaps;
    const auto start = std::chrono::steady_clock::now();
    Tick();
    gaps.Finish();
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_LT(gaps.Longest().count(), 250);
    EXPECT_FALSE(frame->gps.portOpen);
    PtyPair pty;
    ASSERT_EQ(0, symlink(pty.slaveName.c_str(), (folder + "/COM9").utf8_str()));
    for (int tick = 2; tick <= 15; ++tick)
        Tick();
    EXPECT_FALSE(frame->gps.portOpen) << "tried again before the next cycle";
    Tick();
    EXPECT_TRUE(frame->gps.portOpen);
    EXPECT_TRUE(Boxes().empty());
    // Ticks 1-14 of each cycle reached the view, the 15th had no fix.
    EXPECT_EQ(15, viewTicks->count);
}

// The hourly upload waits for its server with the windows running, wherever
// it starts: a call that comes inside the pause before a GPS reconnect goes
// once that pause is over, and the ticks that come during the upload's waits
// do not pause in their turn. Its failure is told in the status bar.
TEST_F(GpsSourceWaits, UploadsKeepTheWindowsRunningWhereverTheyStart)
{
    RefusingPort gpsServer; // every tick pauses, then finds no GPS server
    ChooseSource("TCP/IP", "127.0.0.1", wxString::Format("%d", gpsServer.port));
    WXTervaloView* view = ViewOf(doc);
    view->uploadActive = true;
    app->config->Write("FTPHOST", "127.0.0.1");
    EventCounter frameTicks(frame, wxEVT_UPDATE_UI, ID_FRAME_TICK);

    for (const bool insidePause : {true, false}) {
        SCOPED_TRACE(insidePause ? "started inside the GPS pause" : "started from the main loop");
        LoopbackListener ftp; // takes the connection, never greets, drops it after 1.5 s
        app->config->Write("FTPPORT", wxString::Format("%d", ftp.port));
        std::thread dropper([&ftp] {
            if (ftp.AcceptClient(5000))
                std::this_thread::sleep_for(1500ms);
            ftp.CloseClient();
        });
        NoticeRecorder told;
        TimerGaps gaps;
        view->CallAfter(&WXTervaloView::AISFTPUp);
        if (insidePause)
            Tick(); // the call comes during its pause
        frameTicks.count = 0;
        frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
        RunEventLoopUntil([&] { return !told.notices.empty(); }, 8000);
        frame->ticker->Stop();
        gaps.Finish();
        dropper.join();

        EXPECT_EQ(std::vector<std::string>{"Upload failed: 127.0.0.1: Couldn't connect"},
                  told.Texts(Notice::Kind::Status));
        ASSERT_EQ(1u, told.notices.size());
        EXPECT_EQ(Notice::Reason::UploadFailed, told.notices[0].reason);
        EXPECT_LT(gaps.Longest().count(), 250);
        EXPECT_GE(frameTicks.count, 1);
        EXPECT_TRUE(Boxes().empty());
    }
    view->uploadActive = false;
    app->config->DeleteEntry("FTPHOST");
    app->config->DeleteEntry("FTPPORT");
}

} // namespace
