#include "SocketLink.h"

#include "SMTPSocket.h"

#include <algorithm>
#include <chrono>
#include <thread>

void SocketLink::Pause(long milliseconds)
{
    using Clock = std::chrono::steady_clock;
    // The slice of the TCP client's own waits.
    const Clock::duration slice = std::chrono::milliseconds(50);
    const CSMTPSocket::WaitHook hook = CSMTPSocket::GetWaitHook();
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        std::this_thread::sleep_for(std::min(slice, end - now));
        if (hook)
            hook();
    }
}

SocketLink::SocketLink() : owned(new CSMTPSocket), socket(owned.get()) {}

SocketLink::SocketLink(CSMTPSocket& shared) : socket(&shared) {}

SocketLink::~SocketLink() { Close(); }

bool SocketLink::Connect(const wxString& host, unsigned short port)
{
    Close();
    if (port == 0 || host.empty())
        return false;
    socket->socket.SetTimeout(kConnectTimeoutSeconds);
    connected = socket->Connect(host, port);
    lost = false;
    return connected;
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
    }
    connected = false;
    lost = false;
}
