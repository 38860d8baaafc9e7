#include "SMTPSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <future>
#include <new>
#include <system_error>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>

namespace {

// Length of one wait slice; the wait hook runs between slices.
constexpr long kSliceMs = 50;

CSMTPSocket::WaitHook waitHook = nullptr;
// How many wait hooks of this thread are running (more than one only when a
// wait started inside another, which Connect and Pause refuse).
thread_local int hooksRunning = 0;

// Lets the hook run between two slices of a wait, and keeps count while it
// does, for Waiting().
void RunWaitHook()
{
    if (!waitHook)
        return;
    struct Running {
        Running() { ++hooksRunning; }
        ~Running() { --hooksRunning; }
    } running;
    waitHook();
}

// Waits at most `milliseconds` until the descriptor can be written
// (forWrite) or read. An error or a hang-up counts as ready: the caller's
// next step finds it. The system's poll measures the time on its own steady
// clock, where the framework's waits would go by the wall clock.
bool PollReady(int fd, bool forWrite, long milliseconds)
{
    pollfd watched{fd, static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    return ::poll(&watched, 1, static_cast<int>(std::max(0L, milliseconds))) > 0;
}

// The system's look-up of an IPv4 address for a host name.
std::string SystemResolve(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return "";
    char text[INET_ADDRSTRLEN] = "";
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool written = inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    return written ? text : "";
}

CSMTPSocket::Resolver resolver = SystemResolve;

// The flags of every framework socket here: it never dispatches events.
constexpr wxSocketFlags kSocketFlags = wxSOCKET_BLOCK;

bool IsDottedAddress(const std::string& host)
{
    in_addr numeric{};
    return inet_pton(AF_INET, host.c_str(), &numeric) == 1;
}

// Looks host up with the resolver on a thread of its own. The answer is ""
// when the name has no address. Whoever gives up waiting simply drops the
// future: the thread ends on its own and its answer goes nowhere. When the
// system makes no thread (too many of them), the future has no state: the
// look-up has failed.
std::future<std::string> StartLookUp(const std::string& host)
{
    std::promise<std::string> promise;
    std::future<std::string> answer = promise.get_future();
    try {
        std::thread([promise = std::move(promise), host, resolve = resolver]() mutable {
            promise.set_value(resolve(host));
        }).detach();
    } catch (const std::system_error&) {
        return std::future<std::string>();
    }
    return answer;
}

bool Answered(const std::future<std::string>& answer)
{
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

WaitDeadline::WaitDeadline(long milliseconds)
    : end(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0L, milliseconds)))
{}

long WaitDeadline::LeftMs() const
{
    // Rounded up: a wait never ends before its time.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return std::max(0L, static_cast<long>(left.count()));
}

void CSMTPSocket::SetResolver(Resolver lookUp) { resolver = lookUp ? lookUp : SystemResolve; }

void CSMTPSocket::SetWaitHook(WaitHook hook) { waitHook = hook; }

CSMTPSocket::WaitHook CSMTPSocket::GetWaitHook() { return waitHook; }

bool CSMTPSocket::Waiting() { return hooksRunning > 0; }

bool CSMTPSocket::Pause(long milliseconds)
{
    if (Waiting())
        return false;
    const WaitDeadline deadline(milliseconds);
    for (long left = deadline.LeftMs(); left > 0; left = deadline.LeftMs()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kSliceMs, left)));
        RunWaitHook();
    }
    return true;
}

// A connect under way: first the look-up of the name (unless it is a dotted
// address), then the connect in the system, each with its own end.
struct CSMTPSocket::Attempt {
    Attempt(unsigned short port, long lookUpMs, long connectMs)
        : port(port), connectMs(connectMs), lookUpEnd(lookUpMs), connectEnd(connectMs)
    {}
    unsigned short port;
    long connectMs;
    std::string host; // the name to look up
    WaitDeadline lookUpEnd;
    WaitDeadline connectEnd; // set anew when the connect starts
    bool connecting = false; // the look-up is over and the connect runs
};

// The socket's one look-up of a name, on its thread. It outlives the attempt
// that started it: a resolver that hangs then holds one thread, not one
// more for every attempt, and an answer that comes after its attempt gave up
// serves the next attempt for the same name.
struct CSMTPSocket::LookUp {
    std::string host;
    std::future<std::string> answer; // until it is taken
};

CSMTPSocket::CSMTPSocket() : socket(kSocketFlags) {}

CSMTPSocket::~CSMTPSocket() { Close(); }

bool CSMTPSocket::Connect(const wxString& host, int port)
{
    if (Waiting()) {
        Close();
        return false;
    }
    // The same start and the same looks as a connect that never waits; in
    // between, the waits are slices with the hook running.
    const long timeoutMs = socket.GetTimeout() * 1000;
    ConnectState state = StartConnect(host, port, timeoutMs, timeoutMs);
    while (state == ConnectState::Pending) {
        WaitForAttempt(kSliceMs);
        state = PollConnect();
        if (state == ConnectState::Pending)
            RunWaitHook();
    }
    // What the hook ran may have closed this socket meanwhile: then no
    // attempt is left and the state is None.
    return state == ConnectState::Connected;
}

CSMTPSocket::ConnectState CSMTPSocket::StartConnect(const wxString& host, int port, long lookUpMs,
                                                    long connectMs)
{
    Close();
    // A port outside the 16-bit range would wrap to another service.
    if (host.empty() || port < 1 || port > 65535)
        return ConnectState::Failed;
    attempt = std::make_unique<Attempt>(static_cast<unsigned short>(port), lookUpMs, connectMs);
    const std::string name = host.ToStdString();
    if (IsDottedAddress(name))
        return BeginConnect(name);
    attempt->host = name;
    return PollConnect();
}

CSMTPSocket::ConnectState CSMTPSocket::PollConnect()
{
    if (!attempt)
        return IsConnected() ? ConnectState::Connected : ConnectState::None;
    if (!attempt->connecting) {
        // One look-up at a time: one of another name still running is waited
        // for; one answered for another name, or taken, gives way.
        if (lookUp && lookUp->host != attempt->host && !Answered(lookUp->answer))
            return attempt->lookUpEnd.Passed() ? Abandon() : ConnectState::Pending;
        if (!lookUp || lookUp->host != attempt->host) {
            lookUp.reset(new LookUp{attempt->host, StartLookUp(attempt->host)});
            if (!lookUp->answer.valid()) {
                lookUp.reset();
                return Abandon(); // no thread for it: this attempt fails
            }
        }
        if (!Answered(lookUp->answer))
            return attempt->lookUpEnd.Passed() ? Abandon() : ConnectState::Pending;
        const std::string dotted = lookUp->answer.get();
        lookUp.reset();
        return dotted.empty() ? Abandon() : BeginConnect(dotted);
    }
    // The system tells when the attempt has ended (the socket writable, or
    // an error), and the framework, asked without a wait, then finds the
    // same and records the outcome.
    const int fd = static_cast<int>(socket.GetSocket());
    if (PollReady(fd, true, 0) && socket.WaitOnConnect(0, 0)) {
        if (!socket.IsConnected())
            return Abandon(); // refused or failed
        attempt.reset();
        open = true;
        return ConnectState::Connected;
    }
    return attempt->connectEnd.Passed() ? Abandon() : ConnectState::Pending;
}

CSMTPSocket::ConnectState CSMTPSocket::BeginConnect(const std::string& dotted)
{
    wxIPV4address address;
    if (!address.Hostname(dotted) || !address.Service(attempt->port))
        return Abandon();
    // A blocking socket would sit in the system's connect for minutes
    // whatever its time-out, so the connect is started on a fresh framework
    // socket without wxSOCKET_BLOCK. The flag comes back as soon as the
    // attempt is under way: waits on a socket without it run the GUI event
    // loop inside the framework, which only the wait hook may do here.
    RenewSocket(kSocketFlags & ~wxSOCKET_BLOCK);
    attempt->connecting = true;
    attempt->connectEnd = WaitDeadline(attempt->connectMs);
    if (socket.Connect(address, false)) {
        socket.SetFlags(kSocketFlags);
        attempt.reset();
        open = true;
        return ConnectState::Connected;
    }
    if (socket.LastError() != wxSOCKET_WOULDBLOCK)
        return Abandon(); // refused at once
    socket.SetFlags(kSocketFlags);
    return PollConnect(); // a loopback connect is often made at once
}

CSMTPSocket::ConnectState CSMTPSocket::Abandon()
{
    // The framework cannot reuse a socket whose attempt has failed.
    if (attempt && attempt->connecting)
        RenewSocket(kSocketFlags);
    attempt.reset();
    return ConnectState::Failed;
}

void CSMTPSocket::WaitForAttempt(long milliseconds)
{
    if (!attempt)
        return;
    if (!attempt->connecting) {
        const long ms = std::min(milliseconds, attempt->lookUpEnd.LeftMs());
        if (lookUp)
            lookUp->answer.wait_for(std::chrono::milliseconds(ms));
        return;
    }
    const long ms = std::min(milliseconds, attempt->connectEnd.LeftMs());
    PollReady(static_cast<int>(socket.GetSocket()), true, ms);
}

void CSMTPSocket::RenewSocket(wxSocketFlags flags)
{
    // The framework cannot change the blocking flag of a socket whose
    // attempt has failed, so the member is made anew in place (callers keep
    // referring to it); the time-out carries over.
    const long timeout = socket.GetTimeout();
    socket.~wxSocketClient();
    new (&socket) wxSocketClient(flags);
    socket.SetTimeout(timeout);
}

bool CSMTPSocket::IsConnected() const { return open && !lost && socket.IsOk(); }

wxString CSMTPSocket::PeerAddress() const
{
    wxIPV4address peer;
    if (!IsConnected() || !socket.GetPeer(peer))
        return wxString();
    return peer.IPAddress();
}

bool CSMTPSocket::IsSecure() const { return secure != nullptr; }

void CSMTPSocket::SetSecureLayer(std::unique_ptr<SecureLayer> layer)
{
    if (!layer)
        failed = true;
    secure = std::move(layer);
}

bool CSMTPSocket::Error() const { return failed; }

bool CSMTPSocket::IsData()
{
    if (!open)
        return false;
    // A lost connection counts as "something to read": the read then
    // moves nothing and reports the error.
    if (lost)
        return true;
    if (secure && secure->HasPending())
        return true;
    return socket.IsOk() && socket.IsData();
}

void CSMTPSocket::MarkLost()
{
    lost = true;
    failed = true;
}

std::size_t CSMTPSocket::Read(char* buffer, std::size_t n)
{
    lastCount = 0;
    if (!open || n == 0)
        return 0;
    if (lost) {
        failed = true;
        return 0;
    }
    if (secure) {
        const long r = secure->Receive(buffer, n);
        if (r > 0)
            lastCount = static_cast<std::size_t>(r);
        else if (r != SecureLayer::kAgain)
            MarkLost();
        return lastCount;
    }
    // The framework's Read would wait when nothing is there; only read
    // what is known to be waiting (or the news of a lost connection).
    if (!socket.IsOk() || !socket.IsData())
        return 0;
    const wxUint32 chunk = static_cast<wxUint32>(std::min<std::size_t>(n, 0x7fffffff));
    socket.Read(buffer, chunk);
    lastCount = socket.LastReadCount();
    if (lastCount == 0)
        MarkLost(); // readable yet nothing came: the peer has closed
    return lastCount;
}

void CSMTPSocket::Discard()
{
    // Bounded, so a peer that keeps sending cannot hold the caller here.
    char drop[4096];
    for (int i = 0; i < 1024 && IsConnected() && IsData(); ++i) {
        if (Read(drop, sizeof drop) == 0)
            break;
    }
    lastCount = 0;
    failed = false;
}

bool CSMTPSocket::WaitFor(bool forWrite, long milliseconds)
{
    if (milliseconds < 0)
        milliseconds = socket.GetTimeout() * 1000;
    const WaitDeadline deadline(milliseconds);
    for (;;) {
        if (!IsConnected())
            return !forWrite && open && lost;
        if (!forWrite && secure && secure->HasPending())
            return true;
        const int fd = static_cast<int>(socket.GetSocket());
        if (PollReady(fd, forWrite, std::min(kSliceMs, deadline.LeftMs())))
            return true;
        if (deadline.Passed())
            return false;
        RunWaitHook();
    }
}

bool CSMTPSocket::WaitForData(long milliseconds) { return WaitFor(false, milliseconds); }

bool CSMTPSocket::Send(const wxString& text, int length)
{
    // UTF-8 never fails; for the ASCII texts of the protocols it is the
    // text itself.
    const wxScopedCharBuffer bytes = text.ToUTF8();
    std::size_t n = bytes.length();
    if (length >= 0 && static_cast<std::size_t>(length) < n)
        n = static_cast<std::size_t>(length);
    return Send(bytes.data(), n);
}

bool CSMTPSocket::Send(const char* data, std::size_t length)
{
    if (!IsConnected())
        return false;
    if (!secure)
        return SendPlain(data, length);
    const WaitDeadline deadline(socket.GetTimeout() * 1000);
    std::size_t done = 0;
    while (done < length) {
        const long r = secure->Transmit(data + done, length - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r != SecureLayer::kAgain) {
            MarkLost();
            return false;
        }
        const long left = deadline.LeftMs();
        if (left <= 0 || !WaitFor(secure->WaitsToWrite(), left))
            return false;
    }
    return true;
}

bool CSMTPSocket::SendPlain(const char* data, std::size_t length)
{
    // The descriptor is written directly: MSG_NOSIGNAL turns a closed peer
    // into an error instead of a signal that would end the process, and
    // MSG_DONTWAIT keeps a peer that reads nothing from holding the system's
    // send beyond the time-out (the framework keeps the descriptor blocking).
    const int fd = static_cast<int>(socket.GetSocket());
    const WaitDeadline deadline(socket.GetTimeout() * 1000);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t r = ::send(fd, data + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const long left = deadline.LeftMs();
            if (left <= 0 || !WaitFor(true, left))
                return false;
            continue;
        }
        MarkLost();
        return false;
    }
    return true;
}

void CSMTPSocket::Close()
{
    attempt.reset(); // a connect under way is dropped with the socket's state
    if (secure) {
        // Best effort: tell the peer, but never wait for it.
        secure->SayGoodbye();
        secure.reset();
    }
    if (socket.IsOk())
        socket.Close();
    open = false;
    lost = false;
    failed = false;
    lastCount = 0;
}
