#include "GribFile.h"

#include "InputFile.h"

#include <algorithm>
#include <array>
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

void warnSections()
{
    std::fputs("Warning: section lengths do not fit the message, message skipped\n", stderr);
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
    std::vector<unsigned char>().swap(rec.pdsExtension);
    std::vector<std::vector<double>>().swap(rec.grid);
    rec.gridRowCount = 0;
    if (ownsMessageBuffer) {
        std::vector<unsigned char>().swap(messageBuffer);
        ownsMessageBuffer = false;
        rec.buffer = nullptr;
    }
}

bool CGribFile::PassedOctets::Pass(std::uint64_t octets, std::uint64_t position)
{
    if (!progress)
        return true;
    sinceAsked += octets;
    if (sinceAsked < kAskEvery)
        return true;
    sinceAsked = 0;
    struct stat file;
    const bool sized = fd >= 0 && ::fstat(fd, &file) == 0 && file.st_size > 0;
    return progress(position, sized ? std::uint64_t(file.st_size) : 0);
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
    PassedOctets passed(progress, fp ? fileno(fp) : -1);
    for (;;) {
        int result = unpackIS(fp, rec, passed);
        if (result != 0)
            return result;
        SectionResult skip = unpackPDS(rec);
        if (!skip && !rec.gdsIncluded) {
            // Catalogued grids are not known here, so the values cannot be
            // placed.
            std::fputs("Warning: message without grid description skipped\n", stderr);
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

int CGribFile::unpackIS(FILE* fp, GRIBRecord& rec, PassedOctets& passed)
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
            std::fputs("Warning: GRIB edition 0 message skipped\n", stderr);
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
        if (messageBuffer.size() < total + kPadding)
            messageBuffer.resize(total + kPadding);
        ownsMessageBuffer = true;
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
            std::fputs("Warning: no end section found\n", stderr);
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
        warnSections();
        return SkipReason::SectionLengths;
    }
    rec.pdsLength = int(u24(b + p));
    if (rec.pdsLength < 28 || p + std::size_t(rec.pdsLength) > total) {
        warnSections();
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
        std::fputs("Warning: PDS extension is in wrong location\n", stderr);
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
        warnSections();
        return SkipReason::SectionLengths;
    }
    rec.gdsLength = int(u24(b + g));
    if (rec.gdsLength < 32 || g + std::size_t(rec.gdsLength) > total) {
        warnSections();
        return SkipReason::SectionLengths;
    }
    rec.dataRepresentation = b[g + 5];
    const int type = rec.dataRepresentation;
    if (type == 10) {
        // Values on a rotated grid would be drawn at the wrong places.
        std::fputs("Warning: rotated latitude/longitude grid skipped\n", stderr);
        return SkipReason::Rotated;
    }
    if (type != 0 && type != 3 && type != 4 && type != 5) {
        std::fprintf(stderr, "Grid type %d is not understood\n", type);
        return SkipReason::GridTypeUnknown;
    }

    const unsigned nx = u16(b + g + 6);
    const unsigned ny = u16(b + g + 8);
    if (nx == 0xFFFF || ny == 0xFFFF) {
        std::fputs("Warning: quasi-regular grid skipped\n", stderr);
        return SkipReason::QuasiRegular;
    }
    rec.nx = int(nx);
    rec.ny = int(ny);
    rec.la1 = signed24(b + g + 10) * 0.001;
    rec.lo1 = signed24(b + g + 13) * 0.001;
    rec.resolutionFlags = b[g + 16];
    rec.scanMode = b[g + 27];

    if (type == 3 || type == 5) {
        rec.lov = signed24(b + g + 17) * 0.001;
        rec.dx = int(u24(b + g + 20));
        rec.dy = int(u24(b + g + 23));
        rec.projectionFlag = b[g + 26];
    } else {
        rec.la2 = signed24(b + g + 17) * 0.001;
        rec.lo2 = signed24(b + g + 20) * 0.001;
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
            warnSections();
            return SkipReason::SectionLengths;
        }
        const std::uint64_t length = u24(b + pos);
        const unsigned fill = b[pos + 3];
        const unsigned table = u16(b + pos + 4);
        if (length < 6 || pos + length > total || length * 8 < 48 + fill) {
            warnSections();
            return SkipReason::SectionLengths;
        }
        if (table != 0) {
            std::fprintf(stderr, "Error: unknown pre-defined bit-map %d\n", int(table));
            return SkipReason::PredefinedBitMap;
        }
        bitmapBits = length * 8 - fill - 48;
        bitmap = b + pos + 6;
        pos += length;
    }

    if (pos + 11 > total) {
        warnSections();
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
        warnSections();
        return SkipReason::SectionLengths;
    }
    if (rec.bdsFlags & 0x4) {
        std::fputs("Error: complex packing not currently supported\n", stderr);
        return SkipReason::ComplexPacking;
    }
    if (rec.bdsFlags & 0x8) {
        std::fputs("Warning: spherical harmonic coefficients not supported, message skipped\n",
                   stderr);
        return SkipReason::SphericalHarmonics;
    }
    if (rec.bdsFlags & 0x1) {
        // The flags of octet 14 belong to second-order (complex) packing.
        std::fputs("Warning: additional data flags not supported, message skipped\n", stderr);
        return SkipReason::ComplexPacking;
    }
    const unsigned width = unsigned(rec.packWidth);
    if (width > 32) {
        std::fprintf(stderr, "Error: unpacking %d bits into a %d-bit field\n", int(width), 32);
        return SkipReason::TooWide;
    }

    std::uint64_t dataBit = (pos + 11) * 8;
    std::uint64_t packed = width ? (bdsLength * 8 - fill - 88) / width : 0;
    if (width && skipsFirstValue(rec.dataRepresentation, rec.gridId)) {
        if (packed == 0) {
            std::fputs("Warning: fewer packed values than grid points, message skipped\n", stderr);
            return SkipReason::TooFewValues;
        }
        --packed;
        dataBit += width;
    }

    const std::uint64_t nx = std::uint64_t(rec.nx);
    const std::uint64_t ny = std::uint64_t(rec.ny);
    const std::uint64_t points = nx * ny;
    if (points > kMaxGridPoints) {
        std::fputs("Warning: grid too large, message skipped\n", stderr);
        return SkipReason::GridTooLarge;
    }
    std::uint64_t present = points;
    if (bitmap) {
        if (bitmapBits < points) {
            std::fputs("Warning: bit map shorter than the grid, message skipped\n", stderr);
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
        std::fputs("Warning: fewer packed values than grid points, message skipped\n", stderr);
        return SkipReason::TooFewValues;
    }

    // Row storage is reused across messages of the same size.
    rec.grid.resize(std::size_t(ny));
    for (auto& row : rec.grid)
        row.resize(std::size_t(nx));
    rec.gridRowCount = rec.ny;

    // value = (R + X * 2^E) / 10^D; a width of 0 is a constant field.
    const double base = reference / decimal;
    const double scale = std::ldexp(1.0, binaryScale) / decimal;
    const double missing = missingValue;
    std::uint64_t storage = 0; // index in the file's order (bit map)
    std::uint64_t bit = dataBit;
    auto next = [&]() -> double {
        if (bitmap && !bitSet(bitmap, storage++))
            return missing;
        if (!width)
            return base;
        double v = base + double(readBits(b, bit, width)) * scale;
        bit += width;
        return v;
    };

    const bool latLon = rec.dataRepresentation == 0 || rec.dataRepresentation == 4;
    const bool mirror = latLon && (rec.scanMode & 0x80);
    const bool columnMajor = (rec.scanMode & 0x20) != 0;
    if (!columnMajor) {
        for (std::uint64_t r = 0; r < ny; ++r) {
            double* row = rec.grid[r].data();
            if (mirror) {
                for (std::uint64_t c = nx; c-- > 0;)
                    row[c] = next();
            } else if (!bitmap && width) {
                kRowUnpackers[width](b, bit, nx, base, scale, row);
                bit += nx * width;
            } else {
                for (std::uint64_t c = 0; c < nx; ++c)
                    row[c] = next();
            }
        }
    } else {
        // Consecutive points run along a column: transpose.
        for (std::uint64_t c = 0; c < nx; ++c) {
            const std::uint64_t column = mirror ? nx - 1 - c : c;
            for (std::uint64_t r = 0; r < ny; ++r)
                rec.grid[r][column] = next();
        }
    }
    if (mirror)
        rec.scanMode &= ~0x80;
    rec.scanMode &= ~0x20;
    rec.bitOffset = std::size_t(pos + bdsLength) * 8;
    return SectionOk;
}
