// The program's mail client: one SMTP exchange over CSMTPSocket. Greets
// with HELO when no user name is given; with a user name it greets with
// EHLO (HELO when refused), switches to TLS with STARTTLS and only then
// authenticates with AUTH PLAIN: a server that offers no STARTTLS, or a
// switch that fails, ends the login before any credential is sent. Every
// wait ends after the reply time-out. Unexpected replies are logged through
// the wx error log with fixed texts; boxes go to the notice sink. A server
// that falls silent is told in one box and nothing more (TimedOut).
#pragma once

#include "SMTPMessage.h"
#include "SMTPSocket.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>

class CSMTPConnection {
public:
    // Longest user name and longest password that AUTH PLAIN carries.
    static constexpr std::size_t kMaxCredentialLength = 255;
    // Longest reply accepted from a server, all its lines together.
    static constexpr std::size_t kMaxReplyLength = 64 * 1024;

    CSMTPConnection();
    CSMTPConnection(const CSMTPConnection&) = delete;
    CSMTPConnection& operator=(const CSMTPConnection&) = delete;
    virtual ~CSMTPConnection();

    // The longest time to wait for a reply, in milliseconds. From the next
    // Connect on it also bounds the socket's own waits (the TCP connect,
    // writes, the TLS handshake), rounded up to whole seconds. A reply that
    // does not come in time ends the exchange with one box that says so
    // ("127.0.0.1:2525 did not greet within 5 s"); nothing is logged for it,
    // and no QUIT is waited for.
    void SetTimeout(long milliseconds);

    // Connects to host:port, reads the greeting and greets; with a non-empty
    // user also STARTTLS and AUTH PLAIN, and the box "No encryption" naming
    // the server when STARTTLS is not offered or fails. True when the
    // connection is ready for a message; a failed step has disconnected.
    bool Connect(wxString host, int port, wxString user, wxString pass);

    // Submits the message: MAIL, one RCPT per recipient, DATA, header and
    // body, end of data. True when the server accepted it. Leaves the
    // connection open either way.
    bool SendMessagex(CSMTPMessage message);
    bool SendRCPTForRecipient(CSMTPAddress& recipient);

    // QUIT and close. True when the server answered 221.
    bool Disconnect();

    // Whether the last Connect or SendMessagex failed because the server
    // did not answer in time: the user has then been told what happened,
    // and a caller adds no box of its own.
    bool TimedOut() const { return timedOut; }

    // The last reply without its final CR LF (all lines of a multi-line
    // reply, joined by CR LF).
    wxString GetLastCommandResponse() const;

    // Reads one whole reply; true when its code is expectedCode.
    virtual bool ReadCommandResponse(int expectedCode);
    virtual bool ReadResponse(int expectedCode);

    CSMTPSocket smtpSocket;
    bool connected = false;
    wxString lastCommandResponse;
    long timeout = 6;
    int lastReplyCode = 0;

    // Pause before the TCP connect, in milliseconds.
    long connectDelay = 1000;
    // PEM file of the certificates to trust for STARTTLS instead of the
    // system's trust store. Empty (the system's store) except in tests.
    wxString caFile;

private:
    bool Command(const wxString& line);
    bool Greet(const wxString& host, bool extended);
    bool Authenticate(const wxString& host, const wxString& user, const wxString& pass);
    void Drop();
    // Logs the fixed text of an unexpected reply, unless the reply did not
    // come at all (the user has been told that instead).
    void LogUnexpected(const char* text);
    // The box of a reply that did not come within the time-out.
    void TellSilence();

    std::string pending;          // bytes received after the last whole reply
    bool unresponsive = false;    // a reply timed out or overflowed: no QUIT wait
    bool timedOut = false;        // a reply did not come within the time-out
    wxString server;              // "host:port" of the last Connect
    wxString awaiting;            // the command the next reply answers; empty: the greeting
    wxArrayString lastReplyLines; // lines of the last reply, without CR LF
};
