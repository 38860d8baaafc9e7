// The display-free part of the frame's GPS tick, against a GPS server on
// 127.0.0.1 and with sources that cannot be reached or opened.
#include "GpsPoll.h"
#include "NavTestSupport.h"
#include "SMTPSocket.h"
#include "SocketLink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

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
    int lostBoxes = 0;
    long longestTickMs = 0; // the longest a tick took

    // Follows a GPS server on 127.0.0.1.
    void UseServerAt(unsigned short port)
    {
        gpsPort = "TCP/IP";
        gpsHost = "127.0.0.1";
        gpsIpPort = wxString::Format("%u", port);
    }

    GpsTickResult Tick()
    {
        const auto start = std::chrono::steady_clock::now();
        GpsTickResult r = RunGpsTick(gpsPort, gpsHost, gpsIpPort, gpsTick, gpsConnected, gps, link,
                                     gpsBuffer, sizeof gpsBuffer);
        longestTickMs =
            std::max<long>(longestTickMs, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
        lostBoxes += r.connectionLost;
        return r;
    }

    // Ticks, a second apart as the program's are, until connected; false
    // when that did not come within the deadline.
    bool TickUntilConnected(int seconds = 30)
    {
        for (int i = 0; i < seconds * 10 && !gpsConnected; ++i) {
            if (i % 10 == 0)
                Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return gpsConnected;
    }
};

// A name server that looks a while and then finds nothing, as one without a
// network does; counts its look-ups.
std::atomic<int> lookUps{0};
std::string SlowFailingResolver(const std::string&)
{
    ++lookUps;
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return "";
}
std::string FailingResolver(const std::string&)
{
    ++lookUps;
    return "";
}
// A name server that takes its time and then answers 127.0.0.1.
std::string SlowLoopbackResolver(const std::string&)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    return "127.0.0.1";
}

TEST(GpsPoll, TcpServerGivesAFixWithinOneCycle)
{
    LoopbackListener server;
    Frame f;
    f.UseServerAt(server.port);
    ASSERT_TRUE(f.TickUntilConnected());
    ASSERT_TRUE(server.AcceptClient());
    for (int tick = f.gpsTick + 1; tick <= 15; ++tick) {
        server.Send(kRmc);
        SettleIo();
        f.Tick();
    }
    // The 15th decoded what the reads before it gathered and found the fix
    // valid.
    EXPECT_TRUE(f.gps.fixValid);
    EXPECT_EQ(0, f.gpsTick);
    EXPECT_EQ(0, f.lostBoxes);
    EXPECT_NEAR(48.1173, f.gps.fixLat, 1e-4);
}

TEST(GpsPoll, ServerClosingGivesOneMessageAndAReconnect)
{
    LoopbackListener server;
    Frame f;
    f.UseServerAt(server.port);
    ASSERT_TRUE(f.TickUntilConnected());
    ASSERT_TRUE(server.AcceptClient());
    f.gps.fixValid = true;
    server.CloseClient();
    SettleIo();
    f.Tick(); // the read finds the peer gone
    GpsTickResult r = f.Tick();
    EXPECT_TRUE(r.connectionLost);
    EXPECT_FALSE(f.gps.fixValid);
    // The next try is due at once.
    EXPECT_TRUE(f.TickUntilConnected());
    ASSERT_TRUE(server.AcceptClient());
    for (int i = 0; i < 5; ++i)
        f.Tick();
    EXPECT_EQ(1, f.lostBoxes);
}

// A server that cannot be reached holds no tick: the look-up runs on a
// thread of its own and the connect in the system, each tick takes one look,
// and a new try is due a second after the last one failed. Nothing is told.
TEST(GpsPoll, UnreachableServerHoldsNoTickAndIsTriedAboutOnceASecond)
{
    RefusingPort refusing;
    struct Case {
        const char* what;
        wxString host, port;
        CSMTPSocket::Resolver resolver;
    } cases[] = {
        {"nobody listens", "127.0.0.1", wxString::Format("%d", refusing.port), nullptr},
        {"port text not a number", "127.0.0.1", "gps", nullptr},
        {"port beyond 65535", "127.0.0.1", "70000", nullptr},
        {"a name the name server looks for 3 s", "gps.boat", "10110", &SlowFailingResolver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSMTPSocket::SetResolver(c.resolver);
        Frame f;
        f.gpsPort = "TCP/IP";
        f.gpsHost = c.host;
        f.gpsIpPort = c.port;
        f.gps.fixValid = true;
        for (int i = 0; i < 5; ++i) {
            f.Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        CSMTPSocket::SetResolver(nullptr);
        EXPECT_LT(f.longestTickMs, 500) << "a tick waited";
        EXPECT_EQ(0, f.lostBoxes);
        EXPECT_FALSE(f.gpsConnected);
        EXPECT_FALSE(f.gps.fixValid);
    }

    // A name that has no address is looked up once, then again a second
    // after that failed: not on every tick.
    CSMTPSocket::SetResolver(&FailingResolver);
    lookUps = 0;
    Frame f;
    f.gpsPort = "TCP/IP";
    f.gpsHost = "gps.boat";
    f.gpsIpPort = "10110";
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        f.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_GE(lookUps, 1);
    EXPECT_LE(lookUps, 1 + static_cast<int>(seconds)) << "in " << seconds << " s";
}

// The user switches to another server while the tick still looks for the
// first: the try for the first is dropped and the one chosen now followed.
TEST(GpsPoll, TryForAServerSwitchedAwayFromIsDropped)
{
    LoopbackListener first, second;
    Frame f;
    f.gpsPort = "TCP/IP";
    f.gpsHost = "gps.boat";
    f.gpsIpPort = wxString::Format("%d", first.port);
    CSMTPSocket::SetResolver(&SlowLoopbackResolver);
    f.Tick(); // the look-up of gps.boat goes on
    EXPECT_FALSE(f.gpsConnected);
    f.UseServerAt(second.port);
    ASSERT_TRUE(f.TickUntilConnected());
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_TRUE(second.AcceptClient(500));
    EXPECT_LT(f.longestTickMs, 500) << "a tick waited";
    // Long after the look-up's answer came, nothing reached the first.
    EXPECT_FALSE(first.Pending(2000)) << "the dropped try connected";
}

// Ticks that run inside another exchange's wait (the upload's) keep the
// link going as well: nothing of theirs waits, so nothing nests.
namespace {
Frame* tickInsideTheWait = nullptr;
void TickFromTheHook()
{
    if (tickInsideTheWait)
        tickInsideTheWait->Tick();
}
} // namespace

TEST(GpsPoll, TicksInsideAnotherWaitConnectWithoutWaiting)
{
    LoopbackListener server, other;
    Frame f;
    f.UseServerAt(server.port);
    CSMTPSocket exchange;
    ASSERT_TRUE(exchange.Connect("127.0.0.1", other.port));
    tickInsideTheWait = &f;
    CSMTPSocket::SetWaitHook(&TickFromTheHook);
    exchange.WaitForData(500);
    CSMTPSocket::SetWaitHook(nullptr);
    tickInsideTheWait = nullptr;
    EXPECT_TRUE(f.gpsConnected);
    EXPECT_TRUE(server.AcceptClient(500));
}

TEST(GpsPoll, SerialPortThatDoesNotOpenIsRetriedQuietlyWithoutPausing)
{
    ScratchConfig config;
    config.Write("Com Port", "COM7");
    MessageRecorder messages;
    Frame f;
    f.gpsPort = "COM7";
    for (int i = 0; i < 30; ++i)
        f.Tick();
    EXPECT_LT(f.longestTickMs, 500) << "a tick waited";
    EXPECT_FALSE(f.gps.portOpen);
    EXPECT_TRUE(messages.texts.empty());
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
    f.Tick();
    EXPECT_FALSE(f.gps.portOpen) << "tried again before the next cycle";
    f.gpsTick = 0; // the next cycle
    f.Tick();
    ASSERT_TRUE(f.gps.portOpen);
    device.Send(kRmc);
    SettleIo();
    f.Tick();
    EXPECT_NE(std::string::npos, f.gps.nmeaText.find("$GPRMC"));
    EXPECT_TRUE(messages.texts.empty());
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
