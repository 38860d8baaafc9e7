/*
 * Keeps the settings as a flat, case-folded key space in memory: Load fills m_entries and m_index
 * from the global file and then the local one. Every write or delete goes through Change, which
 * marks the entry and queues its index in m_changed. Save later re-reads the local file and merges
 * only those queued entries into it through Apply. The free functions around it store numbers and
 * switches in fixed forms, apply command-line options, keep the file history, and find the
 * resource, system-data and work folders.
 */
#include "Settings.h"

#include "NoticeSink.h"
#include "SettingsFile.h"

#include <wx/base64.h>
#include <wx/cmdline.h>
#include <wx/datetime.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <algorithm>
#include <locale>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kHistoryPrefix = "mru";
// Only "mru1" to "mru6" are read back. WriteHistoryKeys numbers as many entries as it is given.
constexpr int kHistoryKeysRead = 6;
const char* const kAppName = "KESTA1";

// Key names compare without regard to case, and a leading "/" names the
// same top-level key.
wxString BareKey(const wxString& key)
{
    // Every leading slash goes, so "//EMAIL" and "/EMAIL" both become "EMAIL".
    wxString bare = key;
    while (bare.StartsWith("/"))
        bare.Remove(0, 1);
    return bare;
}

// The index key: "/Email", "EMAIL" and "email" all fold to "email" and so share one entry.
std::wstring FoldedKey(const wxString& key) { return BareKey(key).Lower().ToStdWstring(); }

} // namespace

// ---------------------------------------------------------------- AppConfig

AppConfig::AppConfig()
    : wxConfigBase(kAppName, wxEmptyString, wxEmptyString, wxEmptyString,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
      m_localFile(wxFileConfig::GetLocalFileName(kAppName))
{
    // The base class would expand "$NAME" in values as Read returns them, so expansion is turned
    // off before any value is read.
    SetExpandEnvVars(false);
    // Global first, local second: a key in both takes the local value by Load's later-line-wins
    // rule.
    Load(wxFileConfig::GetGlobalFileName(kAppName));
    Load(m_localFile);
}

// Only the given file is loaded; no global file is read.
AppConfig::AppConfig(const wxString& localFile)
    : wxConfigBase(wxEmptyString, wxEmptyString, localFile, wxEmptyString, wxCONFIG_USE_LOCAL_FILE),
      m_localFile(localFile)
{
    SetExpandEnvVars(false);
    Load(m_localFile);
}

// A failure here is told like any other save failure. Changes are lost if it fails.
AppConfig::~AppConfig() { Save(); }

void AppConfig::Load(const wxString& path)
{
    // Only the local file is ever written, so only its problems and its stored password affect
    // later saves.
    const bool local = path == m_localFile;
    const SettingsFile file = ReadSettingsFile(path, kMaxFileBytes);
    // Recording TooLong for the local file means the refusal at the next save is not told a second
    // time. m_retryAt is still unset, so the first SaveChanges tries anyway.
    if (file.cut) {
        Tell(Problem::TooLong, path);
        if (local)
            m_told = Problem::TooLong;
    }
    // A file left readable by others by an older version is made private
    // before anything is written to it.
    if (local && file.exists)
        ::chmod(path.fn_str(), S_IRUSR | S_IWUSR);

    m_entries.reserve(m_entries.size() + file.lines.size());
    m_index.reserve(m_index.size() + file.lines.size());
    // Lines before any group line count as top level. Entries inside other groups are not loaded,
    // but Apply copies them back untouched.
    bool topLevel = true;
    for (const wxString& line : file.lines) {
        const SettingsLine parsed = ParseSettingsLine(line);
        if (parsed.kind == SettingsLine::Kind::Group)
            topLevel = parsed.topLevel;
        if (parsed.kind != SettingsLine::Kind::Entry || !topLevel)
            continue;
        if (IsSecretKey(parsed.key)) {
            // Taken into memory; the next save drops it from the file.
            m_secret = parsed.value;
            m_hasSecret = true;
            // A password in the global file alone never makes a save pending.
            m_secretInFile = m_secretInFile || local;
            continue;
        }
        // The name stays as first met, whether that was in the global file or earlier in the same
        // file.
        if (Entry* entry = Find(parsed.key)) {
            entry->value = parsed.value; // a later line wins
            entry->present = true;
        } else {
            // The new entry's index is the size before push_back. Loading marks nothing as
            // changed.
            m_index.emplace(FoldedKey(parsed.key), m_entries.size());
            m_entries.push_back({parsed.key, parsed.value});
        }
    }
}

AppConfig::Entry* AppConfig::Find(const wxString& key)
{
    const auto found = m_index.find(FoldedKey(key));
    return found == m_index.end() ? nullptr : &m_entries[found->second];
}

const AppConfig::Entry* AppConfig::Find(const wxString& key) const
{
    // The non-const Find only looks up, so casting away const changes nothing.
    return const_cast<AppConfig*>(this)->Find(key);
}

void AppConfig::Change(const wxString& key, const wxString* value)
{
    const std::wstring folded = FoldedKey(key);
    auto found = m_index.find(folded);
    if (found == m_index.end()) {
        // Deleting a key never met does nothing.
        if (!value)
            return;
        found = m_index.emplace(folded, m_entries.size()).first;
        // A new key is named as written, minus leading slashes.
        m_entries.push_back({BareKey(key), wxString(), false});
    }
    Entry& entry = m_entries[found->second];
    entry.present = value != nullptr;
    entry.value = value ? *value : wxString();
    // Each entry is queued once, in the order of its first change since the last save. Keys
    // missing from the file are added in that order.
    if (!entry.changed) {
        entry.changed = true;
        m_changed.push_back(found->second);
    }
}

std::vector<wxString> AppConfig::Apply(const std::vector<wxString>& lines) const
{
    std::vector<wxString> out;
    out.reserve(lines.size() + m_changed.size());
    std::vector<bool> placed(m_entries.size(), false);
    bool topLevel = true;
    size_t insertAt = 0;    // after the last top-level entry
    bool haveEntry = false; // a top-level entry was met
    size_t firstGroup = 0;  // the first group line, when no entry is met
    bool haveGroup = false;
    for (const wxString& line : lines) {
        const SettingsLine parsed = ParseSettingsLine(line);
        if (parsed.kind == SettingsLine::Kind::Group) {
            topLevel = parsed.topLevel;
            if (!topLevel && !haveGroup) {
                firstGroup = out.size();
                haveGroup = true;
            }
        } else if (parsed.kind == SettingsLine::Kind::Entry && topLevel) {
            // Stored password lines are dropped, which is how one left by an older version leaves
            // the file.
            if (IsSecretKey(parsed.key))
                continue;
            const Entry* entry = Find(parsed.key);
            if (entry && entry->changed) {
                const size_t index = static_cast<size_t>(entry - m_entries.data());
                // Deleted, or met before: a later line would override it.
                if (!entry->present || placed[index])
                    continue;
                placed[index] = true;
                // An unchanged value keeps the file's own line as it is, spacing included.
                out.push_back(parsed.value == entry->value
                                  ? line
                                  : SettingsEntryLine(parsed.key, entry->value));
            } else {
                out.push_back(line);
            }
            // Unchanged and unknown top-level entries also move the insertion point, so added keys
            // follow the last top-level entry of any kind.
            insertAt = out.size();
            haveEntry = true;
            continue;
        }
        out.push_back(line);
    }
    // Keys the file lacks join its top-level entries, ahead of any group.
    std::vector<wxString> added;
    for (size_t index : m_changed) {
        const Entry& entry = m_entries[index];
        if (entry.present && !placed[index])
            added.push_back(SettingsEntryLine(entry.name, entry.value));
    }
    // With no top-level entry, added keys go before the first non-top-level group line, or at the
    // end. For example, lines "group, X=1" with a new key K give "K=…, group, X=1".
    if (!haveEntry)
        insertAt = haveGroup ? firstGroup : out.size();
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    return out;
}

// A password still in the file counts as a change, so the file is rewritten to drop it even when
// nothing else changed.
bool AppConfig::HasChanges() const { return !m_changed.empty() || m_secretInFile; }

// currentOnly has no meaning in a flat key space.
bool AppConfig::Flush(bool) { return Save(); }

bool AppConfig::SaveChanges()
{
    if (!HasChanges())
        return true;
    // The wait applies only while a problem is recorded. Success resets m_told, so a working save
    // never waits.
    if (m_told != Problem::None && std::chrono::steady_clock::now() < m_retryAt)
        return false;
    return Save();
}

bool AppConfig::Save()
{
    if (!HasChanges())
        return true;
    // A box telling of a failure runs events, whose end saves again.
    if (m_saving || m_localFile.empty())
        return false;
    m_saving = true;
    // Resets m_saving on every return, Refuse included.
    struct Done {
        bool& saving;
        ~Done() { saving = false; }
    } done{m_saving};

    // The file as it is now: another running program may have changed it,
    // and none saves between this reading and the rename of the new file.
    const SettingsFileLock othersWait(m_localFile);
    const SettingsFile current = ReadSettingsFile(m_localFile, kMaxFileBytes);
    if (current.folder)
        return Refuse(Problem::Folder);
    if (current.cut)
        return Refuse(Problem::TooLong);
    if (current.error)
        return Refuse(Problem::Failed, wxSysErrorMsgStr(current.error));
    const std::vector<wxString> lines = Apply(current.lines);
    // Nothing is written when the merge leaves the file unchanged, for example when another
    // program stored the same values.
    if (!current.exists || lines != current.lines) {
        int error = 0;
        if (!WriteSettingsFile(m_localFile, lines, &error))
            return Refuse(Problem::Failed, wxSysErrorMsgStr(error));
    }
    // Marks are cleared only once the file holds the changes. Every Refuse above returns first and
    // leaves them for the next save.
    for (size_t index : m_changed)
        m_entries[index].changed = false;
    m_changed.clear();
    m_secretInFile = false;
    // A later failure of the same kind is then told again.
    m_told = Problem::None;
    return true;
}

bool AppConfig::Refuse(Problem problem, const wxString& detail)
{
    // One notice for a lasting problem, not one for every command.
    if (problem != m_told)
        Tell(problem, detail);
    m_told = problem;
    // SaveChanges calls in the next kRetrySeconds return false without reading the file.
    m_retryAt = std::chrono::steady_clock::now() + std::chrono::seconds(kRetrySeconds);
    return false;
}

void AppConfig::Tell(Problem problem, const wxString& detail)
{
    wxString text;
    switch (problem) {
    // From Load the detail is the cut file, global or local; from Save it is empty and names the
    // local file.
    case Problem::TooLong:
        // detail: the file that was cut
        text = wxString::Format("The settings file \"%s\" is longer than 1 MiB. The settings at "
                                "its beginning are used, and changed settings are not saved "
                                "into it until it is shorter.",
                                detail.empty() ? m_localFile : detail);
        break;
    case Problem::Folder:
        text = wxString::Format("The settings cannot be saved: \"%s\" is a folder.", m_localFile);
        break;
    case Problem::Failed:
        text = wxString::Format("The settings cannot be saved in \"%s\": %s", m_localFile, detail);
        break;
    case Problem::None:
        return;
    }
    TellUser(MessageNotice(text));
}

// Leading slashes and case are ignored: "/smtppass" is the same key.
bool AppConfig::IsSecretKey(const wxString& key) { return BareKey(key).CmpNoCase("SMTPpass") == 0; }

// m_path is never assigned, so GetPath stays at the root.
void AppConfig::SetPath(const wxString&) {}

bool AppConfig::GetFirstGroup(wxString&, long&) const { return false; }

bool AppConfig::GetNextGroup(wxString&, long&) const { return false; }

bool AppConfig::GetFirstEntry(wxString& name, long& index) const
{
    index = 0;
    return GetNextEntry(name, index);
}

// index holds the position after the last entry returned; a negative one starts at 0. Deleted
// entries and the password are never listed.
bool AppConfig::GetNextEntry(wxString& name, long& index) const
{
    for (size_t i = static_cast<size_t>(std::max(index, 0L)); i < m_entries.size(); ++i) {
        if (m_entries[i].present) {
            name = m_entries[i].name;
            index = static_cast<long>(i + 1);
            return true;
        }
    }
    return false;
}

size_t AppConfig::GetNumberOfEntries(bool) const
{
    // Deleted entries and the password are not counted.
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                             [](const Entry& e) { return e.present; }));
}

size_t AppConfig::GetNumberOfGroups(bool) const { return 0; }

// Only the root, "" or any run of "/", exists as a group.
bool AppConfig::HasGroup(const wxString& name) const { return BareKey(name).empty(); }

bool AppConfig::HasEntry(const wxString& name) const
{
    if (IsSecretKey(name))
        return m_hasSecret;
    const Entry* entry = Find(name);
    return entry && entry->present;
}

// The value is copied before the Changes: Change may add an entry, which can reallocate m_entries
// and leave the pointer from Find dangling. The new entry takes newName's spelling.
bool AppConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    if (IsSecretKey(oldName) || IsSecretKey(newName) || !HasEntry(oldName) || HasEntry(newName))
        return false;
    const wxString value = Find(oldName)->value;
    Change(oldName, nullptr);
    Change(newName, &value);
    return true;
}

bool AppConfig::RenameGroup(const wxString&, const wxString&) { return false; }

bool AppConfig::DeleteEntry(const wxString& key, bool)
{
    if (IsSecretKey(key)) {
        // The password lives only in memory, so deleting it touches no entry and queues nothing.
        const bool had = m_hasSecret;
        m_secret.clear();
        m_hasSecret = false;
        return had;
    }
    if (!HasEntry(key))
        return false;
    Change(key, nullptr);
    return true;
}

bool AppConfig::DeleteGroup(const wxString&) { return false; }

bool AppConfig::DeleteAll()
{
    // The loop walks a copy, so Change's writes to m_entries never touch the vector being walked.
    for (const Entry& entry : std::vector<Entry>(m_entries))
        if (entry.present)
            Change(entry.name, nullptr);
    m_secret.clear();
    m_hasSecret = false;
    return true;
}

bool AppConfig::DoReadString(const wxString& key, wxString* value) const
{
    if (IsSecretKey(key)) {
        if (m_hasSecret)
            *value = m_secret;
        return m_hasSecret;
    }
    const Entry* entry = Find(key);
    if (!entry || !entry->present)
        return false;
    *value = entry->value;
    return true;
}

bool AppConfig::DoReadLong(const wxString& key, long* value) const
{
    wxString text;
    // Blanks around the number are allowed; any other trailing text makes the read fail.
    return DoReadString(key, &text) && text.Trim(true).Trim(false).ToLong(value);
}

bool AppConfig::DoReadBinary(const wxString& key, wxMemoryBuffer* buffer) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    *buffer = wxBase64Decode(text);
    return true;
}

bool AppConfig::DoWriteString(const wxString& key, const wxString& value)
{
    if (IsSecretKey(key)) {
        m_secret = value;
        m_hasSecret = true;
        return true;
    }
    // "" or "/" alone names no key.
    if (BareKey(key).empty())
        return false;
    // Marked changed even when the value is the same: the user chose it, and
    // another program may have stored something else meanwhile.
    Change(key, &value);
    return true;
}

bool AppConfig::DoWriteLong(const wxString& key, long value)
{
    return DoWriteString(key, wxString::Format("%ld", value));
}

bool AppConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer)
{
    return DoWriteString(key, wxBase64Encode(buffer));
}

wxString FlagText(bool on) { return on ? "TRUE" : "FALSE"; }

wxString NumberText(double value)
{
    // An ostream with the classic locale and six significant digits gives the
    // "%g" form with a dot, whatever locale GTK has set for the process.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(6);
    // A value too large for six digits takes the exponent form: 1234567.0 gives "1.23457e+06".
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
    // A value that is not a whole number after trimming, such as "12.5 kt", gives the default.
    return text.Trim(true).Trim(false).ToCDouble(&value) ? value : defaultValue;
}

void StoreUserSetting(wxConfigBase& config, const wxString& key, const wxString& value)
{
    config.Write(key, value);
    // On an AppConfig this is Save, so the change is written at once unless a save is already
    // running.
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

    // All strings are stored before any pointer is taken; pushing later would move them and leave
    // argv's pointers dangling.
    std::vector<std::wstring> store;
    for (const wxString& a : args)
        store.push_back(a.ToStdWstring());
    std::vector<wxChar*> argv;
    for (std::wstring& s : store)
        argv.push_back(&s[0]);
    argv.push_back(nullptr);

    wxCmdLineParser parser(cmdLineDesc);
    // argc leaves out the closing null pointer.
    parser.SetCmdLine(static_cast<int>(store.size()), argv.data());
    CommandLineResult result;
    // Parse(false) prints no usage text. Only a return of 0 means every argument was read.
    result.complete = parser.Parse(false) == 0;

    wxString value;
    // Keys are written in these exact spellings; AppConfig finds them whatever the case.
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
    // In a zone two hours east the result is minus two hours, which FormatTzText shows as "Plus
    // 2".
    const wxDateTime now = wxDateTime::Now();
    wxDateTime utc = now;
    utc.MakeUTC(false);
    return utc - now;
}

wxArrayString ReadHistoryKeys(const wxConfigBase& config)
{
    wxArrayString files;
    // Reads from "mru6" down to "mru1" and skips empty values, so the list may hold fewer than six
    // paths.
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
        const wxString key = wxString::Format("%s%d", kHistoryPrefix, static_cast<int>(i + 1));
        // Only what differs is written: a run that opened no file leaves the
        // history another running program stored.
        if (!mostRecentFirst[i].empty() && config.Read(key, wxString()) != mostRecentFirst[i])
            config.Write(key, mostRecentFirst[i]);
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
        // A relative program path is resolved against the working folder.
        program.MakeAbsolute();
        const wxString dir = program.GetPath();
        candidates.Add(dir + "/../share/isovane");
        candidates.Add(dir + "/resources");
    }
    const wxString historic = wxGetCwd() + "/Isovane.app/Contents/Resources";
    candidates.Add(historic);

    for (const wxString& c : candidates) {
        if (wxDirExists(c)) {
            // The chosen folder is made absolute and cleared of "..":
            // "/opt/x/bin/../share/isovane" becomes "/opt/x/share/isovane/".
            wxFileName dir = wxFileName::DirName(c);
            dir.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
            return dir.GetPathWithSep();
        }
    }
    // The fallback is returned as built, not normalized.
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
    // lstat does not follow a symbolic link, so a link in place of the folder fails the directory
    // test, as does a folder owned by another user.
    if (::lstat(folder.fn_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return wxString();
    // A folder of this user with wider permissions is narrowed to 0700 rather than refused.
    if ((st.st_mode & 0777) != S_IRWXU)
        ::chmod(folder.fn_str(), S_IRWXU);
    return folder + "/";
}

wxString FormatTzText(long long utcOffsetSeconds)
{
    if (utcOffsetSeconds == 0)
        return wxString();
    // A negative offset is east of Greenwich.
    const char* side = utcOffsetSeconds < 0 ? "Plus" : "Less"; // east : west
    const long long magnitude = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    const long long hours = magnitude / 3600;
    // Leftover seconds are dropped. For -19800: side "Plus", hours 5, minutes 30, giving "Plus
    // 5:30"; 18000 gives "Less 5".
    const long long minutes = magnitude % 3600 / 60;
    // Zones half or three quarters of an hour off show their minutes, so
    // India reads "Plus 5:30" rather than a whole hour it is not.
    if (minutes == 0)
        return wxString::Format("%s %lld", side, hours);
    return wxString::Format("%s %lld:%02lld", side, hours, minutes);
}
