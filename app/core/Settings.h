#pragma once
// The configuration file "KESTA1" and the small rules every reader and writer
// of it follows. Plain wxBase: no window is needed to read or write settings.
#include <wx/arrstr.h>
#include <wx/confbase.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

// The program's one configuration object: the flat key space of the file
// "KESTA1" (~/.KESTA1, read over the global /etc/KESTA1.conf), one
// "key=value" line per setting, keys compared without regard to case.
//  - A file is read in one pass and only up to kMaxFileBytes: a settings file
//    is never that long, so a longer one is told of, the settings in its
//    first part are used, and no save replaces it (the part not read would
//    be lost) until it is shorter again.
//  - Lines it cannot use (no key, no "=") are skipped quietly and left in the
//    file as they are.
//  - A save writes only the keys this object changed (written or deleted)
//    since its last save, into the file as it is at that moment, so two
//    running programs do not undo each other's changes. The new file is
//    written whole to a private temporary file beside the old one and
//    renamed over it; a failed save removes the temporary file and is told
//    once, and the changes stay to be saved by the next save.
//  - The file is private to the user (created and kept at mode 0600), stored
//    values are taken literally (a "$NAME" in a path stays as written), and
//    "SMTPpass" never reaches the file: it is kept in memory for the run. A
//    value left in the file by an older version is read once at opening and
//    dropped from the file at the next save.
class AppConfig : public wxConfigBase {
public:
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    AppConfig();
    // Uses the given local file and no global file (tests, tools).
    explicit AppConfig(const wxString& localFile);
    ~AppConfig() override; // saves what is still to be saved

    // Saves the changes made since the last save; true when nothing is left
    // to save.
    bool Flush(bool currentOnly = false) override;
    // Whether changes wait to be saved.
    bool HasChanges() const;
    // The save at the end of each command: as Flush, but once a save has
    // failed it is tried again only every kRetrySeconds, so a lasting problem
    // (a file too long, a folder in its place) costs no read of the file for
    // every event. The changes wait in memory meanwhile.
    bool SaveChanges();
    static constexpr int kRetrySeconds = 5;

    // The path of the local file this object writes.
    const wxString& LocalFile() const { return m_localFile; }

    // Names of the keys that are kept in memory only.
    static bool IsSecretKey(const wxString& key);

    // The flat key space has no groups; the path stays the top level.
    void SetPath(const wxString& path) override;
    const wxString& GetPath() const override { return m_path; }
    bool GetFirstGroup(wxString& name, long& index) const override;
    bool GetNextGroup(wxString& name, long& index) const override;
    bool GetFirstEntry(wxString& name, long& index) const override;
    bool GetNextEntry(wxString& name, long& index) const override;
    size_t GetNumberOfEntries(bool recursive = false) const override;
    size_t GetNumberOfGroups(bool recursive = false) const override;
    bool HasGroup(const wxString& name) const override;
    bool HasEntry(const wxString& name) const override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool DeleteAll() override;

protected:
    bool DoReadString(const wxString& key, wxString* value) const override;
    bool DoReadLong(const wxString& key, long* value) const override;
    bool DoReadBinary(const wxString& key, wxMemoryBuffer* buffer) const override;
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buffer) override;

private:
    // One key with its value as this object sees it.
    struct Entry {
        wxString name; // as first met, written so into a file lacking it
        wxString value;
        bool present = true;  // false once deleted
        bool changed = false; // to be applied by the next save
    };
    // Why the settings could not be saved (or the file not read whole).
    enum class Problem { None, TooLong, Folder, Failed };

    void Load(const wxString& path);
    Entry* Find(const wxString& key);
    const Entry* Find(const wxString& key) const;
    void Change(const wxString& key, const wxString* value); // null: delete
    // The file's lines with this object's changes applied.
    std::vector<wxString> Apply(const std::vector<wxString>& lines) const;
    bool Save();
    bool Refuse(Problem problem, const wxString& detail = wxString());
    void Tell(Problem problem, const wxString& detail);

    wxString m_localFile;
    wxString m_path;
    std::vector<Entry> m_entries;                     // in the order first met
    std::unordered_map<std::wstring, size_t> m_index; // folded key -> entry
    std::vector<size_t> m_changed;                    // entries changed, in that order
    bool m_secretInFile = false;                      // the file still holds a stored password
    bool m_saving = false;
    Problem m_told = Problem::None;                  // last problem told, not told again
    std::chrono::steady_clock::time_point m_retryAt; // SaveChanges waits till then after a failure
    wxString m_secret;
    bool m_hasSecret = false;
};

// "TRUE"/"FALSE", the form of every stored switch.
wxString FlagText(bool on);

// Numbers are stored in the "%g" form with a dot whatever the locale:
// -33.8688197 is stored as "-33.8688".
wxString NumberText(double value);
void WriteNumber(wxConfigBase& config, const wxString& key, double value);
// Reads a number stored by WriteNumber; a missing or unreadable value gives
// the default.
double ReadNumber(const wxConfigBase& config, const wxString& key, double defaultValue);

// Writes a value the user has just chosen and flushes the file, so a change
// survives an abnormal end of the process.
void StoreUserSetting(wxConfigBase& config, const wxString& key, const wxString& value);

// What the command line asked for.
struct CommandLineResult {
    wxString pendingFile;             // the "input file" parameter, or ""
    bool smtpFromCommandLine = false; // option "s" was given
    bool complete = true;             // false when parsing stopped at an error
};

// Parses the program's arguments (args[0] is the program name) and writes the
// options "e", "p" and "s" to "EMAIL", "SMTPPOrt" and "SMTP". An error stops the
// parsing at that argument; what came before it is still used, and the error
// text goes to the message output, without the usage text.
CommandLineResult ApplyCommandLine(const wxArrayString& args, wxConfigBase& config);

// UTC minus local time now, with daylight saving taken into account;
// positive west of Greenwich.
wxTimeSpan ComputeUtcOffset();

// File history keys. ReadHistoryKeys returns the stored files in the order in
// which they are to be added to a history that puts each new entry on top
// ("mru6" first, "mru1" last), so "mru1" ends up on top again.
wxArrayString ReadHistoryKeys(const wxConfigBase& config);
// Writes the history, most recent first, under "mru1", "mru2", ...; empty
// paths are skipped but keep their number.
void WriteHistoryKeys(wxConfigBase& config, const wxArrayString& mostRecentFirst);

// Resource folder holding the help book, the splash picture, coastline and
// elevation files; always ends with "/". The first that exists of:
//  1. $ISOVANE_RESOURCES (tests and packaging);
//  2. <folder of the program>/../share/isovane/ (an installed program);
//  3. <folder of the program>/resources/ (a build tree with data beside it);
//  4. <working folder>/Isovane.app/Contents/Resources/ (the historic layout).
// When none exists the last is returned; every reader copes with a missing
// file, so a missing folder only means no splash, no help and no coastlines.
wxString ResourceFolder(const wxString& programPath);

// The system data folder of the tracker files: "/usr/share/orlasightfiles/",
// or $ISOVANE_SYSTEM_DATA (ending with "/") when set.
wxString SystemDataFolder();

// The per-user folder for work files such as the expanded "wkfile.grb":
// <user cache folder>/isovane/, created private (0700), ending with "/".
// Empty when it cannot be made or is not a private folder of this user (for
// example a planted symbolic link); the caller then reports the failure.
wxString WorkFolder();

// The text of the time-zone notice's offset field for an offset in seconds
// (UTC minus local): "Plus 2" east, "Less 5" west, "" at Greenwich; a zone
// off by part of an hour shows its minutes ("Plus 5:30", "Less 3:30").
wxString FormatTzText(long long utcOffsetSeconds);
