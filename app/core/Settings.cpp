#include "Settings.h"

#include <wx/cmdline.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPrivateUmask = 0077;
const char* const kHistoryPrefix = "mru";
constexpr int kHistoryKeysRead = 6;

// Key names compare without regard to case, and a leading "/" names the
// same top-level key.
wxString BareKey(const wxString& key)
{
    wxString bare = key;
    while (bare.StartsWith("/"))
        bare.Remove(0, 1);
    return bare;
}

} // namespace

AppConfig::AppConfig()
    : wxFileConfig("KESTA1", wxEmptyString, wxEmptyString, wxEmptyString,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
      m_localFile(wxFileConfig::GetLocalFileName("KESTA1"))
{
    Secure();
}

AppConfig::AppConfig(const wxString& localFile)
    : wxFileConfig(wxEmptyString, wxEmptyString, localFile, wxEmptyString, wxCONFIG_USE_LOCAL_FILE),
      m_localFile(localFile)
{
    Secure();
}

void AppConfig::Secure()
{
    SetUmask(kPrivateUmask);
    SetExpandEnvVars(false);
    // A file written by an older version may be readable by others; tighten
    // it before anything is written, since a rewrite keeps the old mode.
    if (wxFileExists(m_localFile))
        ::chmod(m_localFile.fn_str(), S_IRUSR | S_IWUSR);
    // Take a stored password into memory and drop it from the file.
    wxString stored;
    if (wxFileConfig::DoReadString("SMTPpass", &stored)) {
        m_secret = stored;
        m_hasSecret = true;
        wxFileConfig::DeleteEntry("SMTPpass");
    }
}

AppConfig::~AppConfig()
{
    // The base destructor flushes without our mode check; do it here first.
    Flush();
}

bool AppConfig::Flush(bool currentOnly)
{
    const bool ok = wxFileConfig::Flush(currentOnly);
    if (wxFileExists(m_localFile))
        ::chmod(m_localFile.fn_str(), S_IRUSR | S_IWUSR);
    return ok;
}

bool AppConfig::IsSecretKey(const wxString& key) { return BareKey(key).CmpNoCase("SMTPpass") == 0; }

bool AppConfig::DoReadString(const wxString& key, wxString* value) const
{
    if (IsSecretKey(key)) {
        if (m_hasSecret)
            *value = m_secret;
        return m_hasSecret;
    }
    return wxFileConfig::DoReadString(key, value);
}

bool AppConfig::DoWriteString(const wxString& key, const wxString& value)
{
    if (IsSecretKey(key)) {
        m_secret = value;
        m_hasSecret = true;
        return true;
    }
    return wxFileConfig::DoWriteString(key, value);
}

bool AppConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    if (IsSecretKey(key)) {
        const bool had = m_hasSecret;
        m_secret.clear();
        m_hasSecret = false;
        return had;
    }
    return wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty);
}

wxString FlagText(bool on) { return on ? "TRUE" : "FALSE"; }

wxString NumberText(double value)
{
    // An ostream with the classic locale and six significant digits gives the
    // "%g" form with a dot, whatever locale GTK has set for the process.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    out << value;
    return wxString::FromUTF8(out.str().c_str());
}

void WriteNumber(wxConfigBase& config, const wxString& key, double value)
{
    config.Write(key, NumberText(value));
}

double ReadNumber(const wxConfigBase& config, const wxString& key, double defaultValue)
{
    wxString text;
    if (!config.Read(key, &text))
        return defaultValue;
    double value = 0;
    return text.Trim(true).Trim(false).ToCDouble(&value) ? value : defaultValue;
}

void StoreUserSetting(wxConfigBase& config, const wxString& key, const wxString& value)
{
    config.Write(key, value);
    config.Flush();
}

CommandLineResult ApplyCommandLine(const wxArrayString& args, wxConfigBase& config)
{
    static const wxCmdLineEntryDesc cmdLineDesc[] = {
        {wxCMD_LINE_OPTION, "s", "smtp", "SMTP Address", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "p", "port", "SMTP Port", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_OPTION, "e", "email", "email Address", wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "input file", wxCMD_LINE_VAL_STRING,
         wxCMD_LINE_PARAM_OPTIONAL},
        wxCMD_LINE_DESC_END};

    std::vector<std::wstring> store;
    for (const wxString& a : args)
        store.push_back(a.ToStdWstring());
    std::vector<wxChar*> argv;
    for (std::wstring& s : store)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);

    wxCmdLineParser parser(cmdLineDesc);
    parser.SetCmdLine(static_cast<int>(store.size()), argv.data());
    CommandLineResult result;
    result.complete = parser.Parse(false) == 0;

    wxString value;
    if (parser.Found("e", &value))
        config.Write("EMAIL", value);
    if (parser.Found("p", &value))
        config.Write("SMTPPOrt", value);
    result.smtpFromCommandLine = false;
    if (parser.Found("s", &value)) {
        config.Write("SMTP", value);
        result.smtpFromCommandLine = true;
    }
    if (parser.GetParamCount() > 0)
        result.pendingFile = parser.GetParam(0);
    return result;
}

wxTimeSpan ComputeUtcOffset()
{
    const wxDateTime now = wxDateTime::Now();
    wxDateTime utc = now;
    utc.MakeUTC(false);
    return utc - now;
}

wxArrayString ReadHistoryKeys(const wxConfigBase& config)
{
    wxArrayString files;
    for (int k = kHistoryKeysRead; k >= 1; --k) {
        const wxString path = config.Read(wxString::Format("%s%d", kHistoryPrefix, k), wxString());
        if (!path.empty())
            files.Add(path);
    }
    return files;
}

void WriteHistoryKeys(wxConfigBase& config, const wxArrayString& mostRecentFirst)
{
    for (size_t i = 0; i < mostRecentFirst.size(); ++i) {
        if (!mostRecentFirst[i].empty())
            config.Write(wxString::Format("%s%d", kHistoryPrefix, static_cast<int>(i + 1)),
                         mostRecentFirst[i]);
    }
}

wxString ResourceFolder(const wxString& programPath)
{
    wxArrayString candidates;
    wxString fromEnv;
    if (wxGetEnv("ISOVANE_RESOURCES", &fromEnv) && !fromEnv.empty())
        candidates.Add(fromEnv);
    if (!programPath.empty()) {
        wxFileName program(programPath);
        program.MakeAbsolute();
        const wxString dir = program.GetPath();
        candidates.Add(dir + "/../share/isovane");
        candidates.Add(dir + "/resources");
    }
    const wxString historic = wxGetCwd() + "/Isovane.app/Contents/Resources";
    candidates.Add(historic);

    for (const wxString& c : candidates) {
        if (wxDirExists(c)) {
            wxFileName dir = wxFileName::DirName(c);
            dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            return dir.GetPathWithSep();
        }
    }
    return historic + "/";
}

wxString SystemDataFolder()
{
    wxString fromEnv;
    if (wxGetEnv("ISOVANE_SYSTEM_DATA", &fromEnv) && !fromEnv.empty())
        return fromEnv.EndsWith("/") ? fromEnv : fromEnv + "/";
    return "/usr/share/orlasightfiles/";
}

wxString WorkFolder()
{
    wxString cache = wxStandardPaths::Get().GetUserDir(wxStandardPaths::Dir_Cache);
    if (cache.empty())
        return wxString();
    if (!wxDirExists(cache))
        wxFileName::Mkdir(cache, 0700, wxPATH_MKDIR_FULL);
    const wxString folder = cache + "/isovane";
    if (!wxDirExists(folder))
        ::mkdir(folder.fn_str(), S_IRWXU);
    struct stat st {};
    if (::lstat(folder.fn_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return wxString();
    if ((st.st_mode & 0777) != S_IRWXU)
        ::chmod(folder.fn_str(), S_IRWXU);
    return folder + "/";
}

wxString FormatTzText(long long utcOffsetSeconds)
{
    if (utcOffsetSeconds == 0)
        return wxString();
    const char* side = utcOffsetSeconds < 0 ? "Plus" : "Less"; // east : west
    const long long magnitude = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    const long long hours = magnitude / 3600;
    const long long minutes = magnitude % 3600 / 60;
    // Zones half or three quarters of an hour off show their minutes, so
    // India reads "Plus 5:30" rather than a whole hour it is not.
    if (minutes == 0)
        return wxString::Format("%s %lld", side, hours);
    return wxString::Format("%s %lld:%02lld", side, hours, minutes);
}
