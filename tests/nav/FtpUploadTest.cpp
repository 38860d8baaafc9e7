// The hourly upload against a real FTP server on 127.0.0.1 (Debian's
// pyftpdlib): the files that arrive, the failures and their texts, and the
// waits that let the program go on meanwhile.
#include "AisTargets.h"
#include "AisUpload.h"
#include "FtpClient.h"
#include "FtpServer.h"
#include "NavTestSupport.h"
#include "SMTPSocket.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <wx/log.h>

namespace {

const char kId[] = "20262461338230.txt";

#define REQUIRE_FTP_SERVER()                                                                       \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!FtpServerAvailable(&why))                                                             \
            GTEST_SKIP() << why;                                                                   \
    } while (0)

UploadSettings Settings(int port, const char* password = "kbq71")
{
    UploadSettings s;
    s.host = "127.0.0.1";
    s.port = port;
    s.user = "tervalo";
    s.password = password;
    return s;
}

// A small table with a name that would break the markers unless escaped.
AisUploadTexts SampleTexts()
{
    const wxDateTime now = wxDateTime::Now();
    const CAIS::AISLog table[] = {
        MakeTarget(232008128, "EVER DIADEM         ", 0, 0, 0, 0, now),
        MakeTarget(503123456, "A\"&<B>;'X /><x y=\"", -300000, 0, 55, 0, now),
        CAIS::AISLog{},
    };
    return BuildAisUpload(table, 3, 50.5, -1.25, now);
}

std::map<std::string, std::string> Expected(const AisUploadTexts& t)
{
    return {{kId, t.table}, {std::string(kId) + ".id", t.idList}, {"telmoru.xml", t.markers}};
}

// The "str" attributes of the ships in a marker file, as Python's own XML
// parser reads them.
std::vector<std::string> ShipNamesByPython(const std::string& path)
{
    const std::string command =
        "/usr/bin/python3 -c 'import sys, xml.etree.ElementTree as E\n"
        "for s in E.parse(sys.argv[1]).getroot().iter(\"ship\"): print(s.get(\"str\"))' " +
        path;
    std::vector<std::string> names;
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return names;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string s = line;
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        names.push_back(s);
    }
    pclose(p);
    return names;
}

// Everything logged while it lives.
class LogRecorder : public wxLog {
public:
    LogRecorder() : old(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(old); }
    std::vector<wxString> texts;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override { texts.push_back(msg); }

private:
    wxLog* old;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The wait hook of the stalled upload: counts its calls and, on the first,
// tries to start a second upload the way a tick or a menu command would.
int hookCalls = 0;
UploadOutcome nestedOutcome;
void StartAnotherUpload()
{
    if (hookCalls++ == 0)
        nestedOutcome = SendUpload(Settings(1), {{"other.txt", "x"}}, 1);
}

// A name that answers with the server's address the first time and with
// another one, where nothing listens, after that: a round-robin name, or one
// that a resolver answers differently the second time.
std::atomic<int> lookUps{0};
std::string ShiftingResolver(const std::string& host)
{
    if (host != "ftp.boat")
        return "";
    return lookUps++ == 0 ? "127.0.0.1" : "127.0.0.3";
}

} // namespace

TEST(FtpUpload, ThreeFilesArriveWithTheirNamesAndContents)
{
    REQUIRE_FTP_SERVER();
    // The server names another loopback address for its data connections; the
    // client keeps to the address it logged in to.
    FtpServer server("tervalo", "kbq71", {"--pasv-address", "127.0.0.2"});
    ASSERT_NE(0, server.Port());
    const AisUploadTexts texts = SampleTexts();
    LogRecorder log;
    const UploadOutcome outcome =
        SendUpload(Settings(server.Port()), AisUploadFiles(kId, texts), 10);
    EXPECT_TRUE(outcome.attempted);
    EXPECT_EQ(3, outcome.stored);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(Expected(texts), server.Files());
    EXPECT_TRUE(log.texts.empty());
    const std::vector<std::string> names = ShipNamesByPython(server.Root() + "/telmoru.xml");
    EXPECT_EQ((std::vector<std::string>{"EVER DIADEM         ", "A\"&<B>;'X /><x y=\""}), names);
}

TEST(FtpUpload, RefusedFileIsSkippedAndTheOthersStillGo)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    ASSERT_NE(0, server.Port());
    // A folder of that name cannot be written as a file.
    const std::string blocked = server.Root() + "/" + kId + ".id";
    ASSERT_EQ(0, mkdir(blocked.c_str(), 0700));
    const AisUploadTexts texts = SampleTexts();
    const UploadOutcome outcome =
        SendUpload(Settings(server.Port()), AisUploadFiles(kId, texts), 10);
    EXPECT_EQ(2, outcome.stored);
    EXPECT_EQ((std::vector<wxString>{UploadRefusedText(wxString(kId) + ".id")}), outcome.failures);
    std::map<std::string, std::string> expected = Expected(texts);
    expected[std::string(kId) + ".id"] = ""; // the folder, read as nothing
    EXPECT_EQ(expected, server.Files());
}

// What went wrong is told by the step that failed: the connect, the login,
// or the data connection of each file (the store itself: the test above).
TEST(FtpUpload, FailuresNameTheStepThatFailedAndNothingElse)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    FtpServer noData("tervalo", "kbq71", {"--refuse-pasv"});
    ASSERT_NE(0, server.Port());
    ASSERT_NE(0, noData.Port());
    LoopbackListener silent; // takes the connection, never greets
    RefusingPort refusing;
    const wxString id(kId);
    struct Case {
        const char* what;
        int port;
        const char* password;
        std::vector<wxString> failures;
    };
    const Case cases[] = {
        {"wrong password", server.Port(), "wrong-password", {kUploadLoginRefused}},
        {"no server", refusing.port, "kbq71", {kUploadCouldNotConnect}},
        {"server that never greets", silent.port, "kbq71", {kUploadCouldNotConnect}},
        {"no data connection",
         noData.Port(),
         "kbq71",
         {"No data connection for " + id, "No data connection for " + id + ".id",
          "No data connection for telmoru.xml"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        const auto start = std::chrono::steady_clock::now();
        const UploadOutcome outcome =
            SendUpload(Settings(c.port, c.password), AisUploadFiles(kId, SampleTexts()), 1);
        EXPECT_LT(SecondsSince(start), 5);
        EXPECT_TRUE(outcome.attempted);
        EXPECT_EQ(0, outcome.stored);
        EXPECT_EQ(c.failures, outcome.failures);
        EXPECT_TRUE(log.texts.empty());
    }
    EXPECT_TRUE(server.Files().empty());
    EXPECT_TRUE(noData.Files().empty());
}

TEST(FtpUpload, ServerThatStopsAnsweringMidTransferTimesOutWhileTheProgramGoesOn)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71", {"--stall", std::string(kId) + ".id"});
    ASSERT_NE(0, server.Port());
    const AisUploadTexts texts = SampleTexts();
    hookCalls = 0;
    nestedOutcome = UploadOutcome();
    const CSMTPSocket::WaitHook oldHook = CSMTPSocket::GetWaitHook();
    CSMTPSocket::SetWaitHook(&StartAnotherUpload);
    const auto start = std::chrono::steady_clock::now();
    const UploadOutcome outcome =
        SendUpload(Settings(server.Port()), AisUploadFiles(kId, texts), 1);
    const double seconds = SecondsSince(start);
    CSMTPSocket::SetWaitHook(oldHook);

    EXPECT_EQ(1, outcome.stored);
    EXPECT_EQ((std::vector<wxString>{kUploadNoAnswer}), outcome.failures);
    EXPECT_LT(seconds, 5);
    // The wait ran in slices with the hook between them (the tick's chance to
    // run), and the upload the hook tried meanwhile failed at once: no
    // connect waits inside another's wait.
    EXPECT_GE(hookCalls, 5);
    EXPECT_TRUE(nestedOutcome.attempted);
    EXPECT_EQ((std::vector<wxString>{kUploadCouldNotConnect}), nestedOutcome.failures);
    const std::map<std::string, std::string> files = server.Files();
    ASSERT_EQ(1u, files.count(kId));
    EXPECT_EQ(texts.table, files.at(kId));
    EXPECT_EQ(0u, files.count("telmoru.xml"));
}

// The data connections go to the address the login reached; the name is
// looked up once.
TEST(FtpUpload, DataGoesWhereTheLoginWentWhateverTheNameAnswersLater)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    ASSERT_NE(0, server.Port());
    lookUps = 0;
    CSMTPSocket::SetResolver(&ShiftingResolver);
    UploadSettings settings = Settings(server.Port());
    settings.host = "ftp.boat";
    const AisUploadTexts texts = SampleTexts();
    const UploadOutcome outcome = SendUpload(settings, AisUploadFiles(kId, texts), 10);
    CSMTPSocket::SetResolver(nullptr);
    EXPECT_EQ(3, outcome.stored);
    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(1, lookUps);
    EXPECT_EQ(Expected(texts), server.Files());
}

// A server that answers every step well within the time-out, but slowly:
// the upload as a whole still ends at its deadline.
TEST(FtpUpload, WholeUploadEndsAtItsDeadline)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71", {"--slow", "0.4"});
    ASSERT_NE(0, server.Port());
    const auto start = std::chrono::steady_clock::now();
    const UploadOutcome outcome =
        SendUpload(Settings(server.Port()), AisUploadFiles(kId, SampleTexts()), 2, 2);
    const double seconds = SecondsSince(start);
    EXPECT_TRUE(outcome.attempted);
    EXPECT_LT(outcome.stored, 3);
    EXPECT_EQ((std::vector<wxString>{kUploadTooLong}), outcome.failures);
    EXPECT_GE(seconds, 1.9);
    // Far from the time the server's slow steps would add up to (each reply
    // may take its time-out), with room for a loaded machine.
    EXPECT_LT(seconds, 15);
}

TEST(FtpClient, TextsWithLineBreaksNeverReachTheServer)
{
    REQUIRE_FTP_SERVER();
    FtpServer server("tervalo", "kbq71");
    ASSERT_NE(0, server.Port());
    FtpClient smuggler(5);
    EXPECT_FALSE(smuggler.Connect("127.0.0.1", server.Port(), "tervalo\r\nSTOR x.txt", "kbq71"));
    EXPECT_EQ(FtpClient::Failure::BadText, smuggler.LastFailure());

    FtpClient ftp(5);
    ASSERT_TRUE(ftp.Connect("127.0.0.1", server.Port(), "tervalo", "kbq71"));
    EXPECT_FALSE(ftp.Store("a.txt\r\nDELE b.txt", "x"));
    EXPECT_EQ(FtpClient::Failure::BadText, ftp.LastFailure());
    EXPECT_TRUE(ftp.Store("b.txt", "kept")); // the session is still in step
    ftp.Quit();
    EXPECT_EQ((std::map<std::string, std::string>{{"b.txt", "kept"}}), server.Files());
}
