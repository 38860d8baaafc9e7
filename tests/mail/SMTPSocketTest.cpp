#include "SMTPSocket.h"

#include "LoopbackListener.h"

#include <gtest/gtest.h>

#include <wx/time.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <system_error>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int hookCalls = 0;
void CountingHook() { ++hookCalls; }

} // namespace

// One connection through its whole life: exact bytes out, bounded reads in,
// the peer closing, writes to the closed peer, and closing twice.
TEST(SMTPSocket, ConnectionLifecycle)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    CSMTPSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", server.port));
    EXPECT_TRUE(sock.IsConnected());
    const int peer = server.Accept();
    ASSERT_GE(peer, 0);

    // The whole text, then only the first bytes of a text.
    EXPECT_TRUE(sock.Send(wxString("HELO x\r\n"), -1));
    EXPECT_TRUE(sock.Send(wxString("QUIT\r\n"), 2));
    EXPECT_EQ(ReadExactly(peer, 10), "HELO x\r\nQU");

    // 1500 bytes waiting: one read moves at most what it is asked for.
    std::string block(1500, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('A' + i % 26);
    ASSERT_EQ(::send(peer, block.data(), block.size(), 0), 1500);
    ASSERT_TRUE(sock.WaitForData(2000));
    std::string received;
    char buf[1001];
    while (received.size() < block.size()) {
        ASSERT_TRUE(sock.WaitForData(2000));
        const std::size_t n = sock.Read(buf, 1000);
        ASSERT_LE(n, 1000u);
        ASSERT_EQ(n, sock.LastCount());
        received.append(buf, n);
    }
    EXPECT_EQ(received, block);
    EXPECT_FALSE(sock.IsData());
    // Nothing waiting: a read returns at once with nothing and no error.
    EXPECT_EQ(sock.Read(buf, 1000), 0u);
    EXPECT_FALSE(sock.Error());

    // The peer closes: data "waiting", a read of nothing, an error that
    // Discard clears.
    ::close(peer);
    ASSERT_TRUE(sock.WaitForData(2000));
    EXPECT_TRUE(sock.IsData());
    EXPECT_EQ(sock.Read(buf, 1000), 0u);
    EXPECT_TRUE(sock.Error());
    sock.Discard();
    EXPECT_FALSE(sock.Error());

    EXPECT_FALSE(sock.IsConnected());
    EXPECT_FALSE(sock.Send(wxString("x"), -1));

    sock.Close();
    sock.Close();
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_FALSE(sock.Send(wxString("x"), -1));
}

// Writing to a peer that has gone, without reading first, fails sooner or
// later and the process lives on (SIGPIPE keeps its default action here).
TEST(SMTPSocket, SendToClosedPeerFails)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    CSMTPSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", server.port));
    const int peer = server.Accept();
    ASSERT_GE(peer, 0);
    ::close(peer);
    const std::string chunk(65536, 'x');
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i)
        failed = !sock.Send(chunk.data(), chunk.size());
    EXPECT_TRUE(failed);
    EXPECT_TRUE(sock.Error());
    EXPECT_FALSE(sock.IsConnected());
}

// A socket that never connected answers every call without crashing.
TEST(SMTPSocket, NeverConnected)
{
    CSMTPSocket sock;
    char buf[16];
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_FALSE(sock.IsData());
    EXPECT_FALSE(sock.Error());
    EXPECT_EQ(sock.Read(buf, sizeof buf), 0u);
    EXPECT_FALSE(sock.WaitForData(10));
    EXPECT_FALSE(sock.Send(wxString("x"), -1));
    sock.Discard();
    sock.Close();
    sock.Close();
}

// Refused connections, bad ports and an empty host fail fast and quietly,
// and the same object connects afterwards.
TEST(SMTPSocket, ConnectFailures)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    RefusingPort refusing;
    const int closedPort = refusing.port;
    CSMTPSocket sock;
    const wxLongLong start = wxGetUTCTimeMillis();
    EXPECT_FALSE(sock.Connect("127.0.0.1", closedPort));
    EXPECT_LT((wxGetUTCTimeMillis() - start).ToLong(), 3000);
    EXPECT_FALSE(sock.Connect("", server.port));
    EXPECT_FALSE(sock.Connect("127.0.0.1", 0));
    EXPECT_FALSE(sock.Connect("127.0.0.1", -1));
    // 65536 above a listening port would wrap onto it as a 16-bit number.
    EXPECT_FALSE(sock.Connect("127.0.0.1", server.port + 65536));
    EXPECT_EQ(server.Accept(200), -1);
    // A failed connect reports only through its result.
    EXPECT_FALSE(sock.IsData());
    EXPECT_FALSE(sock.Error());

    EXPECT_TRUE(sock.Connect("localhost", server.port));
    const int peer = server.Accept();
    EXPECT_GE(peer, 0);
    ::close(peer);
}

// Destroying a connected socket closes the connection: the peer sees EOF.
TEST(SMTPSocket, DestructorReleasesConnection)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    int peer;
    {
        CSMTPSocket sock;
        ASSERT_TRUE(sock.Connect("127.0.0.1", server.port));
        peer = server.Accept();
        ASSERT_GE(peer, 0);
    }
    pollfd p{peer, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    char c;
    EXPECT_EQ(::recv(peer, &c, 1, 0), 0);
    ::close(peer);
}

// A wait on a silent peer runs the hook between slices and ends after its
// time with false.
TEST(SMTPSocket, WaitRunsHookAndTimesOut)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    CSMTPSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", server.port));
    const int peer = server.Accept();
    ASSERT_GE(peer, 0);

    hookCalls = 0;
    CSMTPSocket::SetWaitHook(&CountingHook);
    const wxLongLong start = wxGetUTCTimeMillis();
    const bool got = sock.WaitForData(400);
    const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
    CSMTPSocket::SetWaitHook(nullptr);
    EXPECT_FALSE(got);
    EXPECT_GE(elapsed, 350);
    EXPECT_LT(elapsed, 2000);
    EXPECT_GE(hookCalls, 3);

    // The socket's own time-out (seconds) bounds a wait without a limit.
    sock.socket.SetTimeout(1);
    EXPECT_FALSE(sock.WaitForData());
    ::close(peer);
}

// A peer that reads nothing: a write larger than the system's buffers waits
// with the hook running and fails at the socket's time-out. (A helper closes
// the peer after 10 s, so a write stuck in the system fails the time check
// instead of hanging the test.)
TEST(SMTPSocket, SendToAPeerThatReadsNothingGivesUpAtTheTimeOut)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    CSMTPSocket sock;
    ASSERT_TRUE(sock.Connect("127.0.0.1", server.port));
    const int peer = server.Accept();
    ASSERT_GE(peer, 0);
    const std::string big(64 << 20, 'x'); // more than both ends buffer
    std::promise<void> finished;
    std::thread closer([&peer, done = finished.get_future()] {
        done.wait_for(std::chrono::seconds(10));
        ::close(peer);
    });

    sock.socket.SetTimeout(1);
    hookCalls = 0;
    CSMTPSocket::SetWaitHook(&CountingHook);
    const wxLongLong start = wxGetUTCTimeMillis();
    const bool sent = sock.Send(big.data(), big.size());
    const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
    CSMTPSocket::SetWaitHook(nullptr);
    finished.set_value();
    closer.join();
    EXPECT_FALSE(sent);
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 6000);
    EXPECT_GE(hookCalls, 5);
}

// A peer whose queue of connections is full drops further attempts: the
// connect runs the hook while it waits and gives up at the socket's time-out.
TEST(SMTPSocket, ConnectToASilentPeerGivesUpAtTheTimeOut)
{
    SilentPeer peer;

    CSMTPSocket sock;
    sock.socket.SetTimeout(2);
    hookCalls = 0;
    CSMTPSocket::SetWaitHook(&CountingHook);
    const wxLongLong start = wxGetUTCTimeMillis();
    const bool connected = sock.Connect("127.0.0.1", peer.listener.port);
    const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
    CSMTPSocket::SetWaitHook(nullptr);
    EXPECT_FALSE(connected);
    EXPECT_FALSE(sock.IsConnected());
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 5000);
    EXPECT_GE(hookCalls, 10);
}

namespace {

// Resolvers standing in for the system's: one that knows a single name, and
// one that answers only after 3 s, as a resolver without a network does.
std::string BoatResolver(const std::string& host)
{
    return host == "relay.boat" ? "127.0.0.1" : "";
}
std::string SlowResolver(const std::string&)
{
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return "127.0.0.1";
}

} // namespace

// A host name is looked up apart from the caller: a name the resolver knows
// connects, an unknown one fails, and a resolver that does not answer is
// given up at the socket's time-out with the hook running meanwhile.
TEST(SMTPSocket, NameLookUpRunsTheHookAndGivesUpAtTheTimeOut)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);

    CSMTPSocket::SetResolver(&BoatResolver);
    CSMTPSocket known;
    EXPECT_TRUE(known.Connect("relay.boat", server.port));
    CSMTPSocket unknown;
    EXPECT_FALSE(unknown.Connect("nowhere.boat", server.port));

    CSMTPSocket::SetResolver(&SlowResolver);
    CSMTPSocket slow;
    slow.socket.SetTimeout(1);
    hookCalls = 0;
    CSMTPSocket::SetWaitHook(&CountingHook);
    const wxLongLong start = wxGetUTCTimeMillis();
    const bool connected = slow.Connect("relay.boat", server.port);
    const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
    CSMTPSocket::SetWaitHook(nullptr);
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_FALSE(connected);
    EXPECT_GE(elapsed, 900);
    EXPECT_LT(elapsed, 2500);
    EXPECT_GE(hookCalls, 5);

    // A dotted address needs no look-up, whatever the resolver.
    CSMTPSocket::SetResolver(&SlowResolver);
    CSMTPSocket dotted;
    const wxLongLong again = wxGetUTCTimeMillis();
    EXPECT_TRUE(dotted.Connect("127.0.0.1", server.port));
    EXPECT_LT((wxGetUTCTimeMillis() - again).ToLong(), 1000);
    CSMTPSocket::SetResolver(nullptr);
}

namespace {

// A resolver without a network: it answers after 3 s that the name has no
// address.
std::string SlowFailingResolver(const std::string&)
{
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return "";
}

// The longest a single call took, in milliseconds.
struct LongestCall {
    template <class F>
    auto operator()(F&& call)
    {
        const auto start = std::chrono::steady_clock::now();
        auto result = call();
        longest = std::max<long>(longest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
        return result;
    }
    long longest = 0;
};

} // namespace

// A connect that never waits, as the GPS and AIS links make it once a tick:
// neither the start nor a look ever holds the caller, whatever the server
// and the name server do, and each attempt ends as the server makes it end.
TEST(SMTPSocket, ConnectThatNeverWaitsEndsAsTheServerMakesIt)
{
    using State = CSMTPSocket::ConnectState;
    LoopbackListener listening;
    RefusingPort refusing;
    SilentPeer silent;
    struct Case {
        const char* what;
        std::string host;
        int port;
        CSMTPSocket::Resolver resolver;
        long lookUpMs, connectMs;
        State outcome;
        long atLeastMs; // the attempt lasts at least this long
    } cases[] = {
        {"a server that listens", "127.0.0.1", listening.port, nullptr, 1000, 1000,
         State::Connected, 0},
        {"a name the resolver knows", "relay.boat", listening.port, &BoatResolver, 1000, 1000,
         State::Connected, 0},
        {"a refused port", "127.0.0.1", refusing.port, nullptr, 1000, 1000, State::Failed, 0},
        {"no port", "127.0.0.1", 0, nullptr, 1000, 1000, State::Failed, 0},
        {"a server that never takes it", "127.0.0.1", silent.listener.port, nullptr, 1000, 1000,
         State::Failed, 900},
        {"a name that has no address, after 3 s", "gps.boat", listening.port, &SlowFailingResolver,
         10000, 1000, State::Failed, 2900},
        {"a look-up slower than its time", "gps.boat", listening.port, &SlowResolver, 500, 1000,
         State::Failed, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSMTPSocket::SetResolver(c.resolver);
        CSMTPSocket sock;
        LongestCall call;
        const auto start = std::chrono::steady_clock::now();
        State state =
            call([&] { return sock.StartConnect(c.host, c.port, c.lookUpMs, c.connectMs); });
        while (state == State::Pending &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            state = call([&] { return sock.PollConnect(); });
        }
        const long lasted = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        CSMTPSocket::SetResolver(nullptr);
        EXPECT_EQ(c.outcome, state);
        EXPECT_EQ(c.outcome == State::Connected, sock.IsConnected());
        EXPECT_GE(lasted, c.atLeastMs);
        EXPECT_LT(call.longest, 300) << "a call waited";
        if (c.outcome == State::Connected) {
            EXPECT_TRUE(listening.AcceptClient());
            EXPECT_TRUE(sock.Send("x", std::size_t{1}));
            EXPECT_EQ("x", ReadExactly(listening.client, 1));
        }
        // Once ended, the state stays what it is.
        EXPECT_EQ(c.outcome == State::Connected ? State::Connected : State::None,
                  sock.PollConnect());
    }

    // Close drops an attempt under way: the look-up's answer, when it comes,
    // connects nothing.
    CSMTPSocket::SetResolver(&SlowResolver);
    {
        CSMTPSocket sock;
        EXPECT_EQ(State::Pending, sock.StartConnect("gps.boat", listening.port, 10000, 1000));
        sock.Close();
        EXPECT_EQ(State::None, sock.PollConnect());
    }
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_FALSE(listening.Pending(3500)) << "connected after Close";
}

namespace {

// A name server that does not answer until the test lets it (at most 30 s
// on), counting the look-ups asked of it. It knows one name.
std::atomic<int> lookUpsAsked{0};
std::atomic<bool> lookUpsReleased{false};
std::string HeldResolver(const std::string& host)
{
    ++lookUpsAsked;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!lookUpsReleased && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return host == "ais.boat" ? "127.0.0.1" : "";
}

// One try of a link's tick after tick: started, then looked at until it
// ends (at most 20 s).
CSMTPSocket::ConnectState TryToConnect(CSMTPSocket& sock, const char* host, int port, long lookUpMs)
{
    using State = CSMTPSocket::ConnectState;
    State state = sock.StartConnect(host, port, lookUpMs, 1000);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (state == State::Pending && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = sock.PollConnect();
    }
    return state;
}

} // namespace

// A name server that hangs holds one look-up of a socket, however many tries
// give up on it: the tries after it take its answer when it comes, and one
// for another name waits for it to end before asking its own.
TEST(SMTPSocket, OneLookUpRunsAtATimeAndItsLateAnswerServesTheNextTry)
{
    using State = CSMTPSocket::ConnectState;
    LoopbackListener listening;
    lookUpsAsked = 0;
    lookUpsReleased = false;
    CSMTPSocket::SetResolver(&HeldResolver);
    CSMTPSocket sock;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(State::Failed, TryToConnect(sock, "ais.boat", listening.port, 20)) << i;
    EXPECT_EQ(State::Failed, TryToConnect(sock, "gps.boat", listening.port, 20));
    EXPECT_EQ(1, lookUpsAsked);

    lookUpsReleased = true;
    EXPECT_EQ(State::Connected, TryToConnect(sock, "ais.boat", listening.port, 10000));
    EXPECT_EQ(1, lookUpsAsked);
    EXPECT_TRUE(listening.AcceptClient());
    // Once it has ended, another name is looked up.
    EXPECT_EQ(State::Failed, TryToConnect(sock, "gps.boat", listening.port, 10000));
    EXPECT_EQ(2, lookUpsAsked);
    CSMTPSocket::SetResolver(nullptr);
}

namespace {

// In a process that may make no thread (as another user than root, whom the
// limit does not hold, with a limit of one process), the try of a name that
// would connect: exits with 0 when it failed, 1 when it did not, and 2 to 4
// when the process could still make threads.
[[noreturn]] void TryWithoutThreads(int port)
{
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
        std::_Exit(2);
    const rlimit one{1, 1};
    if (setrlimit(RLIMIT_NPROC, &one) != 0)
        std::_Exit(3);
    try {
        std::thread([] {}).join();
        std::_Exit(4);
    } catch (const std::system_error&) {
    }
    CSMTPSocket::SetResolver(&BoatResolver);
    CSMTPSocket sock;
    const CSMTPSocket::ConnectState state = sock.StartConnect("relay.boat", port, 1000, 1000);
    std::_Exit(state == CSMTPSocket::ConnectState::Failed ? 0 : 1);
}

} // namespace

// When the system makes no thread for the look-up, the try fails as one
// whose name has no address does, and the program goes on.
TEST(SMTPSocketDeathTest, NoThreadForTheLookUpFailsTheTryQuietly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    LoopbackListener listening;
    EXPECT_EXIT(TryWithoutThreads(listening.port), ::testing::ExitedWithCode(0), "");
}

namespace {

// What a wait's hook finds when it tries to start a wait of its own, as a
// tick or a command run from the hook would.
struct Nested {
    bool waiting = false, paused = true, connected = true;
    long pauseMs = -1;
    int port = 0;
} nested;
int nestedCalls = 0;
void StartWaitsFromTheHook()
{
    if (nestedCalls++ > 0)
        return;
    nested.waiting = CSMTPSocket::Waiting();
    const auto start = std::chrono::steady_clock::now();
    nested.paused = CSMTPSocket::Pause(500);
    nested.pauseMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
    CSMTPSocket sock;
    nested.connected = sock.Connect("127.0.0.1", nested.port);
}

} // namespace

// Waits never nest: inside a wait's hook a pause and a connect are refused
// at once, so nothing started from there can wait where the windows could
// not run. Outside a wait the pause waits its time, with the hook running.
TEST(SMTPSocket, NoWaitStartsInsideAnother)
{
    LoopbackListener server;
    ASSERT_TRUE(server.ok);
    nested = Nested();
    nested.port = server.port;
    nestedCalls = 0;
    EXPECT_FALSE(CSMTPSocket::Waiting());

    CSMTPSocket::SetWaitHook(&StartWaitsFromTheHook);
    const wxLongLong start = wxGetUTCTimeMillis();
    const bool paused = CSMTPSocket::Pause(300);
    const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
    CSMTPSocket::SetWaitHook(nullptr);

    EXPECT_TRUE(paused);
    EXPECT_GE(elapsed, 290);
    EXPECT_LT(elapsed, 1000);
    EXPECT_GE(nestedCalls, 3);
    EXPECT_TRUE(nested.waiting);
    EXPECT_FALSE(nested.paused);
    EXPECT_LT(nested.pauseMs, 400); // refused at once, not the 500 ms asked
    EXPECT_FALSE(nested.connected);
    EXPECT_FALSE(server.Pending(100)) << "a connect from inside the wait went out";
    EXPECT_FALSE(CSMTPSocket::Waiting());

    // After the wait, the same connect goes through.
    CSMTPSocket sock;
    EXPECT_TRUE(sock.Connect("127.0.0.1", server.port));
}
