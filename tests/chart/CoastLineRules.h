// The points the rules of the "XX" coastline format give for a text, worked
// out line by line with the general number reader, for checking the store's
// loader (which reads the common line shape its own faster way) against.
#pragma once

#include "WorldMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace coastrules {

// Lines end at LF (the last one may lack it). Of each group of step lines
// the last is used, and so is the last line of the text. In a used line the
// two characters before the first CR are the code (kind, segment); the
// latitude runs to the first "XX" (or to the code), the longitude from there
// to the code. A line of 0 or 1 characters, or without a code, gives none.
inline std::vector<CoastPoint> XXPoints(const std::string& text, int step = 1)
{
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lf = text.find('\n', start);
        lines.push_back(text.substr(start, lf == std::string::npos ? lf : lf - start));
        start = lf == std::string::npos ? text.size() : lf + 1;
    }
    std::vector<CoastPoint> points;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if ((i + 1) % step != 0 && i + 1 != lines.size())
            continue;
        const std::string& line = lines[i];
        const std::size_t cr = line.find('\r');
        if (line.size() <= 1 || cr == std::string::npos || cr < 2)
            continue;
        const std::size_t code = cr - 2;
        const std::size_t xx = line.find("XX");
        const char* b = line.data();
        CoastPoint p{};
        p.lat = chart::ParseCoastNumber(b, b + (xx < code ? xx : code));
        p.lon = xx != std::string::npos && xx + 2 <= code
                    ? chart::ParseCoastNumber(b + xx + 2, b + code)
                    : 0;
        p.kind = line[code];
        p.segment = line[code + 1];
        points.push_back(p);
    }
    return points;
}

inline std::uint64_t Bits(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline std::string Text(const CoastPoint& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.17g %.17g code %d %d", p.lat, p.lon, p.kind, p.segment);
    return text;
}

// Every point the same to the bit (so -0 is not 0), and as many; stops at the
// first difference.
inline void ExpectSamePoints(const CoastPoint* got, int count, const std::vector<CoastPoint>& want,
                             const std::string& what)
{
    ASSERT_EQ(static_cast<std::size_t>(count), want.size()) << what;
    for (int i = 0; i < count; ++i) {
        const CoastPoint& g = got[i];
        const CoastPoint& w = want[i];
        ASSERT_TRUE(Bits(g.lat) == Bits(w.lat) && Bits(g.lon) == Bits(w.lon) && g.kind == w.kind &&
                    g.segment == w.segment)
            << what << " point " << i << ": got " << Text(g) << ", want " << Text(w);
    }
}

} // namespace coastrules
