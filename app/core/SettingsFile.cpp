#include "SettingsFile.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/crt.h>
#include <wx/strconv.h>

namespace {

bool IsPlainKeyCharacter(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    if (v >= 128)
        return true;
    const bool alphanumeric =
        (v >= '0' && v <= '9') || (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z');
    return alphanumeric || (v != 0 && std::strchr("@_/-!.*%()", static_cast<int>(v)) != nullptr);
}

wxString EscapeKey(const wxString& key)
{
    wxString out;
    out.reserve(key.length() + 4);
    for (wxUniChar c : key) {
        if (!IsPlainKeyCharacter(c))
            out += '\\';
        out += c;
    }
    return out;
}

wxString UnescapeKey(const wxString& raw)
{
    wxString out;
    out.reserve(raw.length());
    for (auto it = raw.begin(); it != raw.end(); ++it) {
        if (*it == '\\' && ++it == raw.end())
            break;
        out += *it;
    }
    return out;
}

wxString EscapeValue(const wxString& value)
{
    if (value.empty())
        return value;
    const bool quoted = wxIsspace(value[0]) || value[0] == '"';
    wxString out;
    out.reserve(value.length() + 4);
    if (quoted)
        out += '"';
    for (wxUniChar c : value) {
        switch (c.GetValue()) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += quoted ? "\\\"" : "\"";
            break;
        default:
            out += c;
        }
    }
    if (quoted)
        out += '"';
    return out;
}

wxString UnescapeValue(const wxString& raw)
{
    wxString out;
    out.reserve(raw.length());
    auto it = raw.begin();
    const bool quoted = it != raw.end() && *it == '"';
    if (quoted)
        ++it;
    for (; it != raw.end(); ++it) {
        if (*it == '\\') {
            if (++it == raw.end())
                break; // a backslash at the end stands for nothing
            switch ((*it).GetValue()) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            default:
                break; // an unknown escape stands for nothing
            }
        } else if (*it != '"' || !quoted) {
            out += *it;
        }
        // A quote inside a quoted value is dropped.
    }
    return out;
}

// One line's bytes as text: UTF-8 as the program writes it; a line that is
// not (written by hand or by an old program) is taken as Latin-1, so that
// every byte stays a character. Line by line, so one such line leaves the
// others as they are.
wxString LineText(const char* bytes, size_t length)
{
    wxString text = wxString::FromUTF8(bytes, length);
    if (text.empty() && length > 0)
        text = wxString(bytes, wxConvISO8859_1, length);
    return text;
}

std::vector<wxString> SplitLines(const char* p, size_t n)
{
    std::vector<wxString> lines;
    // Sized at once: a string copied on every growth would cost more than
    // the reading itself.
    lines.reserve(static_cast<size_t>(std::count(p, p + n, '\n')) + 1);
    size_t begin = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] != '\n' && p[i] != '\r')
            continue;
        lines.push_back(LineText(p + begin, i - begin));
        if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin < n)
        lines.push_back(LineText(p + begin, n - begin));
    return lines;
}

} // namespace

SettingsLine ParseSettingsLine(const wxString& line)
{
    SettingsLine parsed;
    const size_t n = line.length();
    size_t i = 0;
    while (i < n && wxIsspace(line[i]))
        ++i;
    if (i == n || line[i] == ';' || line[i] == '#')
        return parsed;

    size_t j = i + 1;
    if (line[i] == '[') {
        while (j < n && line[j] != ']')
            j += line[j] == '\\' ? 2 : 1;
        if (j >= n)
            return parsed; // no closing bracket: not a group
        parsed.kind = SettingsLine::Kind::Group;
        parsed.topLevel = UnescapeKey(line.substr(i + 1, j - i - 1)).empty();
        return parsed;
    }

    j = i;
    while (j < n && line[j] != '=')
        j += line[j] == '\\' ? 2 : 1;
    if (j >= n)
        return parsed; // no '='
    wxString raw = line.substr(i, j - i);
    parsed.key = UnescapeKey(raw.Trim(true));
    if (parsed.key.empty())
        return parsed; // "=value": no key to file it under
    ++j;
    while (j < n && wxIsspace(line[j]))
        ++j;
    parsed.kind = SettingsLine::Kind::Entry;
    parsed.value = UnescapeValue(line.substr(j));
    return parsed;
}

wxString SettingsEntryLine(const wxString& key, const wxString& value)
{
    return EscapeKey(key) + "=" + EscapeValue(value);
}

SettingsFile ReadSettingsFile(const wxString& path, size_t maxBytes)
{
    SettingsFile file;
    // Without blocking, so that a pipe at the path cannot hold the program.
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT)
            file.error = errno;
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.folder = S_ISDIR(st.st_mode);
        file.error = file.folder ? 0 : EINVAL;
        ::close(fd);
        return file;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::min<off_t>(st.st_size, maxBytes)) + 1);
    char chunk[64 * 1024];
    while (bytes.size() <= maxBytes) {
        const size_t want = std::min(sizeof chunk, maxBytes + 1 - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            file.error = errno;
        if (got <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (file.error)
        return file;
    file.exists = true;
    if (bytes.size() > maxBytes) {
        // Keep the whole lines only: a line cut short could give a wrong value.
        file.cut = true;
        bytes.resize(maxBytes);
        const size_t end = bytes.find_last_of("\r\n");
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    // A byte-order mark is no part of the first line.
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    file.lines = SplitLines(bytes.data() + start, bytes.size() - start);
    return file;
}

bool WriteSettingsFile(const wxString& path, const std::vector<wxString>& lines, int* error)
{
    std::string bytes;
    for (const wxString& line : lines) {
        bytes += line.utf8_string();
        bytes += '\n';
    }
    const std::string target(static_cast<const char*>(path.fn_str()));
    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(&temporary[0], O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote == 0)
            errno = EIO;
        ok = wrote > 0;
        if (ok)
            done += static_cast<size_t>(wrote);
    }
    // On the disk before the rename, so that an end of power leaves the old
    // file or the new one, never an empty one.
    ok = ok && ::fsync(fd) == 0;
    if (!ok)
        *error = errno;
    if (::close(fd) != 0 && ok) {
        *error = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        *error = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // And the rename itself on the disk.
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

SettingsFileLock::SettingsFileLock(const wxString& path, long maxWaitMs)
{
    const std::string target(static_cast<const char*>(path.fn_str()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
        const int opened = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (opened < 0)
            return; // missing (or unreadable, which the save tells)
        if (::flock(opened, LOCK_EX | LOCK_NB) == 0) {
            // Another program's save may have renamed a new file over the
            // one just locked: only a lock on the file the path names now
            // keeps the others out.
            struct stat held {
            }, named{};
            if (::fstat(opened, &held) == 0 && ::stat(target.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                fd = opened;
                return;
            }
            ::close(opened);
            if (std::chrono::steady_clock::now() >= end)
                return;
            continue;
        }
        const int why = errno;
        ::close(opened);
        if (why != EWOULDBLOCK || std::chrono::steady_clock::now() >= end)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

SettingsFileLock::~SettingsFileLock()
{
    if (fd >= 0)
        ::close(fd); // releases the lock
}
