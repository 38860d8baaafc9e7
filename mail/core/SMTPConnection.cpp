#include "SMTPConnection.h"

#include "MailChecks.h"
#include "NoticeSink.h"
#include "TlsLayer.h"

#include <wx/defs.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <algorithm>
#include <vector>

namespace {

// A reply line is its last one unless a hyphen follows the code.
bool IsLastLine(const std::string& line) { return !(line.size() >= 4 && line[3] == '-'); }

int ReplyCode(const std::string& line)
{
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// The extension keyword of an EHLO reply line ("250-STARTTLS", "250 AUTH
// PLAIN LOGIN"), upper case.
wxString Keyword(const wxString& line) { return line.Mid(4).BeforeFirst(' ').Upper(); }

bool HasLineEnd(const wxString& text)
{
    return text.find('\r') != wxString::npos || text.find('\n') != wxString::npos;
}

// The box of a login that stops before any credential is sent, because the
// connection cannot be encrypted. `reason` comes first: what went wrong.
void ShowNoEncryption(const wxString& reason)
{
    TellUser(BoxNotice(reason + "\nChoose a server or port that offers STARTTLS, or leave the "
                                "user name empty for a server that needs no login.",
                       "No encryption", wxOK | wxICON_ERROR | wxCENTRE));
}

// The server named by `host` does not encrypt; `also` adds what it said.
wxString NoEncryptionReason(const wxString& host, const wxString& also = wxString())
{
    wxString text = wxString::Format(
        "The SMTP server %s offers no encryption: the user name and password were not sent.", host);
    if (!also.empty())
        text += "\n" + also;
    return text;
}

} // namespace

CSMTPConnection::CSMTPConnection() = default;

CSMTPConnection::~CSMTPConnection()
{
    if (connected)
        Disconnect();
}

void CSMTPConnection::SetTimeout(long milliseconds) { timeout = milliseconds; }

wxString CSMTPConnection::GetLastCommandResponse() const { return lastCommandResponse; }

bool CSMTPConnection::ReadCommandResponse(int expectedCode) { return ReadResponse(expectedCode); }

bool CSMTPConnection::ReadResponse(int expectedCode)
{
    lastReplyCode = 0;
    lastReplyLines.clear();
    const WaitDeadline deadline(timeout);
    std::size_t scanned = 0; // bytes of `pending` known to hold whole lines
    std::vector<std::string> lines;
    for (;;) {
        // Take whole lines; the reply ends with its last line.
        std::size_t end;
        while ((end = pending.find('\n', scanned)) != std::string::npos) {
            std::string line = pending.substr(scanned, end - scanned);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            scanned = end + 1;
            lines.push_back(line);
            if (IsLastLine(line)) {
                pending.erase(0, scanned);
                wxString text;
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const wxString l = wxString::From8BitData(lines[i].data(), lines[i].size());
                    lastReplyLines.Add(l);
                    if (i > 0)
                        text += "\r\n";
                    text += l;
                }
                lastCommandResponse = text;
                lastReplyCode = ReplyCode(line);
                return lastReplyCode == expectedCode;
            }
        }
        if (pending.size() > kMaxReplyLength) {
            lastCommandResponse = wxString::From8BitData(pending.data(), 200) + "...";
            pending.clear();
            unresponsive = true;
            wxLogError("The SMTP server sent a reply longer than %u bytes\n",
                       static_cast<unsigned>(kMaxReplyLength));
            return false;
        }
        const long left = deadline.LeftMs();
        if (left <= 0 || !smtpSocket.WaitForData(left)) {
            unresponsive = true;
            timedOut = true;
            lastCommandResponse = wxString::From8BitData(pending.data(), pending.size());
            TellSilence();
            return false;
        }
        char buffer[4096];
        const std::size_t n = smtpSocket.Read(buffer, sizeof buffer);
        if (n == 0 && smtpSocket.Error()) {
            // The server closed the connection in the middle of a reply.
            lastCommandResponse = wxString::From8BitData(pending.data(), pending.size());
            pending.clear();
            return false;
        }
        pending.append(buffer, n);
    }
}

bool CSMTPConnection::Command(const wxString& line)
{
    awaiting = line.BeforeFirst(' ').BeforeFirst('\r');
    return smtpSocket.Send(line, -1);
}

void CSMTPConnection::LogUnexpected(const char* text)
{
    if (!timedOut)
        wxLogError("%s", text);
}

void CSMTPConnection::TellSilence()
{
    // The time-out as the user set it: 5000 ms is "5 s", 300 ms "0.3 s".
    const wxString seconds = wxString::Format("%g", timeout / 1000.0);
    const wxString what =
        awaiting.empty() ? wxString("greet") : wxString::Format("answer %s", awaiting);
    TellUser(BoxNotice(wxString::Format("%s did not %s within %s s", server, what, seconds),
                       "Send Mail failed.", wxOK | wxICON_ERROR | wxCENTRE));
}

void CSMTPConnection::Drop()
{
    smtpSocket.Close();
    connected = false;
    pending.clear();
}

bool CSMTPConnection::Greet(const wxString& host, bool extended)
{
    if (extended) {
        if (Command(wxString::Format("EHLO %s\r\n", host)) && ReadCommandResponse(250))
            return true;
        // A server without extensions refuses EHLO as unknown.
        if (lastReplyCode != 500 && lastReplyCode != 502)
            return false;
    }
    return Command(wxString::Format("HELO %s\r\n", host)) && ReadCommandResponse(250);
}

bool CSMTPConnection::Connect(wxString host, int port, wxString user, wxString pass)
{
    pending.clear();
    unresponsive = false;
    timedOut = false;
    awaiting.clear(); // the first reply is the greeting
    server = wxString::Format("%s:%d", host, port);
    lastCommandResponse.clear();
    lastReplyCode = 0;
    if (user.length() > kMaxCredentialLength || pass.length() > kMaxCredentialLength ||
        user.find('\0') != wxString::npos || pass.find('\0') != wxString::npos) {
        wxLogError("The SMTP user name and password may hold at most %u characters each\n",
                   static_cast<unsigned>(kMaxCredentialLength));
        return false;
    }

    // The pause keeps the windows alive. Inside another exchange's wait it
    // is refused, and so is the connect below.
    if (connectDelay > 0)
        CSMTPSocket::Pause(connectDelay);
    // The socket's own waits (the TCP connect, writes, the TLS handshake)
    // end with the reply time-out too, in whole seconds, instead of the
    // framework's ten minutes: a server that stops answering anywhere lets
    // the request go within about that time.
    smtpSocket.socket.SetTimeout(std::max(1L, (timeout + 999) / 1000));
    // The host goes into the HELO line: nothing but a plain name.
    if (!IsPlainHostName(host) || !smtpSocket.Connect(host, port)) {
        TellUser(MessageNotice("Could not connect to the SMTP server\n"));
        return false;
    }
    connected = true;

    if (!ReadCommandResponse(220)) {
        LogUnexpected("An unexpected SMTP login response was received\n");
        Disconnect();
        return false;
    }
    if (user.empty()) {
        if (!Greet(host, false)) {
            Disconnect();
            LogUnexpected("An unexpected HELO response was received\n");
            return false;
        }
        return true;
    }
    return Authenticate(host, user, pass);
}

bool CSMTPConnection::Authenticate(const wxString& host, const wxString& user, const wxString& pass)
{
    // AUTH is an extension: EHLO, falling back to HELO.
    if (!Greet(host, true)) {
        Disconnect();
        LogUnexpected("An unexpected HELO response was received\n");
        return false;
    }
    bool offersTls = false;
    for (size_t i = 1; i < lastReplyLines.size(); ++i)
        offersTls = offersTls || Keyword(lastReplyLines[i]) == "STARTTLS";

    // The password never goes over a connection in clear, whoever the
    // server is: anyone on the path could strip the STARTTLS line.
    // The connection is closed before the box, so the server is not kept
    // waiting while the box is read.
    if (!offersTls) {
        Disconnect();
        ShowNoEncryption(NoEncryptionReason(host));
        return false;
    }
    if (!Command("STARTTLS\r\n") || !ReadCommandResponse(220)) {
        const bool refused = !unresponsive && lastReplyCode != 0;
        Disconnect();
        if (refused)
            ShowNoEncryption(NoEncryptionReason(host, "It refused STARTTLS."));
        else
            LogUnexpected("An unexpected STARTTLS response was received\n");
        return false;
    }
    // Bytes that came with the go-ahead would be outside the TLS session.
    pending.clear();
    wxString why;
    if (!StartTls(smtpSocket, host, caFile, &why)) {
        // No QUIT: nothing more goes over this connection, least of all in
        // clear.
        Drop();
        // The server offered encryption; what failed (an untrusted
        // certificate, say) is the news.
        why.Trim();
        ShowNoEncryption(wxString::Format("The secure connection to the SMTP server %s failed: %s\n"
                                          "The user name and password were not sent.",
                                          host, why));
        return false;
    }
    if (!Greet(host, true)) {
        Disconnect();
        LogUnexpected("An unexpected HELO response was received\n");
        return false;
    }

    // RFC 4616: empty authorisation identity, NUL, user, NUL, password.
    const wxScopedCharBuffer userBytes = user.utf8_str();
    const wxScopedCharBuffer passBytes = pass.utf8_str();
    std::string plain;
    plain += '\0';
    plain.append(userBytes.data(), userBytes.length());
    plain += '\0';
    plain.append(passBytes.data(), passBytes.length());
    const int n = static_cast<int>(plain.size());
    std::vector<char> encoded(CSMTPAttachment::Base64BufferSize(n));
    int length = 0;
    CSMTPAttachment encoder;
    if (!encoder.EncodeBase64(plain.data(), n, encoded.data(), static_cast<int>(encoded.size()),
                              &length)) {
        Disconnect();
        wxLogError("An unexpected AUTH response was received\n");
        return false;
    }
    // One command line: the encoder's line breaks come out.
    std::string line = "AUTH PLAIN ";
    for (int i = 0; i < length; ++i) {
        if (encoded[i] != '\r' && encoded[i] != '\n')
            line += encoded[i];
    }
    line += "\r\n";
    std::fill(plain.begin(), plain.end(), '\0');
    awaiting = "AUTH";
    const bool sent = smtpSocket.Send(line.data(), line.size());
    std::fill(line.begin(), line.end(), '\0');
    if (!sent || !ReadCommandResponse(235)) {
        Disconnect();
        LogUnexpected("An unexpected AUTH response was received\n");
        return false;
    }
    return true;
}

bool CSMTPConnection::SendRCPTForRecipient(CSMTPAddress& recipient)
{
    if (!IsPlainEmailAddress(recipient.address) || HasLineEnd(recipient.friendlyName)) {
        lastCommandResponse.clear();
        wxLogError("Refusing a recipient address that is not plain: %s\n", recipient.address);
        return false;
    }
    if (!Command(wxString::Format("RCPT TO:<%s>\r\n", recipient.address)) ||
        !ReadCommandResponse(250)) {
        LogUnexpected("An unexpected RCPT response was received\n");
        return false;
    }
    return true;
}

bool CSMTPConnection::SendMessagex(CSMTPMessage message)
{
    timedOut = false;
    // Every text that reaches a header or a command must stay on its line.
    if (!IsPlainEmailAddress(message.From.address) || HasLineEnd(message.From.friendlyName) ||
        HasLineEnd(message.Subject) || HasLineEnd(message.XMailer) ||
        HasLineEnd(message.ReplyTo.friendlyName) ||
        (!message.ReplyTo.address.empty() && !IsPlainEmailAddress(message.ReplyTo.address))) {
        lastCommandResponse.clear();
        wxLogError("Refusing a message whose sender or header is not plain\n");
        return false;
    }
    if (!connected) {
        lastCommandResponse.clear();
        wxLogError("An unexpected MAIL response was received\n");
        return false;
    }
    if (!Command(wxString::Format("MAIL FROM:<%s>\r\n", message.From.address)) ||
        !ReadCommandResponse(250)) {
        LogUnexpected("An unexpected MAIL response was received\n");
        return false;
    }
    for (size_t i = 0; i < message.ToRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.ToRecipients[i]))
            return false;
    for (size_t i = 0; i < message.CCRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.CCRecipients[i]))
            return false;
    for (size_t i = 0; i < message.BCCRecipients.GetCount(); ++i)
        if (!SendRCPTForRecipient(message.BCCRecipients[i]))
            return false;
    if (!Command("DATA\r\n") || !ReadCommandResponse(354)) {
        LogUnexpected("An unexpected DATA response was received\n");
        return false;
    }
    const bool sent = Command(message.GetHeader()) && Command(message.Body) && Command("\r\n.\r\n");
    awaiting = "the end of the message";
    if (!sent || !ReadCommandResponse(250)) {
        LogUnexpected("An unexpected end of message response was received\n");
        return false;
    }
    return true;
}

bool CSMTPConnection::Disconnect()
{
    bool ok = false;
    if (connected) {
        // A server that let a reply time out, or lost the thread of the
        // dialogue, is not waited for again, and gets no QUIT whose missing
        // answer would be worth a word.
        ok = !unresponsive && Command("QUIT\r\n") && ReadCommandResponse(221);
        if (!ok && !unresponsive)
            LogUnexpected("An unexpected QUIT response was received\n");
        connected = false;
    } else {
        wxLogError("Already disconnected from SMTP server, doing nothing\n");
    }
    smtpSocket.Close();
    pending.clear();
    return ok;
}
