// The SMTP exchange against a scripted peer on 127.0.0.1: exact transcripts,
// replies split across reads or spread over lines, refusals, silence and a
// peer that hangs up.
#include "SMTPConnection.h"

#include "MailTestSupport.h"
#include "ScriptedSmtpServer.h"

#include <gtest/gtest.h>

#include <wx/regex.h>
#include <wx/time.h>

#include <string>
#include <vector>

namespace {

// The transcript with its date text replaced, since the clock moves.
std::string WithoutDate(std::string s)
{
    const std::size_t at = s.find("\r\nDate: ");
    if (at != std::string::npos) {
        const std::size_t end = s.find("\r\n", at + 2);
        s.replace(at + 2, end - at - 2, "Date: *");
    }
    return s;
}

const char* const kExpectedData = "From: Vendrel <sailor@example.org>\r\n"
                                  "To: Grib Robot <robot@grib.invalid>\r\n"
                                  "Subject: 45N:63W:1200 3day Wind,Pres,\r\n"
                                  "Date: *\r\n"
                                  "X-Mailer: Quillmar Z_MQ 1.15\r\n"
                                  "Reply-To: Vendrel <sailor@example.org>\r\n"
                                  "MIME-Version: 1.0\r\n"
                                  "Content-type: text/plain; charset=US-ASCII\r\n"
                                  "\r\n"
                                  " \r\n.\r\n";

std::vector<SmtpStep> Submission()
{
    return {{"MAIL FROM:", "250 sender ok\r\n"},
            {"RCPT TO:", "250 recipient ok\r\n"},
            {"DATA", "354 go ahead\r\n"},
            {"<DATA>", "250 queued\r\n"},
            {"QUIT", "221 bye\r\n"}};
}

std::vector<SmtpStep> Join(std::vector<SmtpStep> a, const std::vector<SmtpStep>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SMTPConnectionTest : public ::testing::Test {
protected:
    void Prepare(CSMTPConnection& c)
    {
        c.connectDelay = 0;
        c.SetTimeout(5000);
    }
    MailRecorder recorder;
};

} // namespace

// Without a user name: HELO with the server's name as given, no AUTH, and
// the message exactly as composed.
TEST_F(SMTPConnectionTest, PlainSubmissionTranscript)
{
    ScriptedSmtpServer server(
        Join({{"", "220 test ready\r\n"}, {"HELO ", "250 hello\r\n"}}, Submission()));
    {
        CSMTPConnection c;
        Prepare(c);
        ASSERT_TRUE(c.Connect("127.0.0.1", server.Port(), "", ""));
        ASSERT_TRUE(c.SendMessagex(RequestMessage()));
        EXPECT_TRUE(c.Disconnect());
        EXPECT_FALSE(c.connected);
    }
    EXPECT_TRUE(server.Completed()) << server.Mismatch();
    EXPECT_EQ(WithoutDate(server.Transcript()), std::string("HELO 127.0.0.1\r\n"
                                                            "MAIL FROM:<sailor@example.org>\r\n"
                                                            "RCPT TO:<robot@grib.invalid>\r\n"
                                                            "DATA\r\n") +
                                                    kExpectedData + "QUIT\r\n");
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_TRUE(recorder.messages.empty());
}

// With a user name, a server that cannot give an encrypted connection gets
// no credential, whatever it offers: the login ends with QUIT and the box
// "No encryption" naming the server.
TEST_F(SMTPConnectionTest, NoCredentialsWithoutEncryption)
{
    struct Case {
        const char* name;
        std::vector<SmtpStep> steps;
        std::string transcript;
        const char* why; // the line of the box that says what failed, or ""
    };
    const Case cases[] = {
        {"AUTH offered, STARTTLS not",
         {{"", "220 test ready\r\n"},
          {"EHLO 127.0.0.1", "250-test greets you\r\n250-SIZE 1000000\r\n250 AUTH PLAIN LOGIN\r\n"},
          {"QUIT", "221 bye\r\n"}},
         "EHLO 127.0.0.1\r\nQUIT\r\n",
         ""},
        {"STARTTLS only in the server's name",
         {{"", "220 test ready\r\n"},
          {"EHLO 127.0.0.1", "250-STARTTLS greets you\r\n250 AUTH PLAIN\r\n"},
          {"QUIT", "221 bye\r\n"}},
         "EHLO 127.0.0.1\r\nQUIT\r\n",
         ""},
        {"no extensions at all",
         {{"", "220 old server\r\n"},
          {"EHLO ", "502 command not implemented\r\n"},
          {"HELO 127.0.0.1", "250 hello\r\n"},
          {"QUIT", "221 bye\r\n"}},
         "EHLO 127.0.0.1\r\nHELO 127.0.0.1\r\nQUIT\r\n",
         ""},
        {"STARTTLS offered, then refused",
         {{"", "220 test ready\r\n"},
          {"EHLO 127.0.0.1", "250-test greets you\r\n250-STARTTLS\r\n250 AUTH PLAIN\r\n"},
          {"STARTTLS", "454 4.7.0 TLS not available\r\n"},
          {"QUIT", "221 bye\r\n"}},
         "EHLO 127.0.0.1\r\nSTARTTLS\r\nQUIT\r\n",
         "It refused STARTTLS."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorder.notices.clear();
        ScriptedSmtpServer server(k.steps);
        {
            CSMTPConnection c;
            Prepare(c);
            EXPECT_FALSE(c.Connect("127.0.0.1", server.Port(), "user", "secret"));
            EXPECT_FALSE(c.connected);
        }
        EXPECT_TRUE(server.Completed()) << server.Mismatch();
        EXPECT_EQ(server.Transcript(), k.transcript);
        ASSERT_EQ(recorder.notices.size(), 1u);
        EXPECT_EQ(recorder.notices[0].caption, "No encryption");
        const std::string& text = recorder.notices[0].text;
        EXPECT_EQ(text.rfind("The SMTP server 127.0.0.1 offers no encryption: the user name and "
                             "password were not sent.\n",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find(std::string("\n") + k.why), std::string::npos) << text;
    }
}

// Credentials over 255 characters are refused before any connection.
TEST_F(SMTPConnectionTest, OverlongCredentialsRefused)
{
    LoopbackListener listener;
    CSMTPConnection c;
    Prepare(c);
    EXPECT_FALSE(c.Connect("127.0.0.1", listener.port, std::string(256, 'u'), "p"));
    EXPECT_FALSE(c.Connect("127.0.0.1", listener.port, "u", std::string(256, 'p')));
    EXPECT_EQ(listener.Accept(200), -1);
    EXPECT_TRUE(recorder.Logged("at most 255 characters"));
    EXPECT_FALSE(c.connected);
}

// Refusals at each stage: the step fails with its log text, the reply is
// kept without its line end, and Connect's failures end with QUIT.
TEST_F(SMTPConnectionTest, Refusals)
{
    {
        ScriptedSmtpServer server({{"", "554 no service here\r\n"}, {"QUIT", "221 bye\r\n"}});
        {
            CSMTPConnection c;
            Prepare(c);
            EXPECT_FALSE(c.Connect("127.0.0.1", server.Port(), "", ""));
            EXPECT_FALSE(c.connected);
            EXPECT_EQ(c.GetLastCommandResponse(), "221 bye");
        }
        EXPECT_TRUE(recorder.Logged("An unexpected SMTP login response was received\n"));
        EXPECT_EQ(server.Transcript(), "QUIT\r\n");
    }
    {
        ScriptedSmtpServer server({{"", "220 ready\r\n"},
                                   {"HELO ", "250 hello\r\n"},
                                   {"MAIL FROM:", "250 ok\r\n"},
                                   {"RCPT TO:", "550 5.1.1 no such user here\r\n"},
                                   {"QUIT", "221 bye\r\n"}});
        {
            CSMTPConnection c;
            Prepare(c);
            ASSERT_TRUE(c.Connect("127.0.0.1", server.Port(), "", ""));
            EXPECT_FALSE(c.SendMessagex(RequestMessage()));
            EXPECT_EQ(c.GetLastCommandResponse(), "550 5.1.1 no such user here");
            EXPECT_EQ(c.lastReplyCode, 550);
            EXPECT_TRUE(c.connected); // the caller disconnects
            EXPECT_TRUE(c.Disconnect());
        }
        EXPECT_TRUE(recorder.Logged("An unexpected RCPT response was received\n"));
        EXPECT_TRUE(server.Completed()) << server.Mismatch();
    }
    CSMTPConnection idle;
    EXPECT_FALSE(idle.Disconnect());
    EXPECT_TRUE(recorder.Logged("Already disconnected from SMTP server, doing nothing\n"));
    EXPECT_TRUE(recorder.notices.empty());
}

// Replies are read whole: a multi-line greeting cut in the middle of a
// line, a 300-byte reply, a code split over two reads, and two replies in
// one read (the second kept for the next command).
TEST_F(SMTPConnectionTest, RepliesReadWhole)
{
    const std::string longLine = "250-" + std::string(290, 'x') + "\r\n250 hello\r\n";
    std::vector<SmtpStep> steps = {
        {"", "220-first line of the greeting\r\n220-second\r\n220 ready\r\n", 10, 50},
        {"HELO ", longLine, 150, 50},
        {"MAIL FROM:", "25", -1, 0},
        {"", "0 sender ok\r\n250 recipient ok\r\n", -1, 50},
        {"RCPT TO:", ""},
        {"DATA", "354 go ahead\r\n"},
        {"<DATA>", "250 queued\r\n"},
        {"QUIT", "221 bye\r\n"},
    };
    ScriptedSmtpServer server(steps);
    {
        CSMTPConnection c;
        Prepare(c);
        ASSERT_TRUE(c.Connect("127.0.0.1", server.Port(), "", ""));
        EXPECT_EQ(c.GetLastCommandResponse(), "250-" + std::string(290, 'x') + "\r\n250 hello");
        EXPECT_TRUE(c.SendMessagex(RequestMessage()));
        EXPECT_EQ(c.GetLastCommandResponse(), "250 queued");
        EXPECT_TRUE(c.Disconnect());
    }
    EXPECT_TRUE(server.Completed()) << server.Mismatch();
    EXPECT_TRUE(recorder.messages.empty());
}

// A server that stops answering is given up after the reply time-out,
// though the socket's own time-out stays the framework's ten minutes:
// silent before its greeting, after MAIL FROM, and in the TLS handshake. The
// exchange ends there, without waiting for a QUIT reply, with one box that
// says what happened and nothing logged.
TEST_F(SMTPConnectionTest, SilentServerGivenUpAfterTheTimeout)
{
    struct Case {
        const char* name;
        std::vector<SmtpStep> steps;
        const char* user;
        bool connects;
        const char* caption; // of the one box
        const char* text;    // its text after "127.0.0.1:<port> ", or how it begins
    };
    const Case cases[] = {
        {"before the greeting", {}, "", false, "Send Mail failed.", "did not greet within 0.3 s"},
        {"after MAIL FROM",
         {{"", "220 ready\r\n"}, {"HELO ", "250 hello\r\n"}, {"MAIL FROM:", ""}},
         "",
         true,
         "Send Mail failed.",
         "did not answer MAIL within 0.3 s"},
        {"in the TLS handshake",
         {{"", "220 ready\r\n"},
          {"EHLO ", "250-hi\r\n250 STARTTLS\r\n"},
          {"STARTTLS", "220 go ahead\r\n"}},
         "user",
         false,
         "No encryption",
         "The secure connection to the SMTP server 127.0.0.1 failed: TLS handshake timed out"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorder.notices.clear();
        recorder.messages.clear();
        ScriptedSmtpServer server(k.steps);
        {
            CSMTPConnection c;
            Prepare(c);
            c.SetTimeout(300);
            ASSERT_EQ(c.smtpSocket.socket.GetTimeout(), 600);
            const wxLongLong start = wxGetUTCTimeMillis();
            EXPECT_EQ(c.Connect("127.0.0.1", server.Port(), k.user, "secret"), k.connects);
            if (k.connects) {
                EXPECT_FALSE(c.SendMessagex(RequestMessage()));
                EXPECT_FALSE(c.Disconnect());
            }
            const long elapsed = (wxGetUTCTimeMillis() - start).ToLong();
            // Well below the 10 s after which the scripted peer hangs up.
            EXPECT_GE(elapsed, 250);
            EXPECT_LT(elapsed, 5000);
            // The caller adds no box of its own to a reply that never came.
            EXPECT_EQ(c.TimedOut(), std::string(k.caption) == "Send Mail failed.");
        }
        ASSERT_EQ(recorder.notices.size(), 1u);
        EXPECT_EQ(recorder.notices[0].caption, k.caption);
        const std::string& text = recorder.notices[0].text;
        if (std::string(k.caption) == "Send Mail failed.")
            EXPECT_EQ(text, "127.0.0.1:" + std::to_string(server.Port()) + " " + k.text);
        else
            EXPECT_EQ(text.rfind(k.text, 0), 0u) << text;
        EXPECT_TRUE(recorder.messages.empty()) << recorder.messages.front();
        EXPECT_EQ(server.Transcript().find("QUIT"), std::string::npos);
    }
}

// A server that hangs up fails at once; a reply that never ends is cut off.
TEST_F(SMTPConnectionTest, HangUpAndFlood)
{
    {
        ScriptedSmtpServer server({{"", "220 ready\r\n"}}, true);
        CSMTPConnection c;
        Prepare(c);
        const wxLongLong start = wxGetUTCTimeMillis();
        EXPECT_FALSE(c.Connect("127.0.0.1", server.Port(), "", ""));
        EXPECT_LT((wxGetUTCTimeMillis() - start).ToLong(), 3000);
        EXPECT_FALSE(c.connected);
        EXPECT_TRUE(recorder.Logged("An unexpected HELO response was received\n"));
        EXPECT_TRUE(recorder.notices.empty());
    }
    {
        // A reply that never ends is cut off at its size limit.
        std::string flood(CSMTPConnection::kMaxReplyLength + 5000, 'y');
        ScriptedSmtpServer server({{"", "220-" + flood}}, false);
        CSMTPConnection c;
        Prepare(c);
        EXPECT_FALSE(c.Connect("127.0.0.1", server.Port(), "", ""));
        EXPECT_TRUE(recorder.Logged("reply longer than"));
    }
}

// Unusable servers, ports and texts never reach the wire as commands.
TEST_F(SMTPConnectionTest, BadTargetsAndTexts)
{
    LoopbackListener listener;
    RefusingPort refusing;
    const int closedPort = refusing.port;
    CSMTPConnection c;
    Prepare(c);
    EXPECT_FALSE(c.Connect("127.0.0.1", closedPort, "", ""));
    EXPECT_FALSE(c.Connect("127.0.0.1", listener.port + 65536, "", ""));
    EXPECT_FALSE(c.Connect("", listener.port, "", ""));
    EXPECT_FALSE(c.Connect("127.0.0.1\r\nMAIL FROM:<x@y>", listener.port, "", ""));
    EXPECT_EQ(listener.Accept(200), -1);
    ASSERT_EQ(recorder.notices.size(), 4u);
    for (const RecordedNotice& n : recorder.notices) {
        EXPECT_EQ(n.text, "Could not connect to the SMTP server\n");
        EXPECT_EQ(n.caption, "Message");
    }

    ScriptedSmtpServer server(
        {{"", "220 ready\r\n"}, {"HELO ", "250 hello\r\n"}, {"QUIT", "221 bye\r\n"}});
    {
        CSMTPConnection s;
        Prepare(s);
        ASSERT_TRUE(s.Connect("127.0.0.1", server.Port(), "", ""));
        CSMTPMessage m = RequestMessage();
        m.From.address = "sailor@example.org>\r\nRCPT TO:<victim@example.org";
        EXPECT_FALSE(s.SendMessagex(m));
        m = RequestMessage();
        m.Subject = "x\r\nBcc: victim@example.org";
        EXPECT_FALSE(s.SendMessagex(m));
    }
    EXPECT_EQ(server.Transcript(), "HELO 127.0.0.1\r\nQUIT\r\n");
}
