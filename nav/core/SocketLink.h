// NavLink over the program's TCP client CSMTPSocket. A connect gives up the
// name look-up after 10 seconds and the connect itself after 10 more, where
// the socket's usual time-out is 600 each; a socket that never connected is
// never asked for its error state.
#pragma once

#include "NavLink.h"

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
    long ReadWaiting(char* buffer, size_t size) override;
    bool Lost() override;
    void Close() override;
    bool IsConnected() const { return connected; }

    // Waits `milliseconds` in short slices with the TCP client's wait hook
    // running between them, as its connect does, so the windows stay alive
    // through the pause before a reconnect. Inside another wait (a tick or a
    // command run from an exchange's wait) it returns false at once without
    // waiting: the caller then leaves its connect for a later tick, as
    // Connect would refuse it there anyway.
    static bool Pause(long milliseconds);

private:
    std::unique_ptr<CSMTPSocket> owned;
    CSMTPSocket* socket = nullptr;
    bool connected = false; // between a good Connect and Close
    bool lost = false;      // the peer closed or an I/O error while connected
};
