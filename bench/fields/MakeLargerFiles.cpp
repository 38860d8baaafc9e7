// Makes the larger GRIB files the fields benchmark loads, from the reference
// file (every message of which is a simple-packed latitude/longitude grid):
//   refined_2x.grb       every message on a grid twice as fine (169 x 93 for
//                        the 85 x 47 reference), values interpolated
//   refined_4x.grb       four times as fine (337 x 185)
//   global_0p25.grb      the first 16 messages of kinds the program files,
//                        each spread over a global 0.25-degree grid
//                        (1440 x 721) by mirroring the field over and over
//   one_600x300.grb      the first pressure message on 600 x 300 points
//   one_message.grb      the first message as it is
//   warm_up.grb          the first message on 2 x 2 points
// Values keep the packing of their source message (decimal and binary
// scale, reference, bits per value): interpolated values lie within the
// source's range, so they pack the same way.
//   make_larger_files reference.grb out-folder
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "GribFile.h"
#include "GribParameters.h"

namespace {

using Octets = std::vector<unsigned char>;

void Put(Octets& out, unsigned value, int octets)
{
    for (int i = octets - 1; i >= 0; --i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A sign bit and the magnitude, as GRIB writes signed numbers.
void PutSigned(Octets& out, int value, int octets)
{
    const unsigned sign = 1u << (8 * octets - 1);
    Put(out, value < 0 ? sign | unsigned(-value) : unsigned(value), octets);
}

unsigned Get(const unsigned char* p, int octets)
{
    unsigned v = 0;
    for (int i = 0; i < octets; ++i)
        v = (v << 8) | p[i];
    return v;
}

// What a source message gives a new one: its product definition and its
// packing.
struct Source {
    Octets pds;              // as in the file, the grid-description flag set
    int decimalScale = 0;    // D
    int binaryScale = 0;     // E
    unsigned char ibmR[4]{}; // the reference value as in the file
    double reference = 0;    // R
    int width = 0;           // bits per value
    std::vector<std::vector<double>> grid;
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0, di = 0, dj = 0;
    int nx = 0, ny = 0;
    int parameter = 0;
};

// A grid the new message is written on and where its values come from.
struct Target {
    int nx = 0, ny = 0;
    double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0, di = 0, dj = 0;
};

// The source field at fractional row y and column x, bilinear.
double Sample(const Source& s, double y, double x)
{
    const int r = std::min(static_cast<int>(y), s.ny - 2);
    const int c = std::min(static_cast<int>(x), s.nx - 2);
    const double fy = y - r, fx = x - c;
    const double top = s.grid[r][c] * (1 - fx) + s.grid[r][c + 1] * fx;
    const double bottom = s.grid[r + 1][c] * (1 - fx) + s.grid[r + 1][c + 1] * fx;
    return top * (1 - fy) + bottom * fy;
}

// Brings t into [0, last] by reflecting it at both ends, again and again.
double Mirror(double t, double last)
{
    t = std::fmod(t, 2 * last);
    return t > last ? 2 * last - t : t;
}

void PutMilli(Octets& out, double degrees, int octets)
{
    PutSigned(out, static_cast<int>(std::lround(degrees * 1000)), octets);
}

// One message of source's product and packing on the target grid, with
// values value(row, column).
template <class Value>
Octets Message(const Source& s, const Target& t, Value value)
{
    Octets gds;
    Put(gds, 32, 3);
    gds.push_back(0);   // no vertical coordinates
    gds.push_back(255); // nor a list of points
    gds.push_back(0);   // latitude/longitude grid
    Put(gds, unsigned(t.nx), 2);
    Put(gds, unsigned(t.ny), 2);
    PutMilli(gds, t.la1, 3);
    PutMilli(gds, t.lo1, 3);
    gds.push_back(0x80); // increments given
    PutMilli(gds, t.la2, 3);
    PutMilli(gds, t.lo2, 3);
    Put(gds, unsigned(std::lround(t.di * 1000)), 2);
    Put(gds, unsigned(std::lround(t.dj * 1000)), 2);
    gds.push_back(0); // rows north to south, columns west to east
    Put(gds, 0, 4);

    const std::uint64_t points = std::uint64_t(t.nx) * std::uint64_t(t.ny);
    const std::uint64_t bits = points * unsigned(s.width);
    std::uint64_t length = 11 + (bits + 7) / 8;
    length += length & 1;
    const unsigned unused = unsigned(length * 8 - 88 - bits);
    Octets bds;
    Put(bds, unsigned(length), 3);
    bds.push_back(static_cast<unsigned char>(unused)); // simple packing, unused bits
    PutSigned(bds, s.binaryScale, 2);
    bds.insert(bds.end(), s.ibmR, s.ibmR + 4);
    bds.push_back(static_cast<unsigned char>(s.width));
    const double decimal = std::pow(10.0, s.decimalScale);
    const double step = std::ldexp(1.0, s.binaryScale);
    const double largest = std::ldexp(1.0, s.width) - 1;
    std::uint64_t acc = 0;
    int held = 0;
    for (int r = 0; r < t.ny; ++r)
        for (int c = 0; c < t.nx; ++c) {
            double x = s.width ? std::round((value(r, c) * decimal - s.reference) / step) : 0;
            x = std::min(std::max(x, 0.0), largest);
            acc = (acc << s.width) | std::uint64_t(x);
            held += s.width;
            while (held >= 8) {
                bds.push_back(static_cast<unsigned char>(acc >> (held - 8)));
                held -= 8;
            }
        }
    if (held > 0)
        bds.push_back(static_cast<unsigned char>(acc << (8 - held)));
    bds.resize(std::size_t(length), 0);

    Octets message = {'G', 'R', 'I', 'B'};
    Put(message, unsigned(8 + s.pds.size() + gds.size() + bds.size() + 4), 3);
    message.push_back(1);
    message.insert(message.end(), s.pds.begin(), s.pds.end());
    message.insert(message.end(), gds.begin(), gds.end());
    message.insert(message.end(), bds.begin(), bds.end());
    for (int i = 0; i < 4; ++i)
        message.push_back('7');
    return message;
}

Target Refined(const Source& s, int factor)
{
    Target t;
    t.nx = (s.nx - 1) * factor + 1;
    t.ny = (s.ny - 1) * factor + 1;
    t.la1 = s.la1;
    t.lo1 = s.lo1;
    t.la2 = s.la2;
    t.lo2 = s.lo2;
    t.di = s.di / factor;
    t.dj = s.dj / factor;
    return t;
}

bool Write(const std::string& path, const std::vector<Octets>& messages)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const Octets& m : messages)
        ok = ok && std::fwrite(m.data(), 1, m.size(), f) == m.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s reference.grb out-folder\n", argv[0]);
        return 2;
    }
    const std::string out = std::string(argv[2]) + "/";
    CGribFile reader;
    if (reader.OpenFile(wxString::FromUTF8(argv[1])) != 1) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<Source> sources;
    std::vector<Octets> originals;
    while (reader.unpackgrib(reader.stream, reader.record) == 0) {
        const CGribFile::GRIBRecord& r = reader.record;
        if (r.dataRepresentation != 0 || r.bmsIncluded || r.nx < 2 || r.ny < 2) {
            std::fprintf(stderr, "message %zu is not a plain latitude/longitude grid\n",
                         sources.size() + 1);
            return 1;
        }
        // The message's octets as in the file: the reader turned nothing
        // round, it reads them as they stand.
        const unsigned char* b = r.buffer;
        originals.emplace_back(b, b + r.totalLength);
        Source s;
        s.pds.assign(b + 8, b + 8 + r.pdsLength);
        s.pds[7] = static_cast<unsigned char>((s.pds[7] | 0x80) & ~0x40);
        const unsigned char* bds = b + 8 + r.pdsLength + r.gdsLength;
        s.decimalScale = r.decimalScale;
        const unsigned e = Get(bds + 4, 2);
        s.binaryScale = (e & 0x8000) ? -int(e & 0x7FFF) : int(e);
        std::copy(bds + 6, bds + 10, s.ibmR);
        s.reference = CGribFile::ibm2real(bds, 6 * 8);
        s.width = bds[10];
        s.grid = r.grid;
        s.la1 = r.la1;
        s.lo1 = r.lo1;
        s.la2 = r.la2;
        s.lo2 = r.lo2;
        s.di = r.di;
        s.dj = r.dj;
        s.nx = r.nx;
        s.ny = r.ny;
        s.parameter = r.parameter;
        sources.push_back(std::move(s));
    }
    if (sources.empty()) {
        std::fprintf(stderr, "no message in %s\n", argv[1]);
        return 1;
    }

    for (int factor : {2, 4}) {
        std::vector<Octets> messages;
        for (const Source& s : sources)
            messages.push_back(Message(s, Refined(s, factor), [&](int r, int c) {
                return Sample(s, double(r) / factor, double(c) / factor);
            }));
        if (!Write(out + "refined_" + std::to_string(factor) + "x.grb", messages))
            return 1;
    }

    std::vector<Octets> global;
    for (const Source& s : sources) {
        if (GribParameterOf(s.parameter).kind == FieldKind::None)
            continue;
        Target t;
        t.nx = 1440;
        t.ny = 721;
        t.la1 = 90;
        t.lo1 = 0;
        t.la2 = -90;
        t.lo2 = 359.75;
        t.di = t.dj = 0.25;
        global.push_back(Message(s, t, [&](int r, int c) {
            return Sample(s, Mirror(r * t.dj / s.dj, s.ny - 1), Mirror(c * t.di / s.di, s.nx - 1));
        }));
        if (global.size() == 16)
            break;
    }
    if (!Write(out + "global_0p25.grb", global))
        return 1;

    for (const Source& s : sources) {
        if (s.parameter != 2)
            continue;
        Target t;
        t.nx = 600;
        t.ny = 300;
        t.la1 = s.la1;
        t.lo1 = s.lo1;
        t.di = 0.07;
        t.dj = 0.075;
        t.lo2 = t.lo1 + (t.nx - 1) * t.di;
        t.la2 = t.la1 + (s.la2 < s.la1 ? -1 : 1) * (t.ny - 1) * t.dj;
        const double sx = (s.nx - 1) / double(t.nx - 1), sy = (s.ny - 1) / double(t.ny - 1);
        if (!Write(out + "one_600x300.grb",
                   {Message(s, t, [&](int r, int c) { return Sample(s, r * sy, c * sx); })}))
            return 1;
        break;
    }

    // A 2 x 2 field of the first message: a load whose own memory is next
    // to nothing, which runs the code a load runs.
    const Source& first = sources.front();
    Target tiny = Refined(first, 1);
    tiny.nx = tiny.ny = 2;
    tiny.di = first.di * (first.nx - 1);
    tiny.dj = first.dj * (first.ny - 1);
    if (!Write(out + "warm_up.grb", {Message(first, tiny, [&](int r, int c) {
                   return first.grid[r * (first.ny - 1)][c * (first.nx - 1)];
               })}))
        return 1;
    return Write(out + "one_message.grb", {originals.front()}) ? 0 : 1;
}
