/*
 * Implements NavLink over a CSMTPSocket that it owns or borrows, and keeps its own flags for
 * connected, lost and a try under way. Connect waits for its answer, while KeepConnecting moves a
 * non-blocking try one step per call and spaces failed tries kNavRetryMs apart. ReadWaiting and
 * Lost mark the link lost once the socket drops; Close resets every flag.
 */
#include "SocketLink.h"

#include "SMTPSocket.h"

SocketLink::SocketLink() : owned(new CSMTPSocket), socket(owned.get()) {}

SocketLink::SocketLink(CSMTPSocket& shared) : socket(&shared) {}

SocketLink::~SocketLink() { Close(); }

bool SocketLink::Connect(const wxString& host, unsigned short port)
{
    // Any earlier connection or try is dropped first, which also clears the retry wait.
    Close();
    if (port == 0 || host.empty())
        return false;
    socket->socket.SetTimeout(kConnectTimeoutSeconds);
    connected = socket->Connect(host, port);
    lost = false;
    return connected;
}

bool SocketLink::KeepConnecting(const wxString& host, unsigned short port)
{
    if (connected)
        return true;
    // The user chose another server meanwhile: the old try goes.
    if (trying && (host != tryHost || port != tryPort))
        Close();
    CSMTPSocket::ConnectState state;
    if (trying) {
        state = socket->PollConnect();
    } else {
        if (Clock::now() < nextTry)
            return false;
        trying = true;
        tryHost = host;
        tryPort = port;
        constexpr long kTimeoutMs = kConnectTimeoutSeconds * 1000L;
        // Port 0 or an empty host fail at once, as a refused server does.
        state = socket->StartConnect(host, port, kTimeoutMs, kTimeoutMs);
    }
    if (state == CSMTPSocket::ConnectState::Pending)
        return false;
    trying = false;
    // Whether the try failed or timed out, the next one waits kNavRetryMs, so ticks before then
    // return false without touching the socket.
    if (state != CSMTPSocket::ConnectState::Connected) {
        nextTry = Clock::now() + std::chrono::milliseconds(kNavRetryMs);
        return false;
    }
    connected = true;
    lost = false;
    return true;
}

long SocketLink::ReadWaiting(char* buffer, size_t size)
{
    if (!connected || lost || size == 0 || !socket->IsData())
        return 0;
    size_t n = socket->Read(buffer, size);
    if (n == 0) {
        // IsData() said something happened and nothing came: the peer is gone.
        if (socket->Error() || !socket->IsConnected())
            lost = true;
        return 0;
    }
    return static_cast<long>(n);
}

bool SocketLink::Lost()
{
    // A never-connected socket is never queried.
    if (!connected)
        return false;
    if (!lost && !socket->IsConnected())
        lost = true;
    return lost;
}

void SocketLink::Close()
{
    if (connected) {
        socket->Discard();
        socket->Close();
    } else if (trying) {
        socket->Close(); // drops the try under way
    }
    connected = false;
    lost = false;
    trying = false;
    nextTry = Clock::time_point{};
}
