// The program's one TCP client: used by the SMTP exchange, the GPS link and
// the AIS link. A thin class around a wxSocketClient that connects by host
// name and port, writes all of a text or reports failure, reads what is
// waiting, and closes safely in every state.
//
// Waiting: the inner socket never dispatches events by itself
// (wxSOCKET_BLOCK), and Read and Send here never wait inside the framework,
// so the class behaves the same in a console (wxBase) program and in the GUI
// program. Every wait is done here in short slices, and between slices the
// wait hook runs: the GUI program sets it to let pending events run (ticks,
// repaints), a console program leaves it empty.
//
// Waits never nest. What the hook runs (a tick, a menu command, a call put
// off until now) runs inside the wait, and a wait started from there could
// not let events run in its turn: the GUI's yield does nothing inside
// another. So the class knows when a wait's hook is running (Waiting), and
// nothing that waits starts from there: Connect and Pause refuse at once,
// and their callers put their exchange off until the wait has ended.
//
// A connect that must not wait at all (the GPS and AIS links, kept by the
// one-second tick) is started with StartConnect and looked at with
// PollConnect, once a tick: the name is looked up on a thread of its own and
// the connect runs in the system, so neither holds the caller, and both may
// be used inside another's wait.
//
// Every wait runs on the steady clock, and its slices wait in the system's
// poll rather than in the framework (whose waits go by the wall clock): a
// wall clock set back or forward meanwhile (GPS or NTP on board) neither
// lengthens nor shortens a wait.
//
// Once a secure layer is set (the mail library's StartTls makes the TLS one),
// Send, Read and the waits go through it; the SMTP exchange uses this for
// STARTTLS. The socket itself needs wxNet only.
#pragma once

#include <wx/socket.h>
#include <wx/string.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "SecureLayer.h"

// The end of a wait, on the steady clock, for a wait made of several socket
// waits (a reply, a handshake, a send): each gets what is left of the whole.
class WaitDeadline {
public:
    explicit WaitDeadline(long milliseconds);
    // Milliseconds left; 0 once the end has come.
    long LeftMs() const;
    bool Passed() const { return LeftMs() == 0; }

private:
    std::chrono::steady_clock::time_point end;
};

class CSMTPSocket {
public:
    // Called repeatedly while a wait is in progress. Not re-entrant safe by
    // itself: whatever it runs must not use the socket that is waiting.
    using WaitHook = void (*)();
    static void SetWaitHook(WaitHook hook);
    static WaitHook GetWaitHook();

    // True while the wait hook of a wait of this thread is running: the
    // caller then runs inside that wait and must not start one of its own.
    static bool Waiting();

    // Waits `milliseconds` in the slices of the socket's waits with the wait
    // hook running between them, so the windows stay alive meanwhile. True
    // when the time has passed; false at once, without waiting, inside
    // another wait (Waiting()).
    static bool Pause(long milliseconds);

    CSMTPSocket();
    ~CSMTPSocket();
    CSMTPSocket(const CSMTPSocket&) = delete;
    CSMTPSocket& operator=(const CSMTPSocket&) = delete;

    // Connects to host (name or dotted IPv4 address) and port, dropping any
    // earlier connection. False for an empty host, a port outside 1..65535,
    // a name that does not resolve, a refused connection or the socket's
    // time-out, and at once inside another wait (Waiting()). The name
    // look-up and the connect are each waited for in slices with the wait
    // hook running, each at most the time-out.
    bool Connect(const wxString& host, int port);

    // Where a connect that never waits stands.
    enum class ConnectState {
        None,      // none under way, and not connected
        Pending,   // the name is looked up or the connect runs
        Connected, // the connection is made
        Failed     // refused, no address, or a time-out passed
    };
    // Starts connecting to host (name or dotted IPv4 address) and port,
    // dropping any earlier connection, and returns at once: Connected or
    // Failed when that is known already (a bad host or port, a refusal the
    // system gives at once, a loopback connect made at once), else Pending.
    // The look-up may take lookUpMs and the connect itself connectMs from
    // when the address is known. Never waits, so it may also start inside
    // another wait; the wait hook does not run.
    ConnectState StartConnect(const wxString& host, int port, long lookUpMs, long connectMs);
    // One look at the connect that StartConnect began, without waiting:
    // Pending while it goes on, then Connected or Failed once (a failed
    // attempt is dropped). With no connect under way: Connected while
    // connected, else None. Close drops an attempt under way.
    ConnectState PollConnect();

    // The dotted IPv4 address of the connected peer; empty when there is
    // none. A second connection to the same server (FTP's data connection)
    // goes here rather than to a fresh look-up of its name.
    wxString PeerAddress() const;

    // How a host name becomes a dotted IPv4 address ("" when it has none).
    // It runs on a thread of its own, so a resolver that does not answer
    // holds no window. A socket has at most one look-up running: one that
    // outlasts its attempt's time-out is kept, its late answer serving the
    // next attempt for the same name, and an attempt for another name waits
    // for it to end before starting its own. When the system makes no
    // thread, the attempt fails. Null restores the system's look-up.
    using Resolver = std::string (*)(const std::string& host);
    static void SetResolver(Resolver resolver);

    // Writes the first `length` bytes of the UTF-8 form of `text` (the whole
    // text when length is negative or larger). True only when every byte was
    // written; a closed peer, an error or the time-out give false. A write
    // to a closed peer never raises SIGPIPE.
    bool Send(const wxString& text, int length);
    bool Send(const char* data, std::size_t length);

    // True when data are waiting or the connection was lost; never waits.
    // False on a socket that never connected.
    bool IsData();

    // Reads what is waiting, at most n bytes, without waiting. Returns the
    // number of bytes moved (also kept for LastCount). 0 with Error() true
    // means the peer has closed (or the socket is not connected). The buffer
    // is not terminated.
    std::size_t Read(char* buffer, std::size_t n);
    std::size_t LastCount() const { return lastCount; }

    // True after a read or write on the connection failed, in particular a
    // read of 0 bytes after the peer closed, until Discard, Close or the
    // next Connect. False on a socket that never connected; a failed Connect
    // reports only through its result.
    bool Error() const;

    // Reads and drops whatever is waiting and clears the error state (the
    // connection stays lost when it was).
    void Discard();

    // Waits until data (or the news of a lost connection) are there, at
    // most `milliseconds` (negative: the socket's own time-out, 600 s unless
    // changed with socket.SetTimeout). Runs the wait hook meanwhile. False
    // when the time ran out or the socket is not connected.
    bool WaitForData(long milliseconds = -1);

    // Waits until the connection can be written (forWrite) or read, at most
    // `milliseconds` (negative: the socket's own time-out), with the wait
    // hook running. For reading, data waiting in the secure layer and the
    // news of a lost connection count as ready. False when the time ran out
    // or the socket is not connected.
    bool WaitFor(bool forWrite, long milliseconds);

    // True while a connection is established: not after Close, a failed
    // Connect, or once a read or write has found it lost.
    bool IsConnected() const;

    // Closes the connection when there is one, also after an error. Safe on
    // a socket that never connected and when called twice.
    void Close();

    // Puts a secure layer over the established connection: from then on
    // Send, Read, IsData and the waits go through it, until Close. A null
    // layer drops the one held and puts the socket in its error state, as
    // after a failed switch: the connection is then unusable and should be
    // closed, and nothing is ever sent in clear over it.
    void SetSecureLayer(std::unique_ptr<SecureLayer> layer);
    bool IsSecure() const;

    // The framework socket (flag wxSOCKET_BLOCK, time-out
    // 600 s). Prefer the members above: some framework calls crash on a
    // socket that never connected.
    wxSocketClient socket;

private:
    // A connect under way (StartConnect) and the look-up of a name;
    // defined with the socket's code.
    struct Attempt;
    struct LookUp;
    // Starts the connect of the attempt to its looked-up address.
    ConnectState BeginConnect(const std::string& dotted);
    // Drops the attempt under way; Failed.
    ConnectState Abandon();
    // Waits at most `milliseconds` for the look-up or the connect of the
    // attempt to move on (no hook).
    void WaitForAttempt(long milliseconds);
    // Replaces the framework socket by a new one with these flags.
    void RenewSocket(wxSocketFlags flags);
    bool SendPlain(const char* data, std::size_t length);

    void MarkLost();

    std::unique_ptr<SecureLayer> secure;
    std::unique_ptr<Attempt> attempt;
    std::unique_ptr<LookUp> lookUp; // the one running, or answered and not yet taken
    std::size_t lastCount = 0;
    bool open = false;   // a Connect succeeded and no Close came since
    bool lost = false;   // the peer closed or the connection broke
    bool failed = false; // the error state that Error reports
};
