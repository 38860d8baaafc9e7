// The TCP link that the GPS and AIS feeds read from: connect, read what is
// waiting, notice a lost connection, close. The receivers and the polling
// talk to this small interface; SocketLink implements it over TCP.
#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

class NavLink {
public:
    virtual ~NavLink() = default;
    // Waits up to the connect time-outs (the user's own wait, when a source
    // is switched on); true when connected.
    virtual bool Connect(const wxString& host, unsigned short port) = 0;
    // One step towards a connection to host and port that never waits, for
    // the one-second tick: starts a try when none is under way and one is
    // due, else looks once at the try under way. True once connected.
    virtual bool KeepConnecting(const wxString& host, unsigned short port) = 0;
    // Reads what is waiting, at most size bytes, without waiting: the count,
    // 0 when nothing waits or the link is not connected.
    virtual long ReadWaiting(char* buffer, size_t size) = 0;
    // True when a link that was connected has broken (the peer closed it or
    // an I/O error). A link that never connected reports false.
    virtual bool Lost() = 0;
    virtual void Close() = 0;
};

// Upper bound of what one tick takes from a TCP feed, so a busy feed is read
// as fast as it arrives while a flood cannot hold the GUI thread.
const size_t kNavTickReadLimit = 64 * 1024;

// While a GPS or AIS server cannot be reached, the next try is due this
// long after the last one failed: about one try per tick.
const long kNavRetryMs = 1000;

// The most one read takes from a feed. Each read is taken as text, which
// ends at a NUL byte, so a stray NUL costs at most the rest of this much.
const size_t kNavReadPiece = 1000;

// Reads from the link while data wait, through buffer (bufferSize bytes),
// in reads of at most kNavReadPiece bytes, until limit bytes were taken.
// Each read is cut at its first NUL byte, as a text read would be. Returns
// the number of bytes read.
size_t ReadLinkWaiting(NavLink& link, char* buffer, size_t bufferSize, std::string& text,
                       size_t limit = kNavTickReadLimit);

// "leading decimal digits" of a port text as a TCP port: 1..65535, or 0 when
// there are none or the number does not fit (70000 must not wrap to 4464).
unsigned short PortFromText(const wxString& text);
