// A secure session (TLS) over the connected descriptor of a CSMTPSocket.
// The socket knows no TLS library: once it holds a layer, its reads, writes
// and waits go through the layer. The mail library makes the TLS layer
// (StartTls), so the socket and the links that use it in plain need neither
// the TLS library nor the mail code.
#pragma once

#include <cstddef>

class SecureLayer {
public:
    // What a Receive or Transmit that moved nothing means.
    static constexpr long kAgain = -1; // it would have to wait: wait, then try again
    static constexpr long kLost = -2;  // the peer closed, or the session broke

    virtual ~SecureLayer() = default;

    // Moves at most n bytes without waiting; the count moved (> 0), or
    // kAgain or kLost.
    virtual long Receive(char* buffer, std::size_t n) = 0;
    virtual long Transmit(const char* data, std::size_t n) = 0;

    // True when data are waiting inside the session, already read from the
    // descriptor.
    virtual bool HasPending() = 0;

    // After kAgain: true when the session waits to write, false when it
    // waits to read (a handshake or a read may need either).
    virtual bool WaitsToWrite() = 0;

    // Tells the peer the session ends, best effort; never waits.
    virtual void SayGoodbye() = 0;
};
