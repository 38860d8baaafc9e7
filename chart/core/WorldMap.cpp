#include "WorldMap.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <sys/mman.h>

// The common "XX" lines are read with AVX2 where the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ISOVANE_FAST_XX_LINES 1
#endif

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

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

// How far past its start the fast reading below may read a line; the buffer
// holds this many bytes more than the text.
constexpr std::size_t kXXReach = 64;

#ifdef ISOVANE_FAST_XX_LINES

// Fast reading of the line the converted files write,
// "<lat>XX<lon><kind><segment>" CR LF, both numbers plain decimals of at most
// 8 digits ("82.12091XX-88.35267Aa", "82.12091XX-88Aa"), on processors with
// AVX2 and BMI1, whose TZCNT it uses (most x86-64 ones made since 2013; on
// others every line goes through the general rules). The whole line is
// looked at in one 32-byte register: where its LF, CR, points, minus signs
// and "XX" are comes from byte compares, the digits of both numbers are
// gathered into one register by a byte shuffle chosen by where the point
// is, checked, and turned into integers together, and one division gives
// both values. No branch depends
// on how many digits a number has. It gives the same point as the general
// rules or declines the line, which then goes through them; it declines
// numbers of more than 8 digits and lines of more than 32 bytes.
//
// A number's digits d1..dn (the point left out) are read as the 8-digit
// integer d1..dn0..0, that is m * 10^(8 - n) for the integer m they write,
// and divided by 10^(8 - w) for w digits before the point (w = n without
// one): the quotient of two exact doubles is the correctly rounded value of
// m / 10^(n - w), the same division the general reader makes.

struct XXTables {
    // [w][n]: byte shuffle taking the n digits of a number with w digits
    // before its point (the point left out) to bytes 0 to n - 1, and 0 to
    // the other bytes.
    alignas(16) std::uint8_t gather[9][9][16];
    // [negative][w]: 10^(8 - w), negative for a negative number so that
    // "-0.0" gives -0 as the general reader does.
    double divisor[2][9];
};

constexpr XXTables MakeXXTables()
{
    XXTables t{};
    for (int w = 0; w < 9; ++w)
        for (int n = 0; n < 9; ++n)
            for (int i = 0; i < 16; ++i)
                t.gather[w][n][i] = static_cast<std::uint8_t>(i < w ? i : i < n ? i + 1 : 0x80);
    double power = 1;
    for (int w = 8; w >= 0; --w) {
        t.divisor[0][w] = power;
        t.divisor[1][w] = -power;
        power *= 10;
    }
    return t;
}

constexpr XXTables kXX = MakeXXTables();

// The bit i set where byte i of v is c.
[[gnu::target("avx2,bmi")]] std::uint64_t Matches(__m256i v, char c)
{
    return static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c))));
}

// The n digits of the number at s with w of them before its point, as
// values 0-9 in bytes 0 to n - 1 and 0 in the others; a byte that was no
// ASCII digit comes out above 9.
[[gnu::target("avx2,bmi")]] __m128i DigitsOf(const char* s, std::uint64_t w, std::uint64_t n)
{
    const __m128i values =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), _mm_set1_epi8('0'));
    return _mm_shuffle_epi8(values,
                            _mm_load_si128(reinterpret_cast<const __m128i*>(kXX.gather[w][n])));
}

// Reads the common lines from p on into the store from *next on, while they
// come and *next is before last; returns where it stopped: end, the start of
// a line of another shape, or the first line with no room. [p, end +
// kXXReach) must be readable, end being the end of the file or just past an
// LF.
[[gnu::target("avx2,bmi")]] const char* ReadCommonXXLines(const char* p, const char* const end,
                                                          CoastPoint** next,
                                                          const CoastPoint* const last)
{
    static_assert(offsetof(CoastPoint, lon) == offsetof(CoastPoint, lat) + sizeof(double) &&
                      offsetof(CoastPoint, segment) == offsetof(CoastPoint, kind) + 1,
                  "lat and lon, kind and segment lie together");
    CoastPoint* point = *next; // a local, which the stores below cannot change
    for (; point < last; ++point) {
        const __m256i line = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        // The line ends with its first CR and an LF, within 32 bytes and
        // before end.
        const std::uint64_t lf = _tzcnt_u64(Matches(line, '\n') | std::uint64_t{1} << 32);
        const std::uint64_t cr = _tzcnt_u64(Matches(line, '\r') | std::uint64_t{1} << 32);
        if (lf > 31 || cr + 1 != lf || p + lf >= end)
            break;
        // Where each number starts ('-' before it is its sign), how many
        // characters and digits it has and how many of them are before its
        // first point (all of them when it has none); the latitude runs to
        // the first "XX", the longitude to the code, the two bytes before
        // the CR.
        const std::uint64_t minus = Matches(line, '-');
        const std::uint64_t xs = Matches(line, 'X');
        const std::uint64_t points = Matches(line, '.') | std::uint64_t{1} << 40;
        const std::uint64_t xx = _tzcnt_u64(xs | std::uint64_t{1} << 40);
        const std::uint64_t latStart = minus & 1;
        const std::uint64_t lonStart = xx + 2 + ((minus >> (xx + 2)) & 1);
        const auto latLength = static_cast<std::int64_t>(xx - latStart);
        const auto lonLength = static_cast<std::int64_t>(cr - 2 - lonStart);
        const auto latPoint = static_cast<std::int64_t>(_tzcnt_u64(points >> latStart));
        const auto lonPoint = static_cast<std::int64_t>(_tzcnt_u64(points >> lonStart));
        const std::int64_t latDigits = latLength - (latPoint < latLength);
        const std::int64_t lonDigits = lonLength - (lonPoint < lonLength);
        const std::int64_t latWhole = std::min(latPoint, latLength);
        const std::int64_t lonWhole = std::min(lonPoint, lonLength);
        const bool xxFound = (xs >> xx & 2) != 0; // the byte after the first 'X' is one too
        if (!xxFound || static_cast<std::uint64_t>((latDigits - 1) | (lonDigits - 1)) > 7)
            break;
        // Latitude digits in bytes 0-7, longitude digits in bytes 8-15; every
        // one must have been an ASCII digit.
        const __m128i digits = _mm_unpacklo_epi64(DigitsOf(p + latStart, latWhole, latDigits),
                                                  DigitsOf(p + lonStart, lonWhole, lonDigits));
        const __m128i nine = _mm_set1_epi8(9);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(digits, nine), nine)) != 0xFFFF)
            break;
        // Eight digits each, the first the most significant: pairs, fours
        // and eights of digits joined by multiply-adds.
        const __m128i pairs = _mm_maddubs_epi16(digits, _mm_set1_epi16(0x010A));
        const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
        const __m128i eights =
            _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_set1_epi32(0x00012710));
        const __m128d both =
            _mm_div_pd(_mm_cvtepi32_pd(eights), _mm_set_pd(kXX.divisor[lonStart - xx - 2][lonWhole],
                                                           kXX.divisor[latStart][latWhole]));
        _mm_storeu_pd(&point->lat, both);
        std::memcpy(&point->kind, p + cr - 2, 2);
        p += lf + 1;
    }
    *next = point;
    return p;
}

// Whether this processor can take the fast reading.
bool CanReadCommonXXLinesFast()
{
    static const bool can = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
    return can;
}

#else

// Elsewhere every line goes through the general rules.
bool CanReadCommonXXLinesFast() { return false; }

const char* ReadCommonXXLines(const char* p, const char*, CoastPoint**, const CoastPoint*)
{
    return p;
}

#endif

// The general rules for a line [line, lineEnd) of the "XX" format: the two
// characters before the first CR are the line code, the latitude runs to the
// first "XX" (or to the code), the longitude from there to the code. A line
// of 0 or 1 characters, or without a code (LF-only line ends), gives no point.
bool ParseXXLine(const char* line, const char* lineEnd, CoastPoint* point)
{
    if (lineEnd - line <= 1)
        return false;
    const char* cr = Find(line, lineEnd, '\r');
    if (!cr || cr - line < 2)
        return false;
    const char* code = cr - 2;
    const char* xx = FindXX(line, lineEnd);
    const char* latEnd = xx && xx < code ? xx : code;
    point->lat = ParseCoastNumber(line, latEnd);
    point->lon = xx && xx + 2 <= code ? ParseCoastNumber(xx + 2, code) : 0;
    point->kind = code[0];
    point->segment = code[1];
    return true;
}

// The size of the pieces an "XX" file is read in: small enough to stay in the
// processor's cache, large enough that the reads cost next to nothing.
constexpr std::size_t kXXPiece = 256 * 1024;

// Just past the last LF in [data, dataEnd - 1), or data when there is none.
const char* PieceEnd(const char* data, const char* dataEnd)
{
    const void* lf = ::memrchr(data, '\n', static_cast<std::size_t>(dataEnd - 1 - data));
    return lf ? static_cast<const char*>(lf) + 1 : data;
}

// Reads the lines of an "XX" file into the store, given piece by piece in
// whole lines. Of each group of step lines only the last is used, and so is
// the last line of the file; a group can run across pieces.
class XXLineReader {
public:
    XXLineReader(CoastPoint* points, int* count, int step)
        : points_(points), count_(count), step_(step < 1 ? 1 : step),
          fast_(step_ == 1 && CanReadCommonXXLinesFast())
    {}

    // The lines in [p, end); end is just past an LF with more of the file
    // after it, or the end of the file (fileEnd). False when a group starts
    // with the store full. [p, end + kXXReach) must be readable.
    bool Read(const char* p, const char* const end, bool fileEnd)
    {
        int& count = *count_;
        while (p < end) {
            if (fast_) {
                CoastPoint* next = points_ + count;
                p = ReadCommonXXLines(p, end, &next, points_ + kCoastCapacity);
                count = static_cast<int>(next - points_);
                if (p >= end)
                    break;
            }
            if (inGroup_ == 0 && count > kCoastCapacity - 1)
                return false;
            const char* lineEnd = LineEnd(p, end);
            const char* next = lineEnd < end ? lineEnd + 1 : end;
            if (++inGroup_ == step_ || (fileEnd && next == end)) {
                inGroup_ = 0;
                if (ParseXXLine(p, lineEnd, &points_[count]))
                    ++count;
            }
            p = next;
        }
        return true;
    }

private:
    CoastPoint* points_;
    int* count_;
    int step_;
    bool fast_;       // every line is used and the processor can read fast
    int inGroup_ = 0; // lines of the current group already passed
};

} // namespace

// Asks for large pages under a big block that is about to be written from
// start to end (the store, the buffer of a tab-format file): one fault for
// each 2 MB in place of one for each 4 KB, which is most of the time a load
// takes on some machines. Only a hint; nothing changes where it is not taken.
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

bool CWorldMap::OpenFile(const wxString& name, wxFile* file, long long* size)
{
    *size = 0;
    lastPath_ = systemFolder + name;
    if (systemFolder.empty() || !wxFileName::FileExists(lastPath_))
        lastPath_ = folder + name;
    if (!points) {
        Finish(name, CoastFileStatus::NoMemory);
        return false;
    }
    if (!wxFileName::FileExists(lastPath_) || !file->Open(lastPath_, wxFile::read)) {
        Finish(name, CoastFileStatus::NotFound);
        return false;
    }
    const wxFileOffset length = file->Length();
    if (length > chart::kCoastFileLimit) {
        Finish(name, CoastFileStatus::NoMemory);
        return false;
    }
    if (length <= 0) {
        Finish(name, CoastFileStatus::CouldNotRead);
        return false;
    }
    *size = length;
    return true;
}

std::unique_ptr<char[]> CWorldMap::ReadFile(const wxString& name, long long* length)
{
    *length = 0;
    wxLogNull quiet; // a missing or unreadable file is reported through results only
    wxFile file;
    long long size = 0;
    if (!OpenFile(name, &file, &size))
        return nullptr;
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
    wxLogNull quiet; // a missing or unreadable file is reported through results only
    wxFile file;
    long long size = 0;
    if (!OpenFile(name, &file, &size))
        return 0;
    // The file goes through one small buffer, piece by piece: a buffer for the
    // whole file would be that many new pages to fault in and zero, and
    // parsing from a buffer that stays in the cache is faster too. The start
    // of a line that a piece cuts moves to the front for the next piece; a
    // line longer than the buffer makes it grow, up to the file's size.
    std::size_t capacity = static_cast<std::size_t>(std::min<long long>(size, chart::kXXPiece));
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity + chart::kXXReach]());
    if (!buffer)
        return Finish(name, CoastFileStatus::NoMemory);
    chart::XXLineReader reader(points.get(), &count, lineStep);
    long long got = 0;
    std::size_t kept = 0; // bytes at the front carried over from the last piece
    for (;;) {
        if (kept == capacity) {
            const std::size_t larger = static_cast<std::size_t>(
                std::min<long long>(size, 2 * static_cast<long long>(capacity)));
            std::unique_ptr<char[]> grown(new (std::nothrow) char[larger + chart::kXXReach]());
            if (!grown)
                return Finish(name, CoastFileStatus::NoMemory);
            std::memcpy(grown.get(), buffer.get(), kept);
            buffer = std::move(grown);
            capacity = larger;
        }
        const ssize_t n = file.Read(buffer.get() + kept,
                                    static_cast<std::size_t>(std::min<long long>(
                                        static_cast<long long>(capacity - kept), size - got)));
        if (n > 0)
            got += n;
        if (got == 0)
            return Finish(name, CoastFileStatus::CouldNotRead);
        const bool fileEnd = n <= 0 || got == size;
        const char* const data = buffer.get();
        const char* const dataEnd = data + kept + (n > 0 ? n : 0);
        // Whole lines only, and not the last one of the piece: whether it is
        // the last line of the file is known only when more of it comes.
        const char* const end = fileEnd ? dataEnd : chart::PieceEnd(data, dataEnd);
        if (!reader.Read(data, end, fileEnd))
            return Finish(name, CoastFileStatus::StoreFull);
        if (fileEnd)
            return Finish(name, CoastFileStatus::Loaded);
        kept = static_cast<std::size_t>(dataEnd - end);
        std::memmove(buffer.get(), end, kept);
    }
}
