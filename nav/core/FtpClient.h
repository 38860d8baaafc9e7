// A small FTP client for the hourly AIS upload: log in, store files in
// passive binary mode, quit. It runs on the GUI thread over the program's
// TCP client, whose waits are made in short slices with the socket's wait
// hook running between them, so ticks and repaints go on meanwhile. Every
// reply and every transfer is waited for at most the client's time-out, and
// all of them together at most until the deadline, when one is set.
//
// The client never logs or shows anything, least of all the password; its
// callers turn LastFailure() into their own texts.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <wx/string.h>

#include "SMTPSocket.h"

class FtpClient {
public:
    static constexpr long kDefaultTimeoutSeconds = 60;
    // Longest reply accepted, all its lines together.
    static constexpr size_t kMaxReplyLength = 16 * 1024;

    // What went wrong. The steps of an upload each fail in their own way:
    // the connect (Connect), the login (Login, or NoReply and Lost after the
    // greeting), the data connection of a store (DataConnection) and the
    // store itself (Store).
    enum class Failure {
        None,
        Connect,        // no connection, or no greeting with 220 (none, or another)
        Login,          // USER, PASS or TYPE refused
        NoReply,        // a reply or a transfer took longer than the time-out
        Lost,           // the server closed the control connection
        DataConnection, // PASV refused, or the data connection not made
        Store,          // STOR, the data or the end of the transfer (226) refused
        BadText,        // a user name, password or file name with a control character
        Deadline        // the deadline passed before the exchange was through
    };

    explicit FtpClient(long timeoutSeconds = kDefaultTimeoutSeconds);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    using Clock = std::chrono::steady_clock;
    // Every wait from now on ends by `end` at the latest; a step that finds
    // it passed fails with Failure::Deadline and ends the connection.
    void SetDeadline(Clock::time_point end);

    // Connects, reads the greeting, logs in with USER and PASS and switches
    // to binary (TYPE I). False with LastFailure() set, and disconnected, when
    // a step fails.
    bool Connect(const wxString& host, int port, const wxString& user, const wxString& password);

    // Stores bytes under name in the folder where the login placed the client:
    // PASV, a data connection to the address the control connection reached
    // (the host name is not looked up again, so a name that answers
    // differently cannot take the files) at the port the server named, STOR,
    // the bytes, and the server's 226. The address in the PASV reply is not
    // used, so a server cannot send the data elsewhere either.
    bool Store(const wxString& name, const std::string& bytes);

    // QUIT, waiting briefly for the answer, and close.
    void Quit();

    bool IsConnected() const;
    Failure LastFailure() const { return failure; }
    // The code of the last reply read, 0 when none came.
    int LastReplyCode() const { return replyCode; }

private:
    bool Fail(Failure why);
    // A wait of at most waitSeconds that starts now, cut short by the
    // deadline when that comes first.
    struct Wait {
        WaitDeadline end;
        bool byDeadline; // the deadline is its end
    };
    Wait StartWait(long waitSeconds) const;
    // The failure of a wait that ran out: the deadline's when the deadline
    // was its end.
    static Failure TimedOut(const Wait& wait);
    // Lets a socket's own waits (whole seconds) last as long as
    // StartWait(timeout), noted in socketWaits; false, failing with
    // Failure::Deadline, when the deadline has passed.
    bool BoundSocketWaits(CSMTPSocket& socket);
    bool Command(const std::string& line);
    // Reads one whole reply (all lines of a multi-line reply) into replyCode
    // and replyText, waiting at most waitSeconds.
    bool ReadReply(long waitSeconds);
    bool Expect(int lowest, int highest);
    bool PassivePort(int* port) const;
    void Drop();

    long timeout;
    Clock::time_point deadline = Clock::time_point::max();
    Wait socketWaits{WaitDeadline(0), false}; // of the last BoundSocketWaits
    wxString peer;                            // the dotted address the control connection reached
    std::unique_ptr<CSMTPSocket> control;
    std::string pending; // bytes after the last whole reply
    int replyCode = 0;
    std::string replyText;
    Failure failure = Failure::None;
};
