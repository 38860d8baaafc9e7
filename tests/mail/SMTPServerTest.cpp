// The SMTP exchange against a real server: Debian's aiosmtpd on 127.0.0.1,
// plain, and with STARTTLS and AUTH on a throw-away certificate.
#include "SMTPConnection.h"

#include "MailTestSupport.h"
#include "SmtpSink.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the sink records for the request message, the Date value aside.
std::vector<std::string> ExpectedMessage(bool tls)
{
    return {"MESSAGE",
            tls ? "TLS 1" : "TLS 0",
            "MAILFROM \"sailor@example.org\"",
            "RCPT \"robot@grib.invalid\"",
            "HEADER From \"Vendrel <sailor@example.org>\"",
            "HEADER To \"Grib Robot <robot@grib.invalid>\"",
            "HEADER Subject \"45N:63W:1200 3day Wind,Pres,\"",
            "HEADER Date *",
            "HEADER X-Mailer \"Quillmar Z_MQ 1.15\"",
            "HEADER Reply-To \"Vendrel <sailor@example.org>\"",
            "HEADER MIME-Version \"1.0\"",
            "HEADER Content-type \"text/plain; charset=US-ASCII\"",
            "DATEOK 1",
            "BODY \" \\r\\n\"",
            "END"};
}

std::vector<std::string> MaskDate(std::vector<std::string> lines)
{
    for (std::string& l : lines)
        if (l.rfind("HEADER Date ", 0) == 0)
            l = "HEADER Date *";
    return lines;
}

class SMTPServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string why;
        if (!SinkAvailable(&why))
            GTEST_SKIP() << why;
        ASSERT_FALSE(dir.Path().empty());
    }

    // Makes a throw-away certificate; skips when openssl is missing.
    bool MakeCert(const std::string& name, const std::string& altNames)
    {
        return RunProgram({"/bin/sh", std::string(ISOVANE_FIXTURES_DIR) + "/mail/make_test_cert.sh",
                           dir.Path(), name, altNames});
    }

    // One whole request; returns whether Connect and SendMessagex succeeded.
    bool Submit(int port, const std::string& host, const std::string& user, const std::string& pass,
                const std::string& caFile = "")
    {
        CSMTPConnection c;
        c.connectDelay = 0;
        c.SetTimeout(5000);
        c.caFile = caFile;
        if (!c.Connect(host, port, wxString::FromUTF8(user), wxString::FromUTF8(pass)))
            return false;
        const bool sent = c.SendMessagex(RequestMessage());
        EXPECT_TRUE(c.Disconnect());
        return sent;
    }

    TempFolder dir{"isovane-mail"};
    MailRecorder recorder;
};

} // namespace

// No user name: HELO and the message as the service receives it.
TEST_F(SMTPServerTest, PlainSubmission)
{
    SmtpSink sink(dir.Path(), {});
    ASSERT_GT(sink.Port(), 0);
    ASSERT_TRUE(Submit(sink.Port(), "127.0.0.1", "", ""));
    EXPECT_EQ(MaskDate(sink.Lines(15)), ExpectedMessage(false));
    EXPECT_TRUE(recorder.messages.empty());
}

// STARTTLS offered: the connection switches to TLS, verified against the
// trusted certificate by IP address or DNS name, before AUTH.
TEST_F(SMTPServerTest, StartTlsBeforeAuth)
{
    if (!MakeCert("good", "DNS:localhost,IP:127.0.0.1"))
        GTEST_SKIP() << "openssl could not make a test certificate";
    SmtpSink sink(dir.Path(), {"--auth", "user:pass", "--cert", dir.Path() + "/good.pem", "--key",
                               dir.Path() + "/good.key"});
    ASSERT_GT(sink.Port(), 0);
    const std::string ca = dir.Path() + "/good.pem";
    ASSERT_TRUE(Submit(sink.Port(), "127.0.0.1", "user", "pass", ca));
    ASSERT_TRUE(Submit(sink.Port(), "localhost", "user", "pass", ca));
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) {
        expected.push_back("AUTH \"user\" TLS 1");
        const std::vector<std::string> message = ExpectedMessage(true);
        expected.insert(expected.end(), message.begin(), message.end());
    }
    EXPECT_EQ(MaskDate(sink.Lines(expected.size())), expected);
    EXPECT_TRUE(recorder.notices.empty());
}

// Over TLS, AUTH PLAIN is one line that the server decodes to the very user
// name and password, also for credentials long enough for the encoder to
// break its lines and for 255 two-byte characters; a wrong password fails
// at AUTH.
TEST_F(SMTPServerTest, AuthPlainWholeOnOneLine)
{
    if (!MakeCert("good", "DNS:localhost,IP:127.0.0.1"))
        GTEST_SKIP() << "openssl could not make a test certificate";
    const std::pair<std::string, std::string> credentials[] = {
        {"user", "pass"},
        {"skipper.of.the.good.ship@provider.example.org",
         "a password of sixty characters, long enough for two lines!"},
        {std::string(255, 'u'), std::string(255, 'p')},
        {"u",
         [] {
             std::string p;
             for (int i = 0; i < 255; ++i)
                 p += "\xc3\xa9";
             return p;
         }()}, // 255 characters, 510 bytes
    };
    std::vector<std::string> options = {"--cert", dir.Path() + "/good.pem", "--key",
                                        dir.Path() + "/good.key"};
    for (const auto& [user, pass] : credentials) {
        options.push_back("--auth");
        options.push_back(user + ":" + pass);
    }
    SmtpSink sink(dir.Path(), options);
    ASSERT_GT(sink.Port(), 0);
    const std::string ca = dir.Path() + "/good.pem";
    std::vector<std::string> expected;
    for (const auto& [user, pass] : credentials) {
        EXPECT_TRUE(Submit(sink.Port(), "127.0.0.1", user, pass, ca)) << user;
        expected.push_back("AUTH \"" + user + "\" TLS 1");
        const std::vector<std::string> message = ExpectedMessage(true);
        expected.insert(expected.end(), message.begin(), message.end());
    }
    EXPECT_FALSE(Submit(sink.Port(), "127.0.0.1", "user", "wrong", ca));
    expected.push_back("AUTH \"user\" TLS 1");
    EXPECT_EQ(MaskDate(sink.Lines(expected.size())), expected);
    EXPECT_TRUE(recorder.Logged("An unexpected AUTH response was received\n"));
}

// A certificate that is not trusted or names another host ends the
// exchange with the box whose first line names the server and the reason:
// no AUTH ever reaches the server, in clear or otherwise.
TEST_F(SMTPServerTest, FailedVerificationSendsNoCredentials)
{
    if (!MakeCert("good", "DNS:localhost,IP:127.0.0.1") || !MakeCert("other", "DNS:other.invalid"))
        GTEST_SKIP() << "openssl could not make a test certificate";
    for (const char* served : {"good", "other"}) {
        SmtpSink sink(dir.Path(),
                      {"--auth", "user:pass", "--cert", dir.Path() + "/" + served + ".pem", "--key",
                       dir.Path() + "/" + served + ".key"});
        ASSERT_GT(sink.Port(), 0);
        // "good" is not in the system's trust store; "other" is trusted here
        // but names another host.
        const std::string ca = std::string(served) == "good" ? "" : dir.Path() + "/other.pem";
        recorder.messages.clear();
        recorder.notices.clear();
        EXPECT_FALSE(Submit(sink.Port(), "127.0.0.1", "user", "pass", ca)) << served;
        ASSERT_EQ(recorder.notices.size(), 1u) << served;
        EXPECT_EQ(recorder.notices[0].caption, "No encryption");
        const std::string& text = recorder.notices[0].text;
        // The reason comes first: the server offered encryption, its
        // certificate failed.
        const std::string first = text.substr(0, text.find('\n'));
        EXPECT_EQ(first.rfind("The secure connection to the SMTP server 127.0.0.1 failed: ", 0), 0u)
            << text;
        EXPECT_NE(first.find("certificate"), std::string::npos) << text;
        EXPECT_EQ(text.find("offers no encryption"), std::string::npos) << text;
        EXPECT_FALSE(recorder.Logged("An unexpected QUIT response")) << served;
        EXPECT_TRUE(sink.Lines().empty()) << served;
    }
}
