// The socket's waits while the wall clock is set back or forward under them,
// as a GPS or NTP fix does on board. This test program has a gettimeofday of
// its own, which the framework's wall clock reads in place of the C
// library's: the real time shifted by what the test says. The system's clock
// is never touched.
#include "SMTPSocket.h"

#include "LoopbackListener.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

namespace {

std::atomic<long> wallClockShiftSeconds{0};

} // namespace

// The process's wall clock: the real time plus the shift.
extern "C" int gettimeofday(struct timeval* tv, void*) noexcept
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tv->tv_sec = now.tv_sec + wallClockShiftSeconds.load();
    tv->tv_usec = now.tv_nsec / 1000;
    return 0;
}

namespace {

std::string NeverAnswers(const std::string&)
{
    std::this_thread::sleep_for(std::chrono::seconds(30));
    return "";
}

} // namespace

// Each wait lasts its own time whatever the wall clock does meanwhile: set
// back by a minute it would last a minute longer, set forward it would end
// at once.
TEST(SocketClock, WaitsLastTheirTimeWhenTheWallClockIsSet)
{
    LoopbackListener quiet; // accepts and says nothing
    ASSERT_TRUE(quiet.ok);
    SilentPeer silent; // takes no connection
    struct Case {
        const char* wait;
        long shiftSeconds;
        std::function<void()> run; // takes one second
    } cases[] = {
        {"a read", -60,
         [&] {
             CSMTPSocket sock;
             ASSERT_TRUE(sock.Connect("127.0.0.1", quiet.port));
             EXPECT_FALSE(sock.WaitForData(1000));
         }},
        {"a read", +60,
         [&] {
             CSMTPSocket sock;
             ASSERT_TRUE(sock.Connect("127.0.0.1", quiet.port));
             EXPECT_FALSE(sock.WaitForData(1000));
         }},
        {"a name look-up", -60,
         [] {
             CSMTPSocket::SetResolver(&NeverAnswers);
             CSMTPSocket sock;
             sock.socket.SetTimeout(1);
             EXPECT_FALSE(sock.Connect("gps.boat", 2000));
             CSMTPSocket::SetResolver(nullptr);
         }},
        {"a connect", -60,
         [&] {
             CSMTPSocket sock;
             sock.socket.SetTimeout(1);
             EXPECT_FALSE(sock.Connect("127.0.0.1", silent.listener.port));
         }},
        {"a pause", -60, [] { EXPECT_TRUE(CSMTPSocket::Pause(1000)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wait) +
                     (c.shiftSeconds < 0 ? ", clock set back" : ", clock set forward"));
        const auto start = std::chrono::steady_clock::now();
        std::thread setter([&c] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            wallClockShiftSeconds = c.shiftSeconds;
        });
        c.run();
        const long tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        setter.join();
        wallClockShiftSeconds = 0;
        EXPECT_GE(tookMs, 900);
        EXPECT_LT(tookMs, 20000);
    }
}
