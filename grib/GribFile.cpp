#include "GribFile.h"

#include "InputFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Largest grid the reader builds (nx * ny); the 16-bit counts of a grid
// description could otherwise ask for tens of gigabytes.
const std::uint64_t kMaxGridPoints = std::uint64_t(1) << 24;

// Octets of padding behind every message so that the bit reader may always
// load 8 octets at once.
const std::size_t kPadding = 8;

inline unsigned u16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
inline unsigned u24(const unsigned char* p)
{
    return (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
}
// Sign and magnitude, as GRIB stores signed numbers (not two's complement).
inline int signed16(const unsigned char* p)
{
    int v = int(u16(p) & 0x7FFF);
    return (p[0] & 0x80) ? -v : v;
}
inline int signed24(const unsigned char* p)
{
    int v = int(u24(p) & 0x7FFFFF);
    return (p[0] & 0x80) ? -v : v;
}

// count (1..32) bits at bitPos, most significant first; needs 8 readable
// octets from bitPos / 8 on.
inline std::uint32_t readBits(const unsigned char* octets, std::uint64_t bitPos, unsigned count)
{
    std::uint64_t v;
    std::memcpy(&v, octets + (bitPos >> 3), 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return std::uint32_t((v << (bitPos & 7)) >> (64 - count));
}

// Unpacks count values of Width bits from bitPos on into out, each as
// base + X * scale: the values of a row without a bit map. One 64-bit load
// serves every value that lies wholly within it whatever bit it starts at
// (four of 13 bits); with the width known, the compiler unrolls that.
template <unsigned Width>
void unpackRow(const unsigned char* octets, std::uint64_t bitPos, std::uint64_t count, double base,
               double scale, double* out)
{
    constexpr unsigned perLoad = 57 / Width; // 64 bits less a start of up to 7
    for (; count >= perLoad; count -= perLoad, out += perLoad, bitPos += perLoad * Width) {
        std::uint64_t v;
        std::memcpy(&v, octets + (bitPos >> 3), 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        v = __builtin_bswap64(v);
#endif
        v <<= bitPos & 7;
        for (unsigned i = 0; i < perLoad; ++i, v <<= Width)
            out[i] = base + double(std::uint32_t(v >> (64 - Width))) * scale;
    }
    for (; count > 0; --count, ++out, bitPos += Width)
        *out = base + double(readBits(octets, bitPos, Width)) * scale;
}

using RowUnpacker = void (*)(const unsigned char*, std::uint64_t, std::uint64_t, double, double,
                             double*);

template <std::size_t... Widths>
constexpr std::array<RowUnpacker, 33> rowUnpackers(std::index_sequence<Widths...>)
{
    return {{nullptr, &unpackRow<unsigned(Widths) + 1>...}};
}

// unpackRow for each width from 1 to 32, by width.
constexpr std::array<RowUnpacker, 33> kRowUnpackers = rowUnpackers(std::make_index_sequence<32>());

inline bool bitSet(const unsigned char* map, std::uint64_t k)
{
    return (map[k >> 3] >> (7 - (k & 7))) & 1;
}

bool isSixteenBitLevel(int levelType)
{
    switch (levelType) {
    case 100:
    case 103:
    case 105:
    case 107:
    case 109:
    case 111:
    case 113:
    case 115:
    case 125:
    case 160:
    case 200:
    case 201:
        return true;
    default:
        return false;
    }
}

bool hasAverageCount(int timeRange)
{
    switch (timeRange) {
    case 3:
    case 4:
    case 51:
    case 113:
    case 114:
    case 115:
    case 116:
    case 117:
    case 123:
    case 124:
        return true;
    default:
        return false;
    }
}

// Catalogued grids whose first packed value is not a grid point.
bool skipsFirstValue(int representation, int gridId)
{
    if (representation != 0 && representation != 4 && representation != 10)
        return false;
    return gridId == 23 || gridId == 24 || gridId == 26 || gridId == 63 || gridId == 64;
}

// Messages larger than this are read in sections when the caller asks so
// (ReadMessage), and their packed values read in windows of this size.
const std::uint64_t kWholeMessageOctets = std::uint64_t(256) << 10;
const std::uint64_t kWindowOctets = std::uint64_t(64) << 10;

// Octets a search passes over between two questions to a load's progress:
// some milliseconds of searching.
const std::uint64_t kAskEvery = std::uint64_t(4) << 20;
// Octets the reader searches at a time before counting them as passed over.
const std::uint64_t kSearchChunk = std::uint64_t(1) << 20;

std::uint64_t positionOf(FILE* fp)
{
    const long position = std::ftell(fp);
    return position > 0 ? std::uint64_t(position) : 0;
}

// Reads octets from the stream until the last four read are "GRIB", at most
// limit of them, and returns how many it read: fewer than limit without the
// marker means the stream has ended. matched is how many octets of the
// marker the octets read so far end with; it carries over from one call to
// the next, so a marker may begin in one and end in the next.
std::uint64_t readToMarker(FILE* fp, std::uint64_t limit, int& matched)
{
    static const char marker[] = "GRIB";
    std::uint64_t read = 0;
    // Octet by octet through the stream's own buffer: reading ahead in
    // blocks would take the octets behind the marker out of the stream.
    flockfile(fp);
    while (matched < 4 && read < limit) {
        const int c = getc_unlocked(fp);
        if (c == EOF)
            break;
        ++read;
        // The marker holds no second 'G': on a mismatch it can only begin
        // again at this octet.
        matched = c == marker[matched] ? matched + 1 : (c == 'G' ? 1 : 0);
    }
    funlockfile(fp);
    return read;
}

const char kSectionsWarning[] =
    "Warning: section lengths do not fit the message, message skipped\n";

// Set bits of a bit map from bit from up to (not including) bit to.
std::uint64_t CountSet(const unsigned char* map, std::uint64_t from, std::uint64_t to)
{
    std::uint64_t count = 0;
    for (; from < to && (from & 7); ++from)
        count += bitSet(map, from);
    for (; from + 64 <= to; from += 64) {
        std::uint64_t word;
        std::memcpy(&word, map + (from >> 3), 8);
        count += unsigned(__builtin_popcountll(word));
    }
    for (; from + 8 <= to; from += 8)
        count += unsigned(__builtin_popcount(map[from >> 3]));
    for (; from < to; ++from)
        count += bitSet(map, from);
    return count;
}

// A longitude of a grid description in degrees east of Greenwich, as the
// rest of the program reads longitudes: from -180 to 360, so that both ways
// of writing them (-180 to 180, 0 to 360) stand as they are. The field holds
// up to 8388.607 degrees either way; anything beyond that range is brought
// into -180 to 180.
double LongitudeInRange(double lon)
{
    if (lon >= -180 && lon <= 360)
        return lon;
    return std::remainder(lon, 360.0);
}

} // namespace

CGribFile::CGribFile() = default;

CGribFile::~CGribFile() { CloseFile(); }

int CGribFile::OpenFile(const wxString& path)
{
    CloseFile();
    record.buffer = nullptr;
    record.pdsExtension.clear();
    record.grid.clear();
    record.gridRowCount = 0;
    skipped.Clear();
    warned.clear();
    windowLength = 0;
    stream = OpenInputFile(path);
    // Whole messages are read one after another: a large buffer saves a
    // system call for every few kilobytes.
    if (stream)
        std::setvbuf(stream, nullptr, _IOFBF, std::size_t(1) << 16);
    return stream ? 1 : 0;
}

int CGribFile::CloseFile()
{
    if (stream) {
        std::fclose(stream);
        stream = nullptr;
    }
    return 1;
}

void CGribFile::CleanUp(GRIBRecord& rec)
{
    std::vector<unsigned char>().swap(window);
    windowStart = 0;
    windowLength = 0;
    std::vector<unsigned char>().swap(rec.pdsExtension);
    std::vector<std::vector<double>>().swap(rec.grid);
    rec.gridRowCount = 0;
    if (ownsMessageBuffer) {
        std::vector<unsigned char>().swap(messageBuffer);
        ownsMessageBuffer = false;
        rec.buffer = nullptr;
    }
}

namespace {

std::int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest a search goes without asking the progress, whatever it passes
// over: a Cancel is then answered well within a quarter of a second.
const std::int64_t kAskAfterNanoseconds = 100 * 1000 * 1000;
// How often the clock is read: every so many calls, or octets passed over.
// A call does little more than step over an 8-octet header or look at a
// message's sections, so a few dozen of them take microseconds.
const unsigned kCallsPerClock = 64;
const std::uint64_t kOctetsPerClock = std::uint64_t(256) << 10;

} // namespace

CGribFile::PassedOctets::PassedOctets(const LoadProgress& progress, int fd)
    : progress(progress), fd(fd), askedAt(progress ? SteadyNanoseconds() : 0)
{}

bool CGribFile::PassedOctets::Pass(std::uint64_t octets, std::uint64_t position)
{
    if (!progress)
        return true;
    sinceAsked += octets;
    sinceClock += octets;
    if (sinceAsked < kAskEvery) {
        if (++callsSinceClock < kCallsPerClock && sinceClock < kOctetsPerClock)
            return true;
        callsSinceClock = 0;
        sinceClock = 0;
        if (SteadyNanoseconds() - askedAt < kAskAfterNanoseconds)
            return true;
    }
    sinceAsked = 0;
    callsSinceClock = 0;
    sinceClock = 0;
    struct stat file;
    const bool sized = fd >= 0 && ::fstat(fd, &file) == 0 && file.st_size > 0;
    const bool goOn = progress(position, sized ? std::uint64_t(file.st_size) : 0);
    askedAt = SteadyNanoseconds();
    return goOn;
}

void CGribFile::Warn(const char* text) const
{
    if (std::find(warned.begin(), warned.end(), text) != warned.end())
        return;
    warned.push_back(text);
    std::fputs(text, stderr);
}

void CGribFile::Warn(const char* format, int number) const
{
    if (std::find(warned.begin(), warned.end(), format) != warned.end())
        return;
    warned.push_back(format);
    std::fprintf(stderr, format, number);
}

void CGribFile::WarnSkippedSummary() const
{
    const wxString counts = skipped.Counts();
    if (!counts.empty())
        std::fprintf(stderr, "Warning: %s\n", static_cast<const char*>(counts.utf8_str()));
}

bool CGribFile::LookAhead(const std::function<void(const MessageGrid&)>& seen,
                          const LoadProgress& progress) const
{
    const long position = stream ? std::ftell(stream) : -1;
    struct stat file;
    if (position < 0 || ::fstat(fileno(stream), &file) != 0)
        return true;
    // The headers are read with pread into a window of their own, so the
    // stream's position and buffer stay as they are. A window holds the
    // headers of many small messages at once.
    const int fd = fileno(stream);
    unsigned char window[8192];
    std::uint64_t windowStart = 0;
    std::size_t windowLength = 0;
    auto octets = [&](std::uint64_t offset, std::size_t count) -> const unsigned char* {
        if (offset < windowStart || offset + count > windowStart + windowLength) {
            const ssize_t got = ::pread(fd, window, sizeof window, static_cast<off_t>(offset));
            windowStart = offset;
            windowLength = got > 0 ? std::size_t(got) : 0;
            if (count > windowLength)
                return nullptr;
        }
        return window + (offset - windowStart);
    };
    PassedOctets passed(progress, fd);
    bool stopped = false;
    // The next "GRIB" at or after offset, as unpackgrib searches for it.
    auto findMessage = [&](std::uint64_t& offset) {
        for (;;) {
            const unsigned char* from = octets(offset, 4);
            if (!from)
                return false;
            const std::size_t length = std::size_t(windowStart + windowLength - offset);
            static const unsigned char marker[] = {'G', 'R', 'I', 'B'};
            const unsigned char* hit = std::search(from, from + length, marker, marker + 4);
            // Octets searched through count, wherever the search ends: a
            // file may hold a marker every few octets.
            const std::size_t step = hit != from + length
                                         ? std::size_t(hit - from)
                                         : length - 3; // a "GRIB" may straddle the window's end
            offset += step;
            if (!passed.Pass(step, offset)) {
                stopped = true;
                return false;
            }
            if (hit != from + length)
                return true;
        }
    };
    for (std::uint64_t offset = std::uint64_t(position); findMessage(offset);) {
        const unsigned char* is = octets(offset, 8);
        if (!is)
            return true;
        const unsigned total = u24(is + 4);
        if (total == 24) { // edition 0: skipped, the search goes on behind it
            offset += 8;
            if (!passed.Pass(8, offset))
                return false;
            continue;
        }
        if (is[7] != 1 || total <= 10)
            return true; // edition 2 and later: the end of the edition 1 data
        if (offset + total > std::uint64_t(file.st_size))
            return true; // cut short: the reader ends there
        const unsigned char* pds = octets(offset + 8, 28);
        if (!pds)
            return true;
        const unsigned pdsLength = u24(pds);
        if ((pds[7] & 0x80) && pdsLength >= 28 && 8 + pdsLength + 10 <= total) {
            MessageGrid grid;
            grid.parameter = pds[8];
            if (const unsigned char* gds = octets(offset + 8 + pdsLength, 10)) {
                grid.dataRepresentation = gds[5];
                grid.nx = int(u16(gds + 6));
                grid.ny = int(u16(gds + 8));
                seen(grid);
            }
        }
        offset += total;
    }
    return !stopped;
}

bool CGribFile::getBits(const unsigned char* octets, unsigned int* result, std::size_t bitPos,
                        int count)
{
    if (count == 0)
        return true;
    if (count < 0 || count > 32) {
        std::fprintf(stderr, "Error: unpacking %d bits into a %d-bit field\n", count, 32);
        return false;
    }
    // Octet by octet: callers may point at the last octets of a buffer.
    std::uint64_t v = 0;
    std::size_t first = bitPos >> 3;
    std::size_t last = (bitPos + count - 1) >> 3;
    for (std::size_t i = first; i <= last; ++i)
        v = (v << 8) | octets[i];
    std::size_t endBit = (last + 1) * 8;
    v >>= endBit - (bitPos + count);
    *result = static_cast<unsigned int>(v & ((std::uint64_t(1) << count) - 1));
    return true;
}

double CGribFile::ibm2real(const unsigned char* octets, std::size_t bitPos)
{
    unsigned int word = 0;
    getBits(octets, &word, bitPos, 32);
    int exponent = int((word >> 24) & 0x7F) - 64;
    double mantissa = double(word & 0xFFFFFF);
    double value = std::ldexp(mantissa, 4 * exponent - 24);
    return (word & 0x80000000u) ? -value : value;
}

void CGribFile::byteSwap(unsigned char* octets, std::size_t length, int groupSize)
{
    if (groupSize <= 0)
        return;
    std::size_t g = std::size_t(groupSize);
    for (std::size_t start = 0; start + g <= length; start += g) {
        for (std::size_t a = start, b = start + g - 1; a < b; ++a, --b) {
            unsigned char t = octets[a];
            octets[a] = octets[b];
            octets[b] = t;
        }
    }
}

FieldLayout CGribFile::GRIBRecord::Layout() const
{
    FieldLayout g;
    g.la1 = la1;
    g.lo1 = lo1;
    g.la2 = la2;
    g.lo2 = lo2;
    g.di = di;
    g.dj = dataRepresentation == 4 ? (ny > 1 ? std::fabs(la1 - la2) / (ny - 1) : 0.0) : dj;
    g.ni = nx;
    g.nj = ny;
    return g;
}

int CGribFile::unpackgrib(FILE* fp, GRIBRecord& rec, const LoadProgress& progress)
{
    const int result = ReadMessage(fp, rec, progress);
    if (result != 0)
        return result;
    // Row storage is reused across messages of the same size.
    rec.grid.resize(std::size_t(rec.ny));
    std::vector<double*> rows(rec.grid.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rec.grid[r].resize(std::size_t(rec.nx));
        rows[r] = rec.grid[r].data();
    }
    rec.gridRowCount = rec.ny;
    DecodeValues(rec, rec.ny, rec.nx, rows.data());
    return 0;
}

int CGribFile::ReadMessage(FILE* fp, GRIBRecord& rec, const LoadProgress& progress,
                           MessageOctets octets)
{
    PassedOctets passed(progress, fp ? fileno(fp) : -1);
    for (;;) {
        int result = unpackIS(fp, rec, passed, octets);
        if (result != 0)
            return result;
        SectionResult skip = unpackPDS(rec);
        if (!skip && !rec.gdsIncluded) {
            // Catalogued grids are not known here, so the values cannot be
            // placed.
            Warn("Warning: message without grid description skipped\n");
            skip = SkipReason::NoGridDescription;
        }
        if (!skip)
            skip = unpackGDS(rec);
        if (!skip)
            skip = unpackBDS(rec);
        if (!skip)
            return 0;
        skipped.Skip(*skip);
        if (!passed.Pass(std::uint64_t(rec.totalLength), positionOf(fp)))
            return kStopped;
    }
}

bool CGribFile::ReadSections(FILE* fp, std::uint64_t start, std::size_t total, std::size_t have)
{
    // Reads more of the message until the buffer holds its first end octets.
    auto need = [&](std::size_t end) {
        end = std::min(end, total);
        if (end <= have)
            return true;
        if (messageBuffer.size() < end + kPadding)
            messageBuffer.resize(end + kPadding);
        if (std::fread(messageBuffer.data() + have, 1, end - have, fp) != end - have)
            return false;
        have = end;
        return true;
    };
    // The sections as their lengths place them; lengths that do not fit are
    // for the section steps to find.
    std::size_t end = 8 + 28;
    if (!need(end))
        return false;
    const unsigned flags = messageBuffer[8 + 7];
    end = 8 + std::max<std::size_t>(u24(messageBuffer.data() + 8), 28);
    for (const unsigned section : {0x80u, 0x40u}) { // the grid description, the bit map
        if (!(flags & section))
            continue;
        if (!need(end + 3))
            return false;
        end += std::max<std::size_t>(u24(messageBuffer.data() + end), 3);
    }
    if (!need(end + 11))
        return false;
    return std::fseek(fp, static_cast<long>(start + total), SEEK_SET) == 0;
}

const unsigned char* CGribFile::DataOctets(const GRIBRecord& rec, std::uint64_t first,
                                           std::uint64_t end) const
{
    const GRIBRecord::Packing& p = rec.packing;
    const std::uint64_t firstOctet = first / 8;
    if (p.fd < 0)
        return rec.buffer + firstOctet;
    // The stretches decoded one after another lie one after another in the
    // file: a window of some tens of kilobytes serves many of them, and no
    // more of the message than that is held at once.
    const std::uint64_t endOctet = (end + 7) / 8;
    const std::uint64_t from = p.fileOffset + firstOctet;
    if (from < windowStart || p.fileOffset + endOctet > windowStart + windowLength) {
        const std::uint64_t total = std::uint64_t(rec.totalLength);
        const std::size_t length =
            std::size_t(std::min(std::max(endOctet - firstOctet, kWindowOctets),
                                 total > firstOctet ? total - firstOctet : std::uint64_t(0)));
        if (window.size() < length + kPadding)
            window.resize(length + kPadding);
        const ssize_t got = ::pread(p.fd, window.data(), length, static_cast<off_t>(from));
        // Octets the file no longer holds read as zeros.
        const std::size_t read = got > 0 ? std::size_t(got) : 0;
        std::fill(window.begin() + std::ptrdiff_t(read), window.end(), 0);
        windowStart = from;
        windowLength = length;
    }
    return window.data() + (from - windowStart);
}

int CGribFile::unpackIS(FILE* fp, GRIBRecord& rec, PassedOctets& passed, MessageOctets octets)
{
    if (!fp)
        return -1;
    unsigned char head[8];
    for (;;) {
        // Look for "GRIB" from the stream's position on, telling the
        // progress of the octets passed over.
        std::uint64_t searched = 0;
        int matched = 0;
        for (;;) {
            const std::uint64_t read = readToMarker(fp, kSearchChunk, matched);
            searched += read;
            if (matched < 4 &&
                read < kSearchChunk) // the end; 1 to 3 octets are a message cut short
                return searched > 0 && searched < 4 ? 1 : -1;
            // Every octet read counts, the marker's chunk too: a file may
            // hold a marker every few octets.
            if (!passed.Pass(read, positionOf(fp)))
                return kStopped;
            if (matched == 4)
                break;
        }
        std::memcpy(head, "GRIB", 4);
        if (std::fread(head + 4, 1, 4, fp) != 4)
            return 1;

        unsigned total = u24(head + 4);
        if (total == 24) {
            // Edition 0: octets 5-7 are the length of its PDS. Its sections
            // are not placed like edition 1's; skip it and look for the next
            // message behind the octets read.
            Warn("Warning: GRIB edition 0 message skipped\n");
            skipped.Found();
            skipped.Skip(SkipReason::Edition0);
            if (!passed.Pass(4, positionOf(fp)))
                return kStopped;
            continue;
        }
        if (head[7] != 1 || total <= 10)
            return -1; // edition 2 and later: the end of the edition 1 data

        rec.edition = 1;
        rec.totalLength = int(total);
        rec.nx = 0;
        rec.ny = 0;
        rec.buffer = nullptr;
        rec.packing.fd = -1;
        ownsMessageBuffer = true;
        // A large message of a file whose end is there is read in sections:
        // its packed values are read as they are decoded, those of rows a
        // field does not keep and of messages not filed never.
        const int fd = fileno(fp);
        const std::uint64_t start = positionOf(fp) - 8;
        struct stat file {};
        if (octets == MessageOctets::SectionsFirst && total > kWholeMessageOctets && fd >= 0 &&
            ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
            start + total <= std::uint64_t(file.st_size)) {
            if (messageBuffer.size() < 8 + kPadding)
                messageBuffer.resize(8 + kPadding);
            std::memcpy(messageBuffer.data(), head, 8);
            unsigned char end[4] = {};
            if (!ReadSections(fp, start, total, 8) ||
                ::pread(fd, end, 4, static_cast<off_t>(start + total - 4)) != 4) {
                std::perror("Read error");
                return 1;
            }
            skipped.Found();
            if (std::memcmp(end, "7777", 4) != 0)
                Warn("Warning: no end section found\n");
            rec.buffer = messageBuffer.data();
            rec.packing.fd = fd;
            rec.packing.fileOffset = start;
            return 0;
        }
        if (messageBuffer.size() < total + kPadding)
            messageBuffer.resize(total + kPadding);
        unsigned char* buf = messageBuffer.data();
        std::memcpy(buf, head, 8);
        std::size_t want = total - 8;
        std::size_t read = std::fread(buf + 8, 1, want, fp);
        if (read < want) {
            if (std::ferror(fp))
                std::perror("Read error");
            else
                std::perror("eof error");
            return 1;
        }
        skipped.Found();
        if (std::memcmp(buf + total - 4, "7777", 4) != 0)
            Warn("Warning: no end section found\n");
        rec.buffer = buf;
        return 0;
    }
}

CGribFile::SectionResult CGribFile::unpackPDS(GRIBRecord& rec)
{
    const unsigned char* b = rec.buffer;
    const std::size_t total = std::size_t(rec.totalLength);
    const std::size_t p = 8;
    if (p + 28 > total) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    rec.pdsLength = int(u24(b + p));
    if (rec.pdsLength < 28 || p + std::size_t(rec.pdsLength) > total) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    rec.tableVersion = b[p + 3];
    rec.centre = b[p + 4];
    rec.generatingProcess = b[p + 5];
    rec.gridId = b[p + 6];
    rec.gdsIncluded = (b[p + 7] & 0x80) ? 1 : 0;
    rec.bmsIncluded = (b[p + 7] & 0x40) ? 1 : 0;
    rec.parameter = b[p + 8];
    rec.levelType = b[p + 9];
    if (isSixteenBitLevel(rec.levelType)) {
        rec.level1 = int(u16(b + p + 10));
        rec.level2 = 0;
    } else {
        rec.level1 = b[p + 10];
        rec.level2 = b[p + 11];
    }
    rec.year = b[p + 12];
    rec.month = b[p + 13];
    rec.day = b[p + 14];
    rec.time = b[p + 15] * 100 + b[p + 16];
    rec.timeUnit = b[p + 17];
    rec.p1 = b[p + 18];
    rec.p2 = b[p + 19];
    rec.timeRange = b[p + 20];
    rec.averageCount = hasAverageCount(rec.timeRange) ? int(u16(b + p + 21)) : 0;
    rec.missingCount = b[p + 23];
    rec.year += 100 * b[p + 24] - 100;
    rec.subCentre = b[p + 25];
    rec.decimalScale = signed16(b + p + 26);

    const std::size_t pdsLength = std::size_t(rec.pdsLength);
    if (pdsLength <= 28) {
        rec.pdsExtLength = 0;
        rec.pdsExtension.clear();
    } else if (pdsLength >= 40) {
        rec.pdsExtLength = int(pdsLength - 40);
        rec.pdsExtension.assign(b + p + 40, b + p + pdsLength);
    } else {
        Warn("Warning: PDS extension is in wrong location\n");
        rec.pdsExtLength = int(pdsLength - 28);
        rec.pdsExtension.assign(b + p + 28, b + p + pdsLength);
    }
    rec.bitOffset = (p + pdsLength) * 8;
    return SectionOk;
}

CGribFile::SectionResult CGribFile::unpackGDS(GRIBRecord& rec)
{
    const unsigned char* b = rec.buffer;
    const std::size_t total = std::size_t(rec.totalLength);
    const std::size_t g = rec.bitOffset / 8;
    if (g + 32 > total) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    rec.gdsLength = int(u24(b + g));
    if (rec.gdsLength < 32 || g + std::size_t(rec.gdsLength) > total) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    rec.dataRepresentation = b[g + 5];
    const int type = rec.dataRepresentation;
    if (type == 10) {
        // Values on a rotated grid would be drawn at the wrong places.
        Warn("Warning: rotated latitude/longitude grid skipped\n");
        return SkipReason::Rotated;
    }
    if (type != 0 && type != 3 && type != 4 && type != 5) {
        Warn("Grid type %d is not understood\n", type);
        return SkipReason::GridTypeUnknown;
    }

    const unsigned nx = u16(b + g + 6);
    const unsigned ny = u16(b + g + 8);
    if (nx == 0xFFFF || ny == 0xFFFF) {
        Warn("Warning: quasi-regular grid skipped\n");
        return SkipReason::QuasiRegular;
    }
    rec.nx = int(nx);
    rec.ny = int(ny);
    rec.la1 = signed24(b + g + 10) * 0.001;
    rec.lo1 = LongitudeInRange(signed24(b + g + 13) * 0.001);
    rec.resolutionFlags = b[g + 16];
    rec.scanMode = b[g + 27];

    if (type == 3 || type == 5) {
        rec.lov = LongitudeInRange(signed24(b + g + 17) * 0.001);
        rec.dx = int(u24(b + g + 20));
        rec.dy = int(u24(b + g + 23));
        rec.projectionFlag = b[g + 26];
    } else {
        rec.la2 = signed24(b + g + 17) * 0.001;
        rec.lo2 = LongitudeInRange(signed24(b + g + 20) * 0.001);
        if (rec.scanMode & 0x80) {
            // Columns run east to west; the grid is mirrored when filled so
            // that column 0 lies at the western edge.
            double t = rec.lo1;
            rec.lo1 = rec.lo2;
            rec.lo2 = t;
        }
        const unsigned rawDi = u16(b + g + 23);
        const unsigned rawDj = u16(b + g + 25);
        const bool given = (rec.resolutionFlags & 0x80) != 0;
        // Some encoders set the top bit of an increment; only the magnitude
        // is meant.
        if (given && rawDi != 0xFFFF) {
            rec.di = (rawDi & 0x7FFF) * 0.001;
        } else {
            double span = rec.lo2 - rec.lo1;
            if (span < 0)
                span += 360.0;
            rec.di = nx > 1 ? span / (nx - 1) : 0.0;
        }
        if (type == 4) {
            rec.dj = rawDj; // number of parallels between a pole and the equator
        } else if (given && rawDj != 0xFFFF) {
            rec.dj = (rawDj & 0x7FFF) * 0.001;
        } else {
            rec.dj = ny > 1 ? std::fabs(rec.la1 - rec.la2) / (ny - 1) : 0.0;
        }
    }
    rec.bitOffset += std::size_t(rec.gdsLength) * 8;
    return SectionOk;
}

CGribFile::SectionResult CGribFile::unpackBDS(GRIBRecord& rec)
{
    const unsigned char* b = rec.buffer;
    const std::uint64_t total = std::uint64_t(rec.totalLength);
    std::uint64_t pos = rec.bitOffset / 8;

    const unsigned char* bitmap = nullptr;
    std::uint64_t bitmapBits = 0;
    if (rec.bmsIncluded) {
        if (pos + 6 > total) {
            Warn(kSectionsWarning);
            return SkipReason::SectionLengths;
        }
        const std::uint64_t length = u24(b + pos);
        const unsigned fill = b[pos + 3];
        const unsigned table = u16(b + pos + 4);
        if (length < 6 || pos + length > total || length * 8 < 48 + fill) {
            Warn(kSectionsWarning);
            return SkipReason::SectionLengths;
        }
        if (table != 0) {
            Warn("Error: unknown pre-defined bit-map %d\n", int(table));
            return SkipReason::PredefinedBitMap;
        }
        bitmapBits = length * 8 - fill - 48;
        bitmap = b + pos + 6;
        pos += length;
    }

    if (pos + 11 > total) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    rec.bdsLength = int(u24(b + pos));
    const unsigned octet4 = b[pos + 3];
    const unsigned fill = octet4 & 0x0F;
    rec.bdsFlags = int(octet4 >> 4);
    const int binaryScale = signed16(b + pos + 4);
    const double reference = ibm2real(b, std::size_t(pos + 6) * 8);
    rec.packWidth = b[pos + 10];
    const double decimal = std::pow(10.0, rec.decimalScale);
    rec.referenceValue = reference / decimal;
    const std::uint64_t bdsLength = std::uint64_t(rec.bdsLength);
    if (bdsLength < 11 || pos + bdsLength > total || bdsLength * 8 < 88 + fill) {
        Warn(kSectionsWarning);
        return SkipReason::SectionLengths;
    }
    if (rec.bdsFlags & 0x4) {
        Warn("Error: complex packing not currently supported\n");
        return SkipReason::ComplexPacking;
    }
    if (rec.bdsFlags & 0x8) {
        Warn("Warning: spherical harmonic coefficients not supported, message skipped\n");
        return SkipReason::SphericalHarmonics;
    }
    if (rec.bdsFlags & 0x1) {
        // The flags of octet 14 belong to second-order (complex) packing.
        Warn("Warning: additional data flags not supported, message skipped\n");
        return SkipReason::ComplexPacking;
    }
    const unsigned width = unsigned(rec.packWidth);
    if (width > 32) {
        Warn("Error: unpacking %d bits into a 32-bit field\n", int(width));
        return SkipReason::TooWide;
    }

    std::uint64_t dataBit = (pos + 11) * 8;
    std::uint64_t packed = width ? (bdsLength * 8 - fill - 88) / width : 0;
    if (width && skipsFirstValue(rec.dataRepresentation, rec.gridId)) {
        if (packed == 0) {
            Warn("Warning: fewer packed values than grid points, message skipped\n");
            return SkipReason::TooFewValues;
        }
        --packed;
        dataBit += width;
    }

    const std::uint64_t nx = std::uint64_t(rec.nx);
    const std::uint64_t ny = std::uint64_t(rec.ny);
    const std::uint64_t points = nx * ny;
    if (points > kMaxGridPoints) {
        Warn("Warning: grid too large, message skipped\n");
        return SkipReason::GridTooLarge;
    }
    std::uint64_t present = points;
    if (bitmap) {
        if (bitmapBits < points) {
            Warn("Warning: bit map shorter than the grid, message skipped\n");
            return SkipReason::BitMapShort;
        }
        present = 0;
        std::uint64_t k = 0;
        for (; k + 8 <= points; k += 8)
            present += unsigned(__builtin_popcount(bitmap[k >> 3]));
        for (; k < points; ++k)
            present += bitSet(bitmap, k);
    }
    if (width && packed < present) {
        Warn("Warning: fewer packed values than grid points, message skipped\n");
        return SkipReason::TooFewValues;
    }

    // value = (R + X * 2^E) / 10^D; a width of 0 is a constant field.
    GRIBRecord::Packing& packing = rec.packing;
    packing.bitmap = bitmap;
    packing.dataBit = dataBit;
    packing.width = width;
    packing.base = reference / decimal;
    packing.scale = std::ldexp(1.0, binaryScale) / decimal;
    const bool latLon = rec.dataRepresentation == 0 || rec.dataRepresentation == 4;
    packing.mirrored = latLon && (rec.scanMode & 0x80);
    packing.columnMajor = (rec.scanMode & 0x20) != 0;
    // The values are laid out row by row from the western edge: the scanning
    // mode says so from here on.
    if (packing.mirrored)
        rec.scanMode &= ~0x80;
    rec.scanMode &= ~0x20;
    rec.bitOffset = std::size_t(pos + bdsLength) * 8;
    return SectionOk;
}

void CGribFile::DecodeValues(const GRIBRecord& rec, int rows, int columns,
                             double* const* rowStarts) const
{
    const GRIBRecord::Packing& p = rec.packing;
    const std::uint64_t nx = std::uint64_t(std::max(rec.nx, 0));
    const std::uint64_t ny = std::uint64_t(std::max(rec.ny, 0));
    const std::uint64_t keepRows = std::min(std::uint64_t(std::max(rows, 0)), ny);
    const std::uint64_t keepColumns = std::min(std::uint64_t(std::max(columns, 0)), nx);
    if (keepRows == 0 || keepColumns == 0)
        return;

    // In the file's order the points form lines (rows, or columns when they
    // run down a column) one after another; the points kept are the same
    // stretch of each of some lines that follow one another.
    const std::uint64_t lineLength = p.columnMajor ? ny : nx;
    std::uint64_t firstLine = 0, lineCount = keepRows, firstPoint = 0, pointCount = keepColumns;
    if (p.columnMajor) {
        firstLine = p.mirrored ? nx - keepColumns : 0;
        lineCount = keepColumns;
        pointCount = keepRows;
    } else if (p.mirrored) {
        firstPoint = nx - keepColumns;
    }

    const double base = p.base, scale = p.scale, missing = missingValue;
    const unsigned width = p.width;
    // Down a column the values are decoded into a line of their own first.
    std::vector<double> line(p.columnMajor ? std::size_t(pointCount) : 0);
    std::uint64_t point = 0, packed = 0; // a point in the file's order and its packed value
    for (std::uint64_t l = firstLine; l < firstLine + lineCount; ++l) {
        double* out = p.columnMajor ? line.data() : rowStarts[l];
        const std::uint64_t start = l * lineLength + firstPoint;
        if (!width && !p.bitmap) {
            std::fill_n(out, std::size_t(pointCount), base);
        } else if (!p.bitmap) {
            const std::uint64_t first = p.dataBit + start * width;
            const unsigned char* octets = DataOctets(rec, first, first + pointCount * width);
            kRowUnpackers[width](octets, first & 7, pointCount, base, scale, out);
        } else {
            packed += CountSet(p.bitmap, point, start);
            const std::uint64_t present = CountSet(p.bitmap, start, start + pointCount);
            const std::uint64_t first = p.dataBit + packed * width;
            const unsigned char* octets =
                width ? DataOctets(rec, first, first + present * width) : nullptr;
            std::uint64_t bit = first & 7;
            for (std::uint64_t k = 0; k < pointCount; ++k) {
                if (!bitSet(p.bitmap, start + k)) {
                    out[k] = missing;
                } else if (width) {
                    out[k] = base + double(readBits(octets, bit, width)) * scale;
                    bit += width;
                } else {
                    out[k] = base;
                }
            }
            packed += present;
            point = start + pointCount;
        }
        if (p.columnMajor) {
            const std::uint64_t column = p.mirrored ? nx - 1 - l : l;
            for (std::uint64_t r = 0; r < pointCount; ++r)
                rowStarts[r][column] = line[std::size_t(r)];
        } else if (p.mirrored) {
            std::reverse(out, out + pointCount);
        }
    }
}
