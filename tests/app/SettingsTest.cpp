// The configuration layer without a display: file format and safety rules,
// saving beside other running programs, bounded reading, the command line,
// the history keys and the UTC offset.
#include "FileBytes.h"
#include "MemoryBudget.h"
#include "NoticeRecorder.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <locale>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        dir = folder.Path();
        file = dir + "/KESTA1";
    }

    wxString FileText() const
    {
        wxString text;
        wxFFile f(file, "r");
        if (f.IsOpened())
            f.ReadAll(&text);
        return text;
    }
    void WriteFileText(const wxString& text) const
    {
        wxFFile f(file, "w");
        f.Write(text);
    }
    int FileMode() const
    {
        struct stat st {};
        return ::stat(file.fn_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    }

    TempFolder folder{"isovane-settings"};
    wxString dir;
    wxString file;
};

TEST_F(SettingsTest, NumbersUseGFormWithADot)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {-33.8688197, "-33.8688"}, {51.50735, "51.5074"}, {0.0, "0"},      {1200.0, "1200"},
        {359.99999, "360"},        {12.5, "12.5"},        {1e-5, "1e-05"}, {-180.0, "-180"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), c.text) << c.value;
}

// A decimal comma in the process locale (as GTK may set from the
// environment) must not reach the file or the reading back.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST_F(SettingsTest, NumbersIgnoreACommaLocale)
{
    const std::locale saved =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    EXPECT_EQ(NumberText(51.50735), "51.5074");
    {
        AppConfig config(file);
        WriteNumber(config, "LAT", -33.8688197);
    }
    AppConfig config(file);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "LAT", 0), -33.8688);
    std::locale::global(saved);
    EXPECT_TRUE(FileText().Contains("LAT=-33.8688\n"));
}

TEST_F(SettingsTest, WorkFolderIsPrivateAndRefusesALink)
{
    wxSetEnv("XDG_CACHE_HOME", dir + "/cache");
    const wxString folder = WorkFolder();
    ASSERT_EQ(folder, dir + "/cache/isovane/");
    struct stat st {};
    ASSERT_EQ(::stat(folder.fn_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted where the folder should be is not used.
    wxSetEnv("XDG_CACHE_HOME", dir + "/planted");
    wxMkdir(dir + "/planted");
    ASSERT_EQ(::symlink("/tmp", (dir + "/planted/isovane").fn_str()), 0);
    EXPECT_EQ(WorkFolder(), "");
    wxUnsetEnv("XDG_CACHE_HOME");
}

TEST_F(SettingsTest, ValuesRoundTripAndKeysIgnoreCase)
{
    {
        AppConfig config(file);
        config.Write("UTCCHeck", FlagText(true));
        config.Write("USEAIS", FlagText(false));
        WriteNumber(config, "LAT", -33.8688197);
        config.Write("SMTPPOrt", "587");
        config.Write("mru1", "$HOME/x.grb");
    }
    AppConfig config(file);
    EXPECT_EQ(config.Read("UTCCHECK", ""), "TRUE");
    EXPECT_EQ(config.Read("USEAIS", ""), "FALSE");
    EXPECT_DOUBLE_EQ(ReadNumber(config, "LAT", 99), -33.8688);
    EXPECT_EQ(config.Read("SMTPPort", "25"), "587");
    EXPECT_EQ(config.Read("mru1", ""), "$HOME/x.grb"); // not expanded
    EXPECT_TRUE(FileText().Contains("LAT=-33.8688\n"));
}

TEST_F(SettingsTest, ReadingWithDefaultsWritesNothing)
{
    {
        AppConfig config(file);
        EXPECT_EQ(config.Read("USEAIS", "TRUE"), "TRUE");
        EXPECT_EQ(config.Read("RES", "STD"), "STD");
        EXPECT_DOUBLE_EQ(ReadNumber(config, "Speed", 0), 0);
        config.Write("WD", "/r/");
    }
    EXPECT_EQ(FileText(), "WD=/r/\n");
}

TEST_F(SettingsTest, UnreadableNumbersGiveTheDefault)
{
    WriteFileText("LAT=abc\nLON=51,5\nSpeed= 7.5 \n");
    AppConfig config(file);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "LAT", 1), 1);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "LON", 2), 2);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "Speed", 0), 7.5);
    EXPECT_DOUBLE_EQ(ReadNumber(config, "Course", 3), 3);
}

TEST_F(SettingsTest, FileIsPrivateNewOrOld)
{
    {
        AppConfig config(file);
        config.Write("EMAIL", "a@b");
    }
    EXPECT_EQ(FileMode(), 0600);

    // A file left readable by an older version is made private at the write.
    ::chmod(file.fn_str(), 0644);
    {
        AppConfig config(file);
        StoreUserSetting(config, "EMAIL", "c@d");
        EXPECT_EQ(FileMode(), 0600);
    }
    EXPECT_EQ(FileMode(), 0600);
}

TEST_F(SettingsTest, StoredValuesAreNotExpanded)
{
    wxSetEnv("ISOVANE_PROBE", "expanded");
    WriteFileText("mru1=$ISOVANE_PROBE/a.grb\nSMTP=${ISOVANE_PROBE}\n");
    AppConfig config(file);
    EXPECT_EQ(config.Read("mru1", ""), "$ISOVANE_PROBE/a.grb");
    EXPECT_EQ(config.Read("SMTP", ""), "${ISOVANE_PROBE}");
}

TEST_F(SettingsTest, PasswordNeverReachesTheFile)
{
    // An older version left the password in the file: it is still usable for
    // this run, and the next write drops it.
    WriteFileText("SMTPpass=old secret\nSMTPuser=me\n");
    {
        AppConfig config(file);
        EXPECT_EQ(config.Read("SMTPpass", ""), "old secret");
        config.Flush();
        EXPECT_FALSE(FileText().Contains("old secret"));
        EXPECT_TRUE(FileText().Contains("SMTPuser=me"));

        config.Write("smtppass", "new secret"); // any case names the key
        EXPECT_EQ(config.Read("SMTPpass", ""), "new secret");
        StoreUserSetting(config, "SMTPpass", "newer secret");
        EXPECT_EQ(config.Read("SMTPPASS", ""), "newer secret");
    }
    EXPECT_FALSE(FileText().Contains("secret"));
    EXPECT_FALSE(FileText().Lower().Contains("smtppass"));
    AppConfig later(file);
    EXPECT_EQ(later.Read("SMTPpass", "none"), "none");
}

// The file format stays the one the stored files have: what either side
// writes, the other reads back unchanged (the framework's file configuration
// is the independent reader and writer).
TEST_F(SettingsTest, FileFormatMatchesTheFrameworkFileConfiguration)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Com Port", "COM3"},
        {"Com IP", " "},
        {"AIS IPPort", "2114"},
        {"SMTPPOrt", "587"},
        {"lead", "  two blanks ahead"},
        {"trail", "blanks after  "},
        {"quotes", "\"quoted\" and \"not\""},
        {"escapes", "a\\b\tc\nd\re"},
        {"marks", "#not a comment; [nor a group] a=b"},
        {"empty", ""},
        {"k=e[y]#;\\", "odd key"},
        {"unicode", "\xC3\xA4\xE2\x82\xAC \xE6\xBC\xA2"},
    };
    auto value = [](const char* utf8) { return wxString::FromUTF8(utf8); };

    {
        AppConfig ours(file);
        for (const auto& c : cases)
            ours.Write(c.key, value(c.value));
    }
    {
        wxFileConfig theirs(wxEmptyString, wxEmptyString, file, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        theirs.SetExpandEnvVars(false);
        for (const auto& c : cases)
            EXPECT_EQ(theirs.Read(c.key, "missing"), value(c.value)) << "written by us: " << c.key;
    }

    wxRemoveFile(file);
    {
        wxFileConfig theirs(wxEmptyString, wxEmptyString, file, wxEmptyString,
                            wxCONFIG_USE_LOCAL_FILE);
        for (const auto& c : cases)
            theirs.Write(c.key, value(c.value));
    }
    AppConfig ours(file);
    for (const auto& c : cases)
        EXPECT_EQ(ours.Read(c.key, "missing"), value(c.value)) << "read by us: " << c.key;
}

// Lines that hold no usable setting do not stop the start: a line with an
// empty key is skipped without an assertion (which the test main turns into
// a failure), and a save leaves such lines where they are.
TEST_F(SettingsTest, LinesWithoutAKeyAreSkippedQuietly)
{
    const std::string text = "=x\n"
                             "USEAIS=FALSE\n"
                             "  =y\n"
                             "\\ = z\n"
                             "no equals sign\n"
                             "RES=HI\n";
    folder.Write("KESTA1", text);
    NoticeRecorder notices;
    {
        AppConfig config(file);
        EXPECT_EQ(config.Read("USEAIS", ""), "FALSE");
        EXPECT_EQ(config.Read("RES", ""), "HI");
        EXPECT_FALSE(config.HasEntry(""));
        config.Write("RES", "LOW");
        EXPECT_TRUE(config.Flush());
    }
    EXPECT_TRUE(notices.notices.empty());
    EXPECT_EQ(ReadFileBytes(file.ToStdString()), "=x\n"
                                                 "USEAIS=FALSE\n"
                                                 "  =y\n"
                                                 "\\ = z\n"
                                                 "no equals sign\n"
                                                 "RES=LOW\n");
}

// A line written by hand in Latin-1 is read as Latin-1 on its own: the
// UTF-8 lines around it keep their characters, and a save writes every line
// as UTF-8 once, never a UTF-8 line encoded twice.
TEST_F(SettingsTest, EachLineIsReadInItsOwnEncoding)
{
    folder.Write("KESTA1", "mru1=/data/K\xC3\xB6ln.grb\n" // UTF-8
                           "mru2=/data/caf\xE9.grb\n"     // Latin-1
                           "EMAIL=s\xC3\xA9"
                           "bastien@boat\n"); // UTF-8
    AppConfig config(file);
    EXPECT_EQ(config.Read("mru1", ""), wxString::FromUTF8("/data/K\xC3\xB6ln.grb"));
    EXPECT_EQ(config.Read("mru2", ""), wxString::FromUTF8("/data/caf\xC3\xA9.grb"));
    EXPECT_EQ(config.Read("EMAIL", ""), wxString::FromUTF8("s\xC3\xA9"
                                                           "bastien@boat"));
    config.Write("RES", "HI");
    ASSERT_TRUE(config.Flush());
    EXPECT_EQ(ReadFileBytes(file.ToStdString()), "mru1=/data/K\xC3\xB6ln.grb\n"
                                                 "mru2=/data/caf\xC3\xA9.grb\n"
                                                 "EMAIL=s\xC3\xA9"
                                                 "bastien@boat\n"
                                                 "RES=HI\n");
}

// A save changes only the keys this object changed, on the file as it is at
// that moment: comments, groups and keys it did not touch stay as they are,
// new keys join the top-level ones ahead of any group, and a key written in
// another case keeps the spelling the file has.
TEST_F(SettingsTest, SaveChangesOnlyWhatItChanged)
{
    folder.Write("KESTA1", "# kept as it is\r\n"
                           "SMTPPOrt=25\r\n"
                           "Speed=3\r\n"
                           "Speed=4\r\n"
                           "\r\n"
                           "[group]\r\n"
                           "Speed=in a group\r\n");
    AppConfig config(file);
    EXPECT_EQ(config.Read("Speed", ""), "4"); // the later line wins
    config.Write("SMTPPort", "587");
    config.Write("Speed", "5");
    config.Write("Course", "270");
    config.DeleteEntry("Course");
    config.Write("EMAIL", "a@b");
    ASSERT_TRUE(config.Flush());
    EXPECT_EQ(ReadFileBytes(file.ToStdString()), "# kept as it is\n"
                                                 "SMTPPOrt=587\n"
                                                 "Speed=5\n"
                                                 "EMAIL=a@b\n"
                                                 "\n"
                                                 "[group]\n"
                                                 "Speed=in a group\n");
}

// Two programs running on one settings file: each save applies only what
// that program changed, so neither undoes the other's choice. The last to
// change a key decides its value.
TEST_F(SettingsTest, TwoRunningProgramsKeepEachOthersChanges)
{
    folder.Write("KESTA1", "USEAIS=TRUE\nRES=STD\nEMAIL=old@x\n"
                           "mru1=/a.grb\nmru2=/b.grb\n");
    AppConfig a(file);
    AppConfig b(file);

    a.Write("USEAIS", "FALSE");
    a.DeleteEntry("EMAIL");
    ASSERT_TRUE(a.Flush());

    // B never touched those keys; its own change and its stop come later.
    b.Write("RES", "HI");
    wxArrayString unchangedHistory;
    unchangedHistory.Add("/a.grb");
    unchangedHistory.Add("/b.grb");
    WriteHistoryKeys(b, unchangedHistory);
    ASSERT_TRUE(b.Flush());
    {
        AppConfig stored(file);
        EXPECT_EQ(stored.Read("USEAIS", ""), "FALSE");
        EXPECT_EQ(stored.Read("EMAIL", "deleted"), "deleted");
        EXPECT_EQ(stored.Read("RES", ""), "HI");
    }

    // A opens a file; B then switches AIS back on: B is the later one.
    wxArrayString newHistory;
    newHistory.Add("/new.grb");
    newHistory.Add("/a.grb");
    newHistory.Add("/b.grb");
    WriteHistoryKeys(a, newHistory);
    ASSERT_TRUE(a.Flush());
    b.Write("USEAIS", "TRUE");
    ASSERT_TRUE(b.Flush());

    AppConfig after(file);
    EXPECT_EQ(after.Read("USEAIS", ""), "TRUE");
    EXPECT_EQ(after.Read("RES", ""), "HI");
    EXPECT_EQ(after.Read("EMAIL", "deleted"), "deleted");
    EXPECT_EQ(after.Read("mru1", ""), "/new.grb");
    EXPECT_EQ(after.Read("mru3", ""), "/b.grb");
}

// Another program saving at the same moment: this save waits until that one
// has renamed its new file into place, and applies its own change to that
// file, not to the one it would have read before.
TEST_F(SettingsTest, ASaveWaitsForTheSaveOfAnotherProgram)
{
    folder.Write("KESTA1", "USEAIS=TRUE\nRES=STD\n");
    AppConfig config(file);
    config.Write("RES", "HI");

    const int other = ::open(file.fn_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0); // the other program is saving
    std::thread otherSave([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int error = 0;
        EXPECT_TRUE(WriteSettingsFile(file, {"USEAIS=FALSE", "RES=STD"}, &error));
        ::close(other);
    });
    EXPECT_TRUE(config.Flush());
    otherSave.join();
    EXPECT_EQ(ReadFileBytes(file.ToStdString()), "USEAIS=FALSE\nRES=HI\n");
}

// A settings file far longer than any real one (a million lines, 28 MB) is
// read only up to 1 MiB: the whole lines in it are used, the user is told
// once, naming the file, and no save replaces the file, whose unread part
// would be lost, until it is short again.
TEST_F(SettingsTest, LongFileIsReadOnlyToItsLimit)
{
    const int lineCount = 1000000;
    const size_t lineLength = 28;
    {
        std::string text;
        text.reserve(lineCount * lineLength);
        char line[64];
        for (int i = 0; i < lineCount; ++i) {
            std::snprintf(line, sizeof line, "key%07d=value of row %03d\n", i, i % 1000);
            text += line;
        }
        ASSERT_EQ(text.size(), lineCount * lineLength);
        folder.Write("KESTA1", text);
    }
    const std::string before = ReadFileBytes(file.ToStdString());

    NoticeRecorder notices;
    testmemory::ResetPeakResident();
    [[maybe_unused]] const long startKiB = testmemory::PeakResidentKiB();
    {
        AppConfig config(file);
#if !defined(__SANITIZE_ADDRESS__) // which keeps freed memory for a while
        if (startKiB > 0) {
            EXPECT_LT(testmemory::PeakResidentKiB() - startKiB, 64 * 1024);
        }
#endif
        const size_t wholeLines = AppConfig::kMaxFileBytes / lineLength;
        EXPECT_EQ(config.GetNumberOfEntries(), wholeLines);
        EXPECT_EQ(config.Read("key0000000", ""), "value of row 000");
        EXPECT_EQ(config.Read(wxString::Format("key%07d", static_cast<int>(wholeLines - 1)), ""),
                  wxString::Format("value of row %03d", static_cast<int>((wholeLines - 1) % 1000)));
        EXPECT_FALSE(config.HasEntry(wxString::Format("key%07d", static_cast<int>(wholeLines))));

        ASSERT_EQ(notices.notices.size(), 1u);
        EXPECT_TRUE(notices.notices[0].text.Contains(file)) << notices.notices[0].text;
        EXPECT_TRUE(notices.notices[0].text.Contains("1 MiB")) << notices.notices[0].text;

        config.Write("USEAIS", "FALSE");
        EXPECT_FALSE(config.Flush());
        EXPECT_FALSE(config.Flush());
        EXPECT_EQ(notices.notices.size(), 1u);
        EXPECT_TRUE(ReadFileBytes(file.ToStdString()) == before) << "the long file was replaced";

        // Made short again (by the user, or another program), it takes the
        // change: at once when asked, while the save at the end of each
        // command waits a few seconds after a failure rather than reading
        // the file again for every event.
        folder.Write("KESTA1", "RES=HI\n");
        EXPECT_FALSE(config.SaveChanges());
        EXPECT_TRUE(config.Flush());
    }
    EXPECT_EQ(ReadFileBytes(file.ToStdString()), "RES=HI\nUSEAIS=FALSE\n");
    EXPECT_EQ(notices.notices.size(), 1u);
}

// A settings path that names a folder: every save fails, the user is told
// once, and no temporary file is left beside it (in the home folder).
TEST_F(SettingsTest, FolderAsSettingsPathIsToldOnceAndLeavesNothing)
{
    wxString home;
    wxGetEnv("HOME", &home);
    wxSetEnv("HOME", dir);
    ASSERT_TRUE(wxMkdir(dir + "/.KESTA1"));
    NoticeRecorder notices;
    {
        AppConfig config;
        EXPECT_EQ(config.LocalFile(), dir + "/.KESTA1");
        config.Write("USEAIS", "FALSE");
        EXPECT_FALSE(config.Flush());
        config.Write("RES", "HI");
        EXPECT_FALSE(config.Flush());
    } // and the save at the end
    wxSetEnv("HOME", home);
    EXPECT_EQ(notices.notices.size(), 1u);
    for (const Notice& notice : notices.notices)
        EXPECT_TRUE(notice.text.Contains(dir + "/.KESTA1")) << notice.text;

    wxArrayString left;
    wxDir::GetAllFiles(dir, &left, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    EXPECT_TRUE(left.empty()) << left[0];
    EXPECT_TRUE(wxDirExists(dir + "/.KESTA1"));
}

TEST_F(SettingsTest, CommandLine)
{
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* email;
        const char* port;
        const char* smtp;
        const char* file;
        bool fromCommandLine;
        bool complete;
    } cases[] = {
        {"nothing", {}, "", "", "", "", false, true},
        {"a file", {"f.grb"}, "", "", "", "f.grb", false, true},
        {"all options",
         {"-s", "h", "-p", "587", "-e", "a@b", "f.grb"},
         "a@b",
         "587",
         "h",
         "f.grb",
         true,
         true},
        {"long options",
         {"--smtp=h", "--port=2525", "--email=x@y"},
         "x@y",
         "2525",
         "h",
         "",
         true,
         true},
        {"unknown option keeps what came before",
         {"-s", "h", "-q", "f.grb"},
         "",
         "",
         "h",
         "",
         true,
         false},
        {"second file keeps the first", {"a.grb", "b.grb"}, "", "", "", "a.grb", false, false},
        {"option without value", {"-e"}, "", "", "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxRemoveFile(file);
        AppConfig config(file);
        wxArrayString args;
        args.Add("isovane");
        for (const char* a : c.args)
            args.Add(a);
        const CommandLineResult result = ApplyCommandLine(args, config);
        EXPECT_EQ(config.Read("EMAIL", ""), c.email);
        EXPECT_EQ(config.Read("SMTPPort", ""), c.port);
        EXPECT_EQ(config.Read("SMTP", ""), c.smtp);
        EXPECT_EQ(result.pendingFile, c.file);
        EXPECT_EQ(result.smtpFromCommandLine, c.fromCommandLine);
        EXPECT_EQ(result.complete, c.complete);
    }
}

TEST_F(SettingsTest, HistoryKeys)
{
    AppConfig config(file);
    for (int k = 1; k <= 6; ++k)
        config.Write(wxString::Format("mru%d", k), wxString::Format("/f%d.grb", k));
    config.Write("mru7", "/f7.grb"); // written by an earlier stop, not read
    // Added in this order to a history that puts each on top, "mru1" ends first.
    const wxArrayString toAdd = ReadHistoryKeys(config);
    ASSERT_EQ(toAdd.size(), 6u);
    EXPECT_EQ(toAdd[0], "/f6.grb");
    EXPECT_EQ(toAdd[5], "/f1.grb");

    config.Write("mru3", "");
    EXPECT_EQ(ReadHistoryKeys(config).size(), 5u);

    wxArrayString recentFirst;
    for (int i = 1; i <= 9; ++i)
        recentFirst.Add(i == 4 ? wxString() : wxString::Format("/n%d.grb", i));
    WriteHistoryKeys(config, recentFirst);
    EXPECT_EQ(config.Read("mru1", ""), "/n1.grb");
    EXPECT_EQ(config.Read("mru4", "kept"), "/f4.grb"); // empty entries are skipped
    EXPECT_EQ(config.Read("mru9", ""), "/n9.grb");
}

TEST(TimeZoneText, WholeHoursAndTheMinutesOfPartHourZones)
{
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {-7200, "Plus 2"},    {18000, "Less 5"},     {0, ""},
        {-1800, "Plus 0:30"}, {19800, "Less 5:30"},  {-19800, "Plus 5:30"},
        {12600, "Less 3:30"}, {-20700, "Plus 5:45"}, {-46800, "Plus 13"},
        {-30, "Plus 0"}, // less than a minute off: no minutes to show
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTzText(c.seconds), c.text) << c.seconds;
}

// The offset in a child process that has the given zone from its start
// (the time zone is cached per process).
long long OffsetInZone(const char* zone)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        setenv("TZ", zone, 1);
        tzset();
        const long long seconds = ComputeUtcOffset().GetSeconds().GetValue();
        (void)!write(pipeFds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    close(pipeFds[1]);
    long long seconds = -1;
    if (read(pipeFds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    return seconds;
}

TEST(UtcOffset, PositiveWestOfGreenwich)
{
    EXPECT_EQ(OffsetInZone("EST5"), 18000);
    EXPECT_EQ(OffsetInZone("<+0530>-5:30"), -19800);
    EXPECT_EQ(OffsetInZone("UTC0"), 0);
}

TEST(ResourceFolder, FirstExistingAndEndsWithSlash)
{
    TempFolder folder("isovane-res");
    ASSERT_FALSE(folder.Path().empty());
    const wxString dir = folder.Path();
    wxMkdir(dir + "/bin");
    wxMkdir(dir + "/bin/resources");
    wxUnsetEnv("ISOVANE_RESOURCES");
    EXPECT_EQ(ResourceFolder(dir + "/bin/isovane"), dir + "/bin/resources/");
    wxMkdir(dir + "/share");
    wxMkdir(dir + "/share/isovane");
    EXPECT_EQ(ResourceFolder(dir + "/bin/isovane"), dir + "/share/isovane/");
    wxSetEnv("ISOVANE_RESOURCES", dir);
    EXPECT_EQ(ResourceFolder(dir + "/bin/isovane"), dir + "/");
    wxUnsetEnv("ISOVANE_RESOURCES");
    // Nothing exists: the historic folder under the working folder.
    EXPECT_EQ(ResourceFolder(dir + "/none/isovane"),
              wxGetCwd() + "/Isovane.app/Contents/Resources/");

    EXPECT_EQ(SystemDataFolder(), "/usr/share/orlasightfiles/");
    wxSetEnv("ISOVANE_SYSTEM_DATA", "/tmp/tracker");
    EXPECT_EQ(SystemDataFolder(), "/tmp/tracker/");
    wxUnsetEnv("ISOVANE_SYSTEM_DATA");
}

} // namespace
