// The windows alive in the running program while the GPS source cannot be
// reached or opened, and while the user's own exchanges wait for their
// servers: a timer of the program keeps firing throughout. The gaps between
// its events are the measure, so these tests run alone (SERIAL): the load of
// tests running beside them would stretch the gaps.
#include "../mail/SmtpSink.h"
#include "Email.h"
#include "FtpServer.h"
#include "GpsSourceFixture.h"
#include "NavTestSupport.h"
#include "NoticeRecorder.h"
#include "SMTPSocket.h"
#include "TempFolder.h"
#include "TimerGaps.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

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

// A name server without a network: it looks for 3 s and finds nothing.
std::string SlowFailingResolver(const std::string&)
{
    std::this_thread::sleep_for(3s);
    return "";
}

// GPS servers that cannot be reached: a port that refuses, and a name whose
// look-up takes 3 s and fails (no name server on board).
struct Unreachable {
    const char* what;
    wxString host, port;
    CSMTPSocket::Resolver resolver;
};
std::vector<Unreachable> UnreachableServers(const RefusingPort& refusing)
{
    return {{"a refused port", "127.0.0.1", wxString::Format("%d", refusing.port), nullptr},
            {"a name looked up 3 s in vain", "gps.boat", "10110", &SlowFailingResolver}};
}

// While the GPS server cannot be reached, the ticks keep trying it, hold the
// windows for no time, say nothing, and reach the view every second.
TEST_F(GpsSourceWaits, UnreachableServerHoldsNothingAndTheViewTicksOn)
{
    RefusingPort refusing;
    for (const Unreachable& c : UnreachableServers(refusing)) {
        SCOPED_TRACE(c.what);
        CSMTPSocket::SetResolver(c.resolver);
        ChooseSource("TCP/IP", c.host, c.port);
        EXPECT_TRUE(frame->gpsEnabled); // the mode is on and keeps trying

        TimerGaps gaps;
        viewTicks->count = 0;
        frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
        RunEventLoopUntil([&] { return viewTicks->count >= 5; }, 30000);
        frame->ticker->Stop();
        gaps.Finish();
        CSMTPSocket::SetResolver(nullptr);

        EXPECT_GE(viewTicks->count, 5);
        EXPECT_LT(gaps.Longest().count(), 250);
        EXPECT_FALSE(frame->gpsConnected);
        EXPECT_FALSE(frame->gps.fixValid);
        EXPECT_TRUE(Boxes().empty());
        Command(); // off
    }
}

// A port that does not open is told once and leaves GPS off in every
// respect: the menu, the ticks (which leave the device alone once it is
// there) and the next start. GPS on with its port missing (as a start finds
// it) tries the port again on the first tick of each cycle, quietly and at
// once.
TEST_F(GpsSourceWaits, PortThatDoesNotOpenLeavesGpsOffAndAMissingPortIsRetriedEachCycle)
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
        EXPECT_EQ("NONE", frame->FollowedGpsPort()) << c.port;
        EXPECT_EQ(c.port, frame->gpsPort); // offered again by the next switch on
        EXPECT_EQ(c.port, Key("Com Port"));
        EXPECT_EQ("FALSE", Key("GPS Active")) << c.port;
        EXPECT_EQ(0, viewTicks->count) << "a failed open runs no tick";
        guitest::ClearAsked();
    }

    // "COM9" stays chosen, and GPS off: the device that comes is left alone.
    PtyPair pty;
    const wxString link = folder + "/COM9";
    ASSERT_EQ(0, symlink(pty.slaveName.c_str(), link.utf8_str()));
    for (int tick = 1; tick <= 30; ++tick)
        Tick();
    EXPECT_FALSE(frame->gps.portOpen) << "the ticks opened the port of GPS switched off";

    // On, as a start with "GPS Active" finds it, the port missing.
    ASSERT_TRUE(wxRemoveFile(link));
    frame->gpsSwitchedOff = false;
    frame->gpsEnabled = true;
    frame->gpsTick = 0;
    TimerGaps gaps;
    Tick();
    gaps.Finish();
    EXPECT_LT(gaps.Longest().count(), 250);
    EXPECT_FALSE(frame->gps.portOpen);
    ASSERT_EQ(0, symlink(pty.slaveName.c_str(), link.utf8_str()));
    for (int tick = 2; tick <= 15; ++tick)
        Tick();
    EXPECT_FALSE(frame->gps.portOpen) << "tried again before the next cycle";
    Tick();
    EXPECT_TRUE(frame->gps.portOpen);
    EXPECT_TRUE(Boxes().empty());
    // Every tick reached the view.
    EXPECT_EQ(46, viewTicks->count);
}

// The user's exchanges go through while the GPS server cannot be reached: a
// GRIB request from the menu, made again and again, reaches a real mail
// server every time, and the hourly upload a real FTP server, with the
// windows running throughout.
TEST_F(GpsSourceWaits, RequestsAndTheUploadGoThroughWhileTheGpsServerCannotBeReached)
{
    std::string why;
    if (!SinkAvailable(&why) || !FtpServerAvailable(&why))
        GTEST_SKIP() << why;
    constexpr int kRequests = 3;
    WXTervaloView* view = ViewOf(doc);
    RefusingPort refusing;
    for (const Unreachable& c : UnreachableServers(refusing)) {
        SCOPED_TRACE(c.what);
        TempFolder folder("isovane-mail");
        SmtpSink mail(folder.Path(), {});
        FtpServer ftp("tervalo", "kbq71");
        ASSERT_NE(0, mail.Port());
        ASSERT_NE(0, ftp.Port());
        app->config->Write("FTPHOST", "127.0.0.1");
        app->config->Write("FTPPORT", wxString::Format("%d", ftp.Port()));
        view->uploadActive = true;
        CSMTPSocket::SetResolver(c.resolver);
        ChooseSource("TCP/IP", c.host, c.port);
        NoticeRecorder told;
        const auto mailsSent = [&] {
            int n = 0;
            for (const Notice& notice : told.notices)
                n += notice.caption == "Mail Sent";
            return n;
        };

        TimerGaps gaps;
        frame->ticker->Start(1000, wxTIMER_CONTINUOUS);
        view->CallAfter(&WXTervaloView::AISFTPUp);
        for (int i = 0; i < kRequests; ++i) {
            guitest::AnswerNext([&](wxDialog& dialog) {
                auto& request = dynamic_cast<CEmail&>(dialog);
                request.InitDialog();
                request.GetEmail()->ChangeValue("skipper@boat.example");
                request.GetSmtp()->ChangeValue("127.0.0.1");
                request.GetPort()->ChangeValue(wxString::Format("%d", mail.Port()));
                request.TransferDataFromWindow();
                return wxID_OK;
            });
            wxCommandEvent command(wxEVT_MENU, ID_REQUEST_GRIB);
            view->ProcessEvent(command);
            RunEventLoopUntil([&] { return mailsSent() > i; }, 20000);
            RunEventLoopUntil([] { return false; }, 370);
        }
        RunEventLoopUntil([&] { return ftp.Files().size() == 3; }, 30000);
        frame->ticker->Stop();
        gaps.Finish();
        CSMTPSocket::SetResolver(nullptr);

        EXPECT_EQ(kRequests, mailsSent());
        // The server records a mail after it has answered it.
        const auto received = [&] {
            int n = 0;
            for (const std::string& line : mail.Lines())
                n += line.rfind("MAILFROM", 0) == 0;
            return n;
        };
        RunEventLoopUntil([&] { return received() >= kRequests; }, 10000);
        EXPECT_EQ(kRequests, received());
        EXPECT_EQ(3u, ftp.Files().size());
        EXPECT_LT(gaps.Longest().count(), 250);
        EXPECT_FALSE(frame->gpsConnected);
        for (const std::string& text : told.Texts(Notice::Kind::Status))
            EXPECT_EQ(std::string::npos, text.find("failed")) << text;
        Command(); // off
        view->uploadActive = false;
        guitest::ClearAsked();
    }
    app->config->DeleteEntry("FTPHOST");
    app->config->DeleteEntry("FTPPORT");
}

// A failed upload is told in the status bar with the windows running
// throughout its waits.
TEST_F(GpsSourceWaits, FailedUploadIsToldWithTheWindowsRunning)
{
    WXTervaloView* view = ViewOf(doc);
    view->uploadActive = true;
    app->config->Write("FTPHOST", "127.0.0.1");
    LoopbackListener ftp; // takes the connection, never greets, drops it after 1.5 s
    app->config->Write("FTPPORT", wxString::Format("%d", ftp.port));
    std::thread dropper([&ftp] {
        if (ftp.AcceptClient(5000))
            std::this_thread::sleep_for(1500ms);
        ftp.CloseClient();
    });
    EventCounter frameTicks(frame, wxEVT_UPDATE_UI, ID_FRAME_TICK);
    NoticeRecorder told;
    TimerGaps gaps;
    view->CallAfter(&WXTervaloView::AISFTPUp);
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
    view->uploadActive = false;
    app->config->DeleteEntry("FTPHOST");
    app->config->DeleteEntry("FTPPORT");
}

} // namespace
