#include "FtpClient.h"

#include "SMTPSocket.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// QUIT is a courtesy: its answer is not worth a long wait.
const long kQuitWaitSeconds = 5;

// CR, LF or any other control character would end a command early and let
// the rest of the text act as a command of its own.
bool HasControlCharacter(const wxString& text)
{
    for (wxUniChar c : text)
        if (c.GetValue() < 32 || c.GetValue() == 127)
            return true;
    return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the first whole reply in text (through the LF that ends its
// last line) and its code; 0 while the reply is incomplete. A first line
// that does not begin with three digits is a whole reply of code 0.
size_t WholeReply(const std::string& text, int* code)
{
    const size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos)
        return 0;
    if (firstEnd < 3 || !IsDigit(text[0]) || !IsDigit(text[1]) || !IsDigit(text[2])) {
        *code = 0;
        return firstEnd + 1;
    }
    *code = (text[0] - '0') * 100 + (text[1] - '0') * 10 + (text[2] - '0');
    if (text[3] != '-')
        return firstEnd + 1;
    // A multi-line reply ends with the line that starts with the same code
    // and a blank.
    const std::string last = text.substr(0, 3) + ' ';
    size_t start = firstEnd + 1;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            return 0;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, 4, last) == 0 || line == last.substr(0, 3))
            return end + 1;
        start = end + 1;
    }
}

} // namespace

FtpClient::FtpClient(long timeoutSeconds)
    : timeout(std::max(1L, timeoutSeconds)), control(new CSMTPSocket)
{}

FtpClient::~FtpClient() { Drop(); }

bool FtpClient::IsConnected() const { return control->IsConnected(); }

void FtpClient::Drop()
{
    control->Close();
    pending.clear();
}

void FtpClient::SetDeadline(Clock::time_point end) { deadline = end; }

bool FtpClient::Fail(Failure why)
{
    failure = why;
    // After a time-out or a loss the exchange is out of step: end it.
    if (why == Failure::NoReply || why == Failure::Lost || why == Failure::Deadline)
        Drop();
    return false;
}

FtpClient::Wait FtpClient::StartWait(long waitSeconds) const
{
    using std::chrono::milliseconds;
    const milliseconds wait = std::chrono::seconds(waitSeconds);
    // Rounded up, as the wait's own end is: neither ends early.
    const milliseconds toDeadline = std::chrono::ceil<milliseconds>(deadline - Clock::now());
    const bool byDeadline = toDeadline <= wait;
    return {WaitDeadline(static_cast<long>((byDeadline ? toDeadline : wait).count())), byDeadline};
}

FtpClient::Failure FtpClient::TimedOut(const Wait& wait)
{
    return wait.byDeadline ? Failure::Deadline : Failure::NoReply;
}

bool FtpClient::BoundSocketWaits(CSMTPSocket& socket)
{
    socketWaits = StartWait(timeout);
    const long left = socketWaits.end.LeftMs();
    if (left <= 0)
        return Fail(Failure::Deadline);
    socket.socket.SetTimeout((left + 999) / 1000);
    return true;
}

bool FtpClient::Command(const std::string& line)
{
    const std::string text = line + "\r\n";
    if (!BoundSocketWaits(*control))
        return false;
    if (control->Send(text.data(), text.size()))
        return true;
    return Fail(control->IsConnected() ? TimedOut(socketWaits) : Failure::Lost);
}

bool FtpClient::ReadReply(long waitSeconds)
{
    replyCode = 0;
    replyText.clear();
    const Wait wait = StartWait(waitSeconds);
    for (;;) {
        int code = 0;
        const size_t length = WholeReply(pending, &code);
        if (length > 0) {
            replyCode = code;
            replyText = pending.substr(0, length);
            pending.erase(0, length);
            return true;
        }
        if (pending.size() > kMaxReplyLength)
            return Fail(Failure::Lost);
        const long left = wait.end.LeftMs();
        if (left <= 0 || !control->WaitForData(left))
            return Fail(control->IsConnected() ? TimedOut(wait) : Failure::Lost);
        char buffer[4096];
        const size_t n = control->Read(buffer, sizeof buffer);
        if (n == 0 && (control->Error() || !control->IsConnected()))
            return Fail(Failure::Lost);
        pending.append(buffer, n);
    }
}

bool FtpClient::Expect(int lowest, int highest)
{
    return replyCode >= lowest && replyCode <= highest;
}

bool FtpClient::Connect(const wxString& hostName, int port, const wxString& user,
                        const wxString& password)
{
    Drop();
    failure = Failure::None;
    replyCode = 0;
    if (HasControlCharacter(user) || HasControlCharacter(password))
        return Fail(Failure::BadText);
    auto failAndDrop = [this](Failure why) {
        Fail(why);
        Drop();
        return false;
    };
    if (!BoundSocketWaits(*control))
        return false;
    if (!control->Connect(hostName, port))
        return failAndDrop(Clock::now() >= deadline ? Failure::Deadline : Failure::Connect);
    peer = control->PeerAddress();
    // A server that took the connection but never greets (or closes it, or
    // greets with another code) is one the upload could not connect to.
    if (!ReadReply(timeout))
        return failAndDrop(failure == Failure::Deadline ? failure : Failure::Connect);
    if (replyCode != 220)
        return failAndDrop(Failure::Connect);
    if (!Command("USER " + std::string(user.utf8_str())) || !ReadReply(timeout))
        return failAndDrop(failure);
    if (replyCode == 331) {
        // The password goes to the server and nowhere else.
        if (!Command("PASS " + std::string(password.utf8_str())) || !ReadReply(timeout))
            return failAndDrop(failure);
    }
    if (replyCode != 230 && replyCode != 202)
        return failAndDrop(Failure::Login);
    if (!Command("TYPE I") || !ReadReply(timeout))
        return failAndDrop(failure);
    if (!Expect(200, 299))
        return failAndDrop(Failure::Login);
    return true;
}

bool FtpClient::PassivePort(int* port) const
{
    // "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)", the brackets optional.
    for (size_t i = 4; i < replyText.size(); ++i) {
        if (!IsDigit(replyText[i]))
            continue;
        int v[6];
        if (std::sscanf(replyText.c_str() + i, "%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3],
                        &v[4], &v[5]) != 6)
            return false;
        for (int x : v)
            if (x < 0 || x > 255)
                return false;
        *port = v[4] * 256 + v[5];
        return *port > 0;
    }
    return false;
}

bool FtpClient::Store(const wxString& name, const std::string& bytes)
{
    failure = Failure::None;
    if (!IsConnected())
        return Fail(Failure::Lost);
    if (name.empty() || HasControlCharacter(name))
        return Fail(Failure::BadText);
    if (!Command("PASV") || !ReadReply(timeout))
        return false;
    int port = 0;
    if (replyCode != 227 || !PassivePort(&port))
        return Fail(Failure::DataConnection);

    CSMTPSocket data;
    if (!BoundSocketWaits(data))
        return false;
    if (!data.Connect(peer, port))
        return Fail(Clock::now() >= deadline ? Failure::Deadline : Failure::DataConnection);
    if (!Command("STOR " + std::string(name.utf8_str())) || !ReadReply(timeout))
        return false;
    if (replyCode != 150 && replyCode != 125)
        return Fail(Failure::Store);
    if (!bytes.empty() && (!BoundSocketWaits(data) || !data.Send(bytes.data(), bytes.size()))) {
        if (failure == Failure::Deadline)
            return false;
        // A data connection that stays open but takes nothing more is a server
        // that stopped answering; a closed one was refused, with a reply to read.
        if (data.IsConnected())
            return Fail(TimedOut(socketWaits));
        data.Close();
        if (!ReadReply(timeout))
            return false;
        return Fail(Failure::Store);
    }
    data.Close(); // the end of the file
    if (!ReadReply(timeout))
        return false;
    if (replyCode != 226 && replyCode != 250)
        return Fail(Failure::Store);
    return true;
}

void FtpClient::Quit()
{
    const Failure kept = failure;
    if (IsConnected() && Command("QUIT"))
        ReadReply(std::min(timeout, kQuitWaitSeconds));
    Drop();
    failure = kept;
}
