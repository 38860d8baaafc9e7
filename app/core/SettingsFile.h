#pragma once
// The settings file's format, and its bounded reading and private writing.
// Plain wxBase and POSIX: no window is needed.
//
// One setting a line, "key=value". Blank lines and lines starting with '#' or
// ';' are comments; "[name]" starts a group, whose keys the program does not
// use; "[]" returns to the top level. In a key, a backslash takes the next
// character literally; it is put before every character that could be read
// otherwise. A value that starts with a blank or a '"' is written in quotes;
// in a value "\n", "\r", "\t", "\\" and "\"" stand for a line end, a carriage
// return, a tab, a backslash and a quote.
#include <wx/string.h>

#include <cstddef>
#include <vector>

// What one line of a settings file holds.
struct SettingsLine {
    enum class Kind {
        Other, // blank, comment, or a line that cannot be used (no key, no '=')
        Entry,
        Group,
    };
    Kind kind = Kind::Other;
    bool topLevel = false; // of a group line: it leads back to the top level
    wxString key;          // of an entry, never empty
    wxString value;
};

// What a line holds, read as the framework's file configuration reads it.
SettingsLine ParseSettingsLine(const wxString& line);

// The line that stores `value` under `key`.
wxString SettingsEntryLine(const wxString& key, const wxString& value);

// A settings file as read in one pass, up to a limit.
struct SettingsFile {
    std::vector<wxString> lines; // without their line ends
    bool exists = false;         // a file was read
    bool cut = false;            // it is longer: only the whole lines before the limit
    bool folder = false;         // the path names a folder
    int error = 0;               // errno of a failed read; 0 when read or missing
};

// Reads the file at `path` in one pass, at most `maxBytes` of it; a longer
// file gives the whole lines before the limit and is marked cut. Each line
// is UTF-8 as the program writes it; a line that is not (in an old or
// hand-made file) is taken as Latin-1, so that every byte stays a character.
SettingsFile ReadSettingsFile(const wxString& path, size_t maxBytes);

// Writes the lines to a private (0600) temporary file beside `path`, makes
// sure they are on the disk and renames the file over `path`. On failure the
// temporary file is removed and *error holds errno.
bool WriteSettingsFile(const wxString& path, const std::vector<wxString>& lines, int* error);

// Holds the settings file at `path` against the saves of other running
// programs, from their reading of the file to their renaming of a new one
// over it, so that none of them writes back a file read before another's
// save. Waits at most `maxWaitMs` for a program holding it (it then goes on
// without): a save runs on the GUI thread. A missing file is not held.
class SettingsFileLock {
public:
    explicit SettingsFileLock(const wxString& path, long maxWaitMs = 2000);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;
    bool Held() const { return fd >= 0; }

private:
    int fd = -1;
};
