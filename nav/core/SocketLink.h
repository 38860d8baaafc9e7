// NavLink over the program's TCP client CSMTPSocket. A connect gives up the
// name look-up after 10 seconds and the connect itself after 10 more, where
// the socket's usual time-out is 600 each; a socket that never connected is
// never asked for its error state.
#pragma once

#include "NavLink.h"

#include <chrono>
#include <memory>

class CSMTPSocket;

class SocketLink : public NavLink {
public:
    static constexpr int kConnectTimeoutSeconds = 10;

    SocketLink(); // with a socket of its own
    // Reads through a socket that the caller holds (the frame's gpsSocket).
    explicit SocketLink(CSMTPSocket& shared);
    ~SocketLink() override;
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;

    bool Connect(const wxString& host, unsigned short port) override;
    // The look-up runs on a thread of its own and the connect in the
    // system; each tick looks once whether they are through. A try for
    // another host or port than the one asked for now is dropped and a new
    // one started. After a try has failed, the next is due kNavRetryMs
    // later: a tick before then does nothing.
    bool KeepConnecting(const wxString& host, unsigned short port) override;
    long ReadWaiting(char* buffer, size_t size) override;
    bool Lost() override;
    // Closes the connection or drops a try under way; the next try is due at
    // once.
    void Close() override;
    bool IsConnected() const { return connected; }
    // A try of KeepConnecting is under way.
    bool Connecting() const { return trying; }

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<CSMTPSocket> owned;
    CSMTPSocket* socket = nullptr;
    bool connected = false;      // between a good Connect and Close
    bool lost = false;           // the peer closed or an I/O error while connected
    bool trying = false;         // a try of KeepConnecting is under way ...
    wxString tryHost;            // ... to this host
    unsigned short tryPort = 0;  // and port
    Clock::time_point nextTry{}; // when the next try is due
};
