// The display-free part of the frame's GPS tick, against a GPS server on
// 127.0.0.1 and with sources that cannot be reached or opened.
#include "GpsPoll.h"
#include "NavTestSupport.h"
#include "SMTPSocket.h"
#include "SocketLink.h"

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace {

const std::string kRmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

// The frame's GPS fields and one tick of its handler.
struct Frame {
    wxString gpsPort = "NONE", gpsHost = " ", gpsIpPort;
    int gpsTick = 0;
    bool gpsConnected = false;
    CGpsi gps;
    CSMTPSocket gpsSocket;
    SocketLink link{gpsSocket};
    char gpsBuffer[10000];
    int sleeps = 0, viewTicks = 0, lostBoxes = 0;
    std::function<void()> duringSleep; // what the windows do during the pause
    bool programPause = false;         // pause as the program does, refused inside a wait

    // Follows a GPS server on 127.0.0.1.
    void UseServerAt(unsigned short port)
    {
        gpsPort = "TCP/IP";
        gpsHost = "127.0.0.1";
        gpsIpPort = wxString::Format("%u", port);
    }

    GpsTickResult Tick()
    {
        GpsTickResult r = RunGpsTick(gpsPort, gpsHost, gpsIpPort, gpsTick, gpsConnected, gps, link,
                                     gpsBuffer, sizeof gpsBuffer, [this] {
                                         ++sleeps;
                                         if (duringSleep)
                                             duringSleep();
                                         return !programPause || SocketLink::Pause(10);
                                     });
        viewTicks += r.passViewTick;
        lostBoxes += r.connectionLost;
        return r;
    }
};

TEST(GpsPoll, TcpServerGivesAFixWithinOneCycle)
{
    LoopbackListener server;
    Frame f;
    f.UseServerAt(server.port);
    for (int tick = 1; tick <= 15; ++tick) {
        GpsTickResult r = f.Tick();
        if (tick == 1) {
            ASSERT_TRUE(server.AcceptClient());
        }
        server.Send(kRmc);
        SettleIo();
        EXPECT_TRUE(r.passViewTick) << tick;
    }
    // Only the first tick connected (after its one sleep); the 15th decoded
    // what the 14 reads before it gathered and found the fix valid.
    EXPECT_EQ(1, f.sleeps);
    EXPECT_TRUE(f.gps.fixValid);
    EXPECT_EQ(0, f.gpsTick);
    EXPECT_EQ(15, f.viewTicks);
    EXPECT_EQ(0, f.lostBoxes);
    EXPECT_NEAR(48.1173, f.gps.fixLat, 1e-4);
}

TEST(GpsPoll, ServerClosingGivesOneMessageAndAReconnect)
{
    LoopbackListener server;
    Frame f;
    f.UseServerAt(server.port);
    f.Tick();
    ASSERT_TRUE(f.gpsConnected);
    ASSERT_TRUE(server.AcceptClient());
    f.gps.fixValid = true;
    server.CloseClient();
    SettleIo();
    f.Tick(); // the read finds the peer gone
    GpsTickResult r = f.Tick();
    EXPECT_TRUE(r.connectionLost);
    EXPECT_FALSE(f.gps.fixValid);
    EXPECT_TRUE(f.gpsConnected); // reconnected in the same tick
    EXPECT_EQ(2, f.sleeps);
    ASSERT_TRUE(server.AcceptClient());
    for (int i = 0; i < 5; ++i)
        f.Tick();
    EXPECT_EQ(1, f.lostBoxes);
}

TEST(GpsPoll, UnreachableServerGivesNoMessageAndNoViewTick)
{
    RefusingPort refusing;
    struct Case {
        const char* what;
        wxString host, port;
    } cases[] = {
        {"nobody listens", "127.0.0.1", wxString::Format("%d", refusing.port)},
        {"port text not a number", "127.0.0.1", "gps"},
        {"port beyond 65535", "127.0.0.1", "70000"},
    };
    for (const Case& c : cases) {
        Frame f;
        f.gpsPort = "TCP/IP";
        f.gpsHost = c.host;
        f.gpsIpPort = c.port;
        f.gps.fixValid = true;
        for (int i = 0; i < 3; ++i)
            f.Tick();
        EXPECT_EQ(0, f.lostBoxes) << c.what;
        EXPECT_EQ(0, f.viewTicks) << c.what;
        EXPECT_EQ(3, f.sleeps) << c.what;
        EXPECT_FALSE(f.gpsConnected) << c.what;
        EXPECT_FALSE(f.gps.fixValid) << c.what;
    }
    // An unreachable host holds the program 10 seconds at most, not 600.
    Frame f;
    f.UseServerAt(refusing.port);
    f.Tick();
    EXPECT_EQ(SocketLink::kConnectTimeoutSeconds, f.gpsSocket.socket.GetTimeout());
    EXPECT_EQ(10, SocketLink::kConnectTimeoutSeconds);
}

// The pause before a connect lets the user work: a source switched off
// meanwhile is not connected, and a link made meanwhile is not made twice.
TEST(GpsPoll, PauseBeforeConnectSeesWhatChangedMeanwhile)
{
    LoopbackListener server;
    Frame f;
    f.UseServerAt(server.port);
    f.gps.fixValid = true;
    f.duringSleep = [&f] { f.gpsPort = "NONE"; };
    EXPECT_FALSE(f.Tick().passViewTick);
    EXPECT_FALSE(f.gpsConnected);
    EXPECT_FALSE(f.gps.fixValid);
    EXPECT_FALSE(server.Pending(100));

    f.gpsPort = "TCP/IP";
    bool switchedOn = false;
    f.duringSleep = [&f, &switchedOn] {
        if (!switchedOn) {
            switchedOn = true;
            f.Tick(); // the tick that switching the mode on runs at once
        }
    };
    f.Tick();
    EXPECT_TRUE(f.gpsConnected);
    ASSERT_TRUE(server.AcceptClient());
    EXPECT_FALSE(server.Pending(100)) << "connected twice";
}

namespace {

// What the user does while a tick waits for the GPS server: run once, from
// the wait's hook.
std::function<void()> userMeanwhile;
void UserActsOnce()
{
    if (std::function<void()> act = std::exchange(userMeanwhile, nullptr))
        act();
}

// A name look-up that takes a while, so the hook runs during it.
std::string SlowLoopbackResolver(const std::string&)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return "127.0.0.1";
}

} // namespace

// The connect lets events run as well (a look-up and a connect of seconds
// each): a server the user no longer wants when it answers is let go, and
// the source chosen meanwhile is the one followed.
TEST(GpsPoll, ConnectSeesWhatChangedMeanwhile)
{
    struct Case {
        const char* what;
        bool toOtherServer; // else switched off
    } cases[] = {{"switched off", false}, {"switched to another server", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackListener first, second;
        Frame f;
        f.gpsPort = "TCP/IP";
        f.gpsHost = "gps.boat";
        f.gpsIpPort = wxString::Format("%d", first.port);
        userMeanwhile = [&f, &c, &second] {
            if (c.toOtherServer)
                f.UseServerAt(second.port);
            else
                f.gpsPort = "NONE";
        };
        CSMTPSocket::SetResolver(&SlowLoopbackResolver);
        CSMTPSocket::SetWaitHook(&UserActsOnce);
        f.Tick();
        CSMTPSocket::SetWaitHook(nullptr);
        CSMTPSocket::SetResolver(nullptr);
        EXPECT_FALSE(userMeanwhile) << "the user did not act during the connect";
        EXPECT_FALSE(f.gpsConnected);
        // The first server's connection is closed as soon as it is made.
        if (first.AcceptClient(500)) {
            SettleIo();
            char byte;
            EXPECT_EQ(0, ::recv(first.client, &byte, 1, MSG_DONTWAIT)) << "still open";
        }
        if (c.toOtherServer) {
            f.Tick();
            EXPECT_TRUE(f.gpsConnected);
            EXPECT_TRUE(second.AcceptClient(500));
        }
    }
}

TEST(GpsPoll, NoSourceStillTicksTheView)
{
    Frame f; // "NONE": the socket never connects and is never asked for errors
    for (int i = 0; i < 30; ++i)
        f.Tick();
    EXPECT_EQ(28, f.viewTicks);
    EXPECT_EQ(0, f.lostBoxes);
    EXPECT_EQ(0, f.sleeps);
}

TEST(GpsPoll, SerialPortThatDoesNotOpenIsRetriedOncePerCycleQuietly)
{
    ScratchConfig config;
    config.Write("Com Port", "COM7");
    MessageRecorder messages;
    Frame f;
    f.gpsPort = "COM7";
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i)
        f.Tick();
    auto elapsed = std::chrono::steady_clock::now() - t0;
    // Two tries with their one-second sleep, not thirty.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(5000));
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(28, f.viewTicks);
}

// A serial port whose device goes away (unplugged) is closed, and opened
// again, quietly, at the start of a later cycle once a device is back under
// its name.
TEST(GpsPoll, SerialDeviceThatGoesIsOpenedAgainWhenItIsBack)
{
    PluggableDevice device;
    ASSERT_TRUE(device.ok);
    ScratchConfig config;
    config.Write("Com Port", device.Name());
    MessageRecorder messages;
    Frame f;
    f.gpsPort = device.Name();
    f.Tick(); // the first tick of a cycle opens the port
    ASSERT_TRUE(f.gps.portOpen);

    device.Unplug();
    f.Tick();
    EXPECT_FALSE(f.gps.portOpen);

    device.Plug();
    ASSERT_TRUE(device.ok);
    f.gpsTick = 0; // the next cycle
    f.Tick();
    ASSERT_TRUE(f.gps.portOpen);
    device.Send(kRmc);
    SettleIo();
    f.Tick();
    EXPECT_NE(std::string::npos, f.gps.nmeaText.find("$GPRMC"));
    EXPECT_TRUE(messages.texts.empty());
}

namespace {

// The tick that a wait's hook runs, as a tick that comes during another
// exchange's wait.
Frame* tickInsideTheWait = nullptr;
void TickFromTheHook()
{
    if (Frame* f = std::exchange(tickInsideTheWait, nullptr))
        f->Tick();
}

} // namespace

// A tick run from inside another exchange's wait starts no wait of its own:
// it neither connects to the GPS server nor reopens the serial port, and
// passes no view tick for an unconnected server. The next tick outside does.
TEST(GpsPoll, NoConnectOrReopenFromInsideAnotherWait)
{
    LoopbackListener server;
    PtyPair pty;
    ASSERT_FALSE(pty.slaveName.empty());
    ScratchConfig config;
    config.Write("Com Port", pty.slaveName);
    Frame tcp;
    tcp.UseServerAt(server.port);
    tcp.programPause = true;
    Frame serial;
    serial.gpsPort = pty.slaveName;

    CSMTPSocket::SetWaitHook(&TickFromTheHook);
    for (Frame* f : {&tcp, &serial}) {
        tickInsideTheWait = f;
        CSMTPSocket::Pause(100);
    }
    CSMTPSocket::SetWaitHook(nullptr);
    EXPECT_FALSE(tcp.gpsConnected);
    EXPECT_EQ(0, tcp.viewTicks);
    EXPECT_FALSE(server.Pending(100)) << "connected from inside the wait";
    EXPECT_FALSE(serial.gps.portOpen);
    EXPECT_EQ(1, serial.gpsTick);

    tcp.Tick();
    EXPECT_TRUE(tcp.gpsConnected);
    EXPECT_EQ(1, tcp.viewTicks);
    serial.gpsTick = 0; // the first tick of the next cycle
    serial.Tick();
    EXPECT_TRUE(serial.gps.portOpen);
}

TEST(GpsPoll, SourcesPortsAndChoices)
{
    EXPECT_EQ(GpsSource::None, GpsSourceOf("NONE"));
    EXPECT_EQ(GpsSource::None, GpsSourceOf("Orlasight USB"));
    EXPECT_EQ(GpsSource::Tcp, GpsSourceOf("TCP/IP"));
    EXPECT_EQ(GpsSource::Serial, GpsSourceOf("COM3"));
    EXPECT_EQ(GpsSource::Serial, GpsSourceOf(""));

    const struct {
        const char* text;
        unsigned short port;
    } ports[] = {{"2114", 2114}, {"80x", 80},  {"", 0},
                 {"abc", 0},     {" 80", 0},   {"65535", 65535},
                 {"65536", 0},   {"70000", 0}, {"99999999999999999999", 0}};
    for (const auto& p : ports)
        EXPECT_EQ(p.port, PortFromText(p.text)) << p.text;

    const std::vector<wxString> choices = GpsPortChoices();
    ASSERT_EQ(38u, choices.size());
    EXPECT_EQ("NONE", choices[0]);
    EXPECT_EQ("TCP/IP", choices[1]);
    EXPECT_EQ("COM36", choices[37]);
    EXPECT_EQ(37, GpsPortChoiceIndex("COM36"));
    EXPECT_EQ(1, GpsPortChoiceIndex("TCP/IP"));
    EXPECT_EQ(0, GpsPortChoiceIndex("Orlasight USB"));
    EXPECT_EQ(0, GpsPortChoiceIndex(""));
}

} // namespace
