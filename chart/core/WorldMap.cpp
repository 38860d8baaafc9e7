#include "WorldMap.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/mman.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>

namespace chart {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The end of the line starting at p: the next LF or the end of the buffer.
const char* LineEnd(const char* p, const char* end)
{
    const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return lf ? static_cast<const char*>(lf) : end;
}

const char* Find(const char* p, const char* end, char c)
{
    const void* at = std::memchr(p, c, static_cast<std::size_t>(end - p));
    return at ? static_cast<const char*>(at) : nullptr;
}

// The first "XX" in [p, end), or null.
const char* FindXX(const char* p, const char* end)
{
    while (p < end) {
        const char* x = Find(p, end, 'X');
        if (!x || x + 1 >= end)
            return nullptr;
        if (x[1] == 'X')
            return x;
        p = x + 1;
    }
    return nullptr;
}

// Plain decimals of up to 15 digits, as the coastline files write them
// ("-12.3456"; no blanks, sign '+' or exponent): the digits make an exact
// integer and one division by an exact power of ten rounds it once, which
// gives the correctly rounded value of the text, as the general reader does.
// Moves p past the number; false (p unchanged) for any other text.
bool ParsePlainDecimal(const char*& p, const char* end, double* value)
{
    const char* q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    for (; q < end && IsDigit(*q); ++q, ++digits)
        mantissa = mantissa * 10 + (*q - '0');
    if (q < end && *q == '.') {
        for (++q; q < end && IsDigit(*q); ++q, ++digits, ++fraction)
            mantissa = mantissa * 10 + (*q - '0');
    }
    if (digits == 0 || digits > 15 || (q < end && (*q == 'e' || *q == 'E')))
        return false;
    const double v = static_cast<double>(mantissa) / kPowersOfTen[fraction];
    *value = negative ? -v : v;
    p = q;
    return true;
}

// The line as the converted files write it, "<lat>XX<lon><kind><segment>"
// and CR LF (or CR at the end of the buffer), read in one pass from p.
// Returns the start of the next line, or null, with nothing stored, for a
// line of any other shape: such a line goes through the general rules, which
// give the same point for this shape.
const char* ParseCommonXXLine(const char* p, const char* end, CoastPoint* point)
{
    double lat = 0, lon = 0;
    if (!ParsePlainDecimal(p, end, &lat))
        return nullptr;
    if (end - p < 2 || p[0] != 'X' || p[1] != 'X')
        return nullptr;
    p += 2;
    if (p >= end || !(IsDigit(*p) || *p == '-') || !ParsePlainDecimal(p, end, &lon))
        return nullptr;
    if (end - p < 3 || p[2] != '\r')
        return nullptr;
    const char kind = p[0], segment = p[1];
    if (kind == '\r' || kind == '\n' || segment == '\r' || segment == '\n')
        return nullptr;
    const char* next = p + 3;
    if (next < end) {
        if (*next != '\n')
            return nullptr;
        ++next;
    }
    point->lat = lat;
    point->lon = lon;
    point->kind = kind;
    point->segment = segment;
    return next;
}

} // namespace

// Asks for large pages under a big block that is about to be written from
// start to end (the store, a file's buffer): one fault for each 2 MB in
// place of one for each 4 KB, which is most of the time a load takes on
// some machines. Only a hint; nothing changes where it is not taken.
void PreferLargePages(void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = 2u << 20;
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(block) + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kLarge - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

double ParseCoastNumber(const char* p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    if (p < end && *p == '+') {
        ++p;
        if (p < end && *p == '-')
            return 0;
    }
    double value = 0;
    if (ParsePlainDecimal(p, end, &value))
        return value;
    const auto result = std::from_chars(p, end, value, std::chars_format::general);
    return result.ec == std::errc() ? value : 0;
}

namespace {

// A data line of the tab format, "lon<TAB>lat", in the kind of the borders
// (segment 0).
CoastPoint ParseTabLine(const char* p, const char* lineEnd)
{
    const char* tab = Find(p, lineEnd, '\t');
    CoastPoint point{};
    point.lon = ParseCoastNumber(p, tab ? tab : lineEnd);
    point.lat = tab ? ParseCoastNumber(tab + 1, lineEnd) : 0;
    point.kind = 'B';
    return point;
}

bool SamePlace(const CoastPoint& a, const CoastPoint& b)
{
    return a.lat == b.lat && a.lon == b.lon;
}

} // namespace

wxString CoastNoticeText(CoastFileStatus status)
{
    return status == CoastFileStatus::CouldNotRead ? "Fatal Error - Could not read coast file" : "";
}

} // namespace chart

using chart::CoastFileStatus;

CWorldMap::CWorldMap() : points(new (std::nothrow) CoastPoint[chart::kCoastCapacity])
{
    if (points)
        chart::PreferLargePages(points.get(), sizeof(CoastPoint) * chart::kCoastCapacity);
}

CWorldMap::~CWorldMap() = default;

void CWorldMap::LoadAll(wxString mode, int step)
{
    if (loaded)
        return;
    lineStep = step;
    if (mode == "VARIABLE") {
        LoadXFileSet("16807.dat");
        if (resolution == "HI")
            LoadYFileSet("hicoord.xmp");
        else if (resolution == "STD")
            LoadYFileSet("medcoord.xmp");
        else
            LoadYFileSet("locoord.xmp");
    } else {
        LoadYFileSet("locoord.xmp");
    }
    loaded = true;
}

int CWorldMap::Finish(const wxString& name, CoastFileStatus status)
{
    results.push_back({name, lastPath_, status});
    return status == CoastFileStatus::Loaded ? 1 : 0;
}

std::unique_ptr<char[]> CWorldMap::ReadFile(const wxString& name, long long* length)
{
    *length = 0;
    lastPath_ = systemFolder + name;
    if (systemFolder.empty() || !wxFileName::FileExists(lastPath_))
        lastPath_ = folder + name;
    if (!points) {
        Finish(name, CoastFileStatus::NoMemory);
        return nullptr;
    }
    wxLogNull quiet; // a missing or unreadable file is reported through results only
    wxFile file;
    if (!wxFileName::FileExists(lastPath_) || !file.Open(lastPath_, wxFile::read)) {
        Finish(name, CoastFileStatus::NotFound);
        return nullptr;
    }
    const wxFileOffset size = file.Length();
    if (size > chart::kCoastFileLimit) {
        Finish(name, CoastFileStatus::NoMemory);
        return nullptr;
    }
    if (size <= 0) {
        Finish(name, CoastFileStatus::CouldNotRead);
        return nullptr;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!buffer) {
        Finish(name, CoastFileStatus::NoMemory);
        return nullptr;
    }
    chart::PreferLargePages(buffer.get(), static_cast<std::size_t>(size));
    long long got = 0;
    while (got < size) {
        const ssize_t n = file.Read(buffer.get() + got, static_cast<std::size_t>(size - got));
        if (n <= 0)
            break;
        got += n;
    }
    if (got == 0) {
        Finish(name, CoastFileStatus::CouldNotRead);
        return nullptr;
    }
    *length = got;
    return buffer;
}

int CWorldMap::LoadXFileSet(wxString name)
{
    long long length = 0;
    const std::unique_ptr<char[]> buffer = ReadFile(name, &length);
    if (!buffer)
        return 0;
    const char* p = buffer.get();
    const char* const end = p + length;
    signed char segment = 0;
    int skipped = 0;
    // The segment being read: where its first data line lies, its last data
    // line and the first point kept from it. A ring, whose last data line
    // lies where its first one does, loses its end to the thinning: the line
    // kept from it is closed again when the segment ends. Any other line, a
    // ring cut at the date line among them, stays open.
    CoastPoint firstPlace{};
    const char* lastLine = nullptr; // null before the segment's first data line
    int firstKept = count;
    const auto closeRing = [&] {
        if (count - firstKept < 2 ||
            !chart::SamePlace(firstPlace,
                              chart::ParseTabLine(lastLine, chart::LineEnd(lastLine, end))))
            return true;
        const CoastPoint start = points[firstKept];
        if (chart::SamePlace(points[count - 1], start))
            return true;
        if (count > chart::kCoastCapacity - 1)
            return false;
        points[count++] = start;
        return true;
    };
    while (p < end) {
        if (count > chart::kCoastCapacity - 1)
            return Finish(name, CoastFileStatus::StoreFull);
        const char* lineEnd = chart::LineEnd(p, end);
        if (chart::Find(p, lineEnd, '#')) {
            if (!closeRing())
                return Finish(name, CoastFileStatus::StoreFull);
            lastLine = nullptr;
            firstKept = count;
            segment = segment == 127 ? '1' : static_cast<signed char>(segment + 1);
        } else {
            if (!lastLine)
                firstPlace = chart::ParseTabLine(p, lineEnd);
            lastLine = p;
            if (skipped <= 19) {
                ++skipped; // one data line in 21 is used, counted across segments
            } else {
                skipped = 0;
                CoastPoint& point = points[count++];
                point = chart::ParseTabLine(p, lineEnd);
                point.segment = static_cast<char>(segment);
            }
        }
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    if (!closeRing())
        return Finish(name, CoastFileStatus::StoreFull);
    return Finish(name, CoastFileStatus::Loaded);
}

int CWorldMap::LoadYFileSet(wxString name)
{
    long long length = 0;
    const std::unique_ptr<char[]> buffer = ReadFile(name, &length);
    if (!buffer)
        return 0;
    const int step = lineStep < 1 ? 1 : lineStep;
    const char* p = buffer.get();
    const char* const end = p + length;
    while (p < end) {
        if (count > chart::kCoastCapacity - 1)
            return Finish(name, CoastFileStatus::StoreFull);
        if (step == 1) {
            if (const char* next = chart::ParseCommonXXLine(p, end, &points[count])) {
                ++count;
                p = next;
                continue;
            }
        }
        // A group of step lines; only its last line is used.
        const char* line = p;
        const char* lineEnd = p;
        for (int k = 0; k < step && p < end; ++k) {
            line = p;
            lineEnd = chart::LineEnd(p, end);
            p = lineEnd < end ? lineEnd + 1 : end;
        }
        if (lineEnd - line <= 1)
            continue;
        // The two characters before the first CR are the line code; a line
        // without them (LF-only line ends) gives no point.
        const char* cr = chart::Find(line, lineEnd, '\r');
        if (!cr || cr - line < 2)
            continue;
        const char* code = cr - 2;
        const char* xx = chart::FindXX(line, lineEnd);
        const char* latEnd = xx && xx < code ? xx : code;
        CoastPoint& point = points[count++];
        point.lat = chart::ParseCoastNumber(line, latEnd);
        point.lon = xx && xx + 2 <= code ? chart::ParseCoastNumber(xx + 2, code) : 0;
        point.kind = code[0];
        point.segment = code[1];
    }
    return Finish(name, CoastFileStatus::Loaded);
}
