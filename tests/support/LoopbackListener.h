// Peers on 127.0.0.1 for tests that talk TCP: a listener with a port chosen
// by the system, a port that refuses, and a peer that never takes the
// connection. Every one keeps its port bound for as long as it lives, so no
// other test running meanwhile can take the port between the choice and the
// use. Plain POSIX calls, so the peer side does not use the code under test.
// Display-free: usable by every test.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

// Sends all of `bytes` on a connected socket; false when the peer is gone.
inline bool SendAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t r = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (r <= 0)
            return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

// Reads from fd until `want` bytes came, the peer closed or timeoutMs passed.
inline std::string ReadExactly(int fd, std::size_t want, int timeoutMs = 5000)
{
    std::string got;
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        char buf[4096];
        const ssize_t r = ::recv(fd, buf, std::min(sizeof buf, want - got.size()), 0);
        if (r <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
}

// A listening socket on 127.0.0.1. Connections complete in the kernel's
// queue, so a test may let the code under test connect first and accept
// afterwards on its own thread. A test takes a client either as a socket of
// its own (Accept) or as the one the listener holds (AcceptClient, Send,
// CloseClient).
class LoopbackListener {
public:
    LoopbackListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 4) == 0;
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~LoopbackListener()
    {
        CloseClient();
        CloseListener();
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // True when a connection waits to be accepted, within timeoutMs.
    bool Pending(int timeoutMs) const
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }

    // Waits up to timeoutMs for a client and returns its socket, which the
    // caller closes; -1 when none came.
    int Accept(int timeoutMs = 5000)
    {
        if (!Pending(timeoutMs))
            return -1;
        return ::accept(fd, nullptr, nullptr);
    }

    // Accepts the next client as the one this listener holds (closing the
    // one held before); false when none came within timeoutMs.
    bool AcceptClient(int timeoutMs = 5000)
    {
        CloseClient();
        client = Accept(timeoutMs);
        return client >= 0;
    }

    // Sends to the held client; a client that is gone fails the test.
    void Send(const std::string& bytes) const
    {
        if (!SendAll(client, bytes))
            ADD_FAILURE() << "the client on port " << port << " is gone";
    }

    void CloseClient()
    {
        if (client >= 0)
            ::close(client);
        client = -1;
    }

    void CloseListener()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int fd = -1;
    int port = 0;
    bool ok = false;
    int client = -1; // the held client, -1 when none
};

// A port on 127.0.0.1 held bound but not listening: connections to it are
// refused, and no other test running meanwhile can take the port.
class RefusingPort {
public:
    RefusingPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~RefusingPort() { ::close(fd); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int fd = -1;
    int port = 0;
};

// A peer on 127.0.0.1 that takes no further connections: its queue is filled
// with connections nobody accepts, so a new attempt stays pending.
struct SilentPeer {
    SilentPeer()
    {
        ::listen(listener.fd, 0);
        for (int i = 0; i < 8; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<unsigned short>(listener.port));
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
            fillers.push_back(fd);
        }
        ::usleep(200000);
    }
    ~SilentPeer()
    {
        for (int fd : fillers)
            ::close(fd);
    }
    LoopbackListener listener;
    std::vector<int> fillers;
};
