// Checks the compiled-in pictures the way the program will load them: each
// toolbar PNG is decoded here (chunks, CRCs, inflate, row filters) and the
// numbered pictures are checked for their kind, XPM colour table and mask.
#include "Pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every picture is square with this side, so a raw RGB picture is kSide * kSide * 3 bytes and a
// decoded PNG kSide * kSide * 4.
constexpr int kSide = 32;

// One compiled-in toolbar PNG. The name only labels failures. DecodeRgbaPng takes data and size as
// given and expects the chunks to end exactly at size.
struct Toolbar {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

// When two pictures match, the failure names the earlier entry by its place in this array.
const Toolbar kToolbar[] = {
    {"new", new_png, new_png_size},
    {"open", open_png, open_png_size},
    {"show_hide", show_hide_png, show_hide_png_size},
    {"location", location_png, location_png_size},
    {"vessel_traffic", vessel_traffic_png, vessel_traffic_png_size},
    {"depth", depth_png, depth_png_size},
    {"td_left", td_left_png, td_left_png_size},
    {"td_right", td_right_png, td_right_png_size},
    {"vector_data", vector_data_png, vector_data_png_size},
    {"contours", contours_png, contours_png_size},
    {"color_gradiants", color_gradiants_png, color_gradiants_png_size},
    {"layers", layers_png, layers_png_size},
    {"emailI", emailI_png, emailI_png_size},
    {"backwards", backwards_png, backwards_png_size},
    {"forwards", forwards_png, forwards_png_size},
    {"play_pause", play_pause_png, play_pause_png_size},
    {"zoom_in", zoom_in_png, zoom_in_png_size},
    {"zoom_out", zoom_out_png, zoom_out_png_size},
    {"print", print_png, print_png_size},
    {"about", about_png, about_png_size},
};

// Reads a big-endian 32-bit value, as PNG stores lengths, sizes and CRCs; the bytes 00 00 00 0D
// give 13. The caller must make sure four bytes can be read.
std::uint32_t Be32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

// The Paeth predictor: it returns whichever of left a, up b and upper-left c is closest to a + b -
// c, with ties going to a, then b. For a = 10, b = 20, c = 15: p = 15, pa = 5, pb = 5, pc = 0, so
// c.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Decodes a 32 x 32 RGBA PNG into 4096 RGBA bytes; records a failure and
// returns an empty vector when the file is not one.
std::vector<unsigned char> DecodeRgbaPng(const unsigned char* data, std::size_t size)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return {};
    }
    std::vector<unsigned char> idat;
    bool header = false, end = false;
    std::size_t pos = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the body and a 4-byte CRC, so 12 bytes plus
    // the length. The walk stops at IEND or at the end of the data.
    while (pos < size && !end) {
        if (size - pos < 12) {
            ADD_FAILURE() << "truncated chunk at " << pos;
            return {};
        }
        const std::uint32_t length = Be32(data + pos);
        // Written as length > size - pos - 12 rather than pos + 12 + length > size, so a huge
        // length cannot wrap the sum; size - pos is at least 12 here.
        if (length > size - pos - 12) {
            ADD_FAILURE() << "chunk length runs past the end at " << pos;
            return {};
        }
        const std::string type(reinterpret_cast<const char*>(data + pos + 4), 4);
        const unsigned char* body = data + pos + 8;
        // The CRC covers the type and the body but not the length field. A mismatch is recorded
        // and decoding goes on.
        const uLong crc = crc32(0L, data + pos + 4, length + 4);
        EXPECT_EQ(crc, Be32(body + length)) << type << " CRC";
        // The first chunk must be a 13-byte IHDR. The EXPECTs record each wrong field, and the
        // early return stops before the unfiltering below meets a size, depth, colour type or
        // interlace it cannot handle.
        if (!header) {
            if (type != "IHDR" || length != 13) {
                ADD_FAILURE() << "first chunk is " << type;
                return {};
            }
            EXPECT_EQ(Be32(body), std::uint32_t(kSide));
            EXPECT_EQ(Be32(body + 4), std::uint32_t(kSide));
            EXPECT_EQ(body[8], 8) << "bit depth";
            EXPECT_EQ(body[9], 6) << "colour type (RGBA)";
            EXPECT_EQ(body[10] | body[11] | body[12], 0) << "compression, filter, interlace";
            if (Be32(body) != kSide || Be32(body + 4) != kSide || body[8] != 8 || body[9] != 6 ||
                body[12] != 0)
                return {};
            header = true;
        } else if (type == "IDAT") {
            idat.insert(idat.end(), body, body + length);
        } else if (type == "IEND") {
            end = true;
        }
        pos += 12 + length;
    }
    EXPECT_TRUE(end) << "no IEND";
    EXPECT_EQ(pos, size) << "bytes after IEND, or the size constant is wrong";

    // Each filtered row is one filter-type byte plus 128 pixel bytes, 32 * 129 = 4128 in all. With
    // the one spare byte, a stream longer than 32 rows fails either the Z_OK test or the size
    // test.
    const std::size_t stride = kSide * 4;
    std::vector<unsigned char> filtered(kSide * (stride + 1) + 1);
    uLongf out = filtered.size();
    if (uncompress(filtered.data(), &out, idat.data(), idat.size()) != Z_OK ||
        out != kSide * (stride + 1)) {
        ADD_FAILURE() << "image data does not inflate to 32 rows";
        return {};
    }
    std::vector<unsigned char> rgba(kSide * stride);
    // Unfilters in place, row by row. a is the same channel one pixel left (4 bytes back), b the
    // byte above from the row already decoded, and c the byte above-left. Neighbours outside the
    // picture count as zero.
    for (int y = 0; y < kSide; ++y) {
        const unsigned char* in = &filtered[y * (stride + 1)];
        unsigned char* row = &rgba[y * stride];
        const unsigned char* up = y > 0 ? row - stride : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= 4 ? row[x - 4] : 0;
            const int b = up ? up[x] : 0;
            const int c = (up && x >= 4) ? up[x - 4] : 0;
            int predictor = 0;
            // in[0] is the row's filter type. The switch sits inside the per-byte loop, so an
            // unknown type fails at the row's first byte.
            switch (in[0]) {
            case 0:
                predictor = 0;
                break;
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                // Integer halving rounds down: a = 7, b = 4 gives 5.
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = Paeth(a, b, c);
                break;
            default:
                ADD_FAILURE() << "filter type " << int(in[0]);
                return {};
            }
            // The cast wraps the sum modulo 256, as PNG filters work on bytes.
            row[x] = static_cast<unsigned char>(in[1 + x] + predictor);
        }
    }
    return rgba;
}

TEST(ToolbarPictures, EachDecodesAsA32By32RgbaPictureOnATransparentGround)
{
    std::vector<std::vector<unsigned char>> decoded;
    for (const Toolbar& t : kToolbar) {
        SCOPED_TRACE(t.name);
        std::vector<unsigned char> rgba = DecodeRgbaPng(t.data, t.size);
        ASSERT_EQ(rgba.size(), std::size_t(kSide * kSide * 4));
        int clear = 0, solid = 0;
        // Starting at 3 and stepping by 4 visits only the alpha bytes, counting fully transparent
        // and fully opaque pixels among the 1024.
        for (std::size_t i = 3; i < rgba.size(); i += 4) {
            clear += rgba[i] == 0;
            solid += rgba[i] == 255;
        }
        // A drawn symbol: some ground shows through, and some of it is opaque.
        EXPECT_GT(clear, 50);
        EXPECT_GT(solid, 60);
        // Each picture is compared with every one decoded before it, so a copy is reported under
        // the earlier name.
        for (std::size_t k = 0; k < decoded.size(); ++k)
            EXPECT_NE(decoded[k], rgba) << "same picture as " << kToolbar[k].name;
        decoded.push_back(std::move(rgba));
    }
}

// What a numbered-picture lookup should give: nothing, raw RGB bytes or XPM lines.
enum class Kind { None, Rgb, Xpm };

struct Numbered {
    int index;
    Kind kind;
    bool mask;
    int xpmColours;
};

// Builds an expectation for every index from -1 to kNumberedPictureCount inclusive, plus -1000 and
// 1000, so indices just outside and far outside the range must give no picture. Inside the range,
// the indices listed in xpm are XPM pictures with the paired colour count and the rest are RGB;
// those in masked must report a mask.
std::vector<Numbered> NumberedTable()
{
    const std::map<int, int> xpm = {{10, 22}, {17, 12}, {34, 23}};
    const std::set<int> masked = {4, 7, 8, 13, 39};
    std::vector<Numbered> table;
    for (int i = -1; i <= kNumberedPictureCount; ++i) {
        Numbered n{i, Kind::None, false, 0};
        if (i >= 0 && i < kNumberedPictureCount) {
            auto it = xpm.find(i);
            n.kind = it != xpm.end() ? Kind::Xpm : Kind::Rgb;
            n.xpmColours = it != xpm.end() ? it->second : 0;
            n.mask = masked.count(i) > 0;
        }
        table.push_back(n);
    }
    table.push_back({-1000, Kind::None, false, 0});
    table.push_back({1000, Kind::None, false, 0});
    return table;
}

// A pixel is the mask colour when its three RGB bytes equal the first three of kPictureMask.
bool IsMask(const unsigned char* px)
{
    return px[0] == kPictureMask[0] && px[1] == kPictureMask[1] && px[2] == kPictureMask[2];
}

// Checks the XPM lines: "32 32 N 1", N colour lines with distinct one-character
// keys, 32 rows of 32 known keys, and every colour in use.
void CheckXpm(const char* const* lines, int colours)
{
    // The header "w h n chars" is read by stream extraction; a field that does not parse stays 0
    // and fails its check.
    std::istringstream head(lines[0]);
    int w = 0, h = 0, n = 0, chars = 0;
    head >> w >> h >> n >> chars;
    EXPECT_EQ(w, kSide);
    EXPECT_EQ(h, kSide);
    ASSERT_EQ(n, colours);
    ASSERT_EQ(chars, 1);
    std::map<char, int> used;
    for (int k = 0; k < n; ++k) {
        // A colour line is a one-character key, " c ", then None or #RRGGBB in hex. emplace fails
        // on a key already seen.
        const std::string line = lines[1 + k];
        ASSERT_GE(line.size(), 5u) << line;
        EXPECT_EQ(line.substr(1, 3), " c ") << line;
        const std::string value = line.substr(4);
        EXPECT_TRUE(value == "None" ||
                    (value.size() == 7 && value[0] == '#' &&
                     value.find_first_not_of("0123456789ABCDEFabcdef", 1) == std::string::npos))
            << line;
        EXPECT_TRUE(used.emplace(line[0], 0).second) << "key used twice: " << line;
    }
    // The rows follow the colour lines. Every character must be a declared key, and the counts let
    // the last loop flag a colour that is declared but never drawn.
    for (int y = 0; y < kSide; ++y) {
        const std::string row = lines[1 + n + y];
        ASSERT_EQ(row.size(), std::size_t(kSide)) << "row " << y;
        for (char ch : row) {
            auto it = used.find(ch);
            ASSERT_NE(it, used.end()) << "unknown key '" << ch << "' in row " << y;
            ++it->second;
        }
    }
    for (const auto& [key, count] : used)
        EXPECT_GT(count, 0) << "colour '" << key << "' unused";
}

TEST(NumberedPictures, KindMaskAndContentFollowTheIndex)
{
    std::vector<const unsigned char*> raws;
    for (const Numbered& n : NumberedTable()) {
        SCOPED_TRACE("index " + std::to_string(n.index));
        const unsigned char* rgb = NumberedPictureRgb(n.index);
        const char* const* xpm = NumberedPictureXpm(n.index);
        // An in-range index gives exactly one of the two kinds; an out-of-range index gives
        // neither.
        EXPECT_EQ(rgb != nullptr, n.kind == Kind::Rgb);
        EXPECT_EQ(xpm != nullptr, n.kind == Kind::Xpm);
        EXPECT_EQ(NumberedPictureHasMask(n.index), n.mask);
        if (xpm)
            CheckXpm(xpm, n.xpmColours);
        if (!rgb)
            continue;

        // Counts pixels equal to the mask colour, at 3 bytes a pixel.
        int maskPixels = 0;
        for (int i = 0; i < kSide * kSide; ++i)
            maskPixels += IsMask(rgb + 3 * i);
        if (n.mask) {
            // The ground, corners included, is the mask colour; the symbol is not.
            EXPECT_TRUE(IsMask(rgb)) << "top-left corner";
            EXPECT_TRUE(IsMask(rgb + 3 * (kSide * kSide - 1))) << "bottom-right corner";
            // More than 100 and fewer than 1024 - 100: both the ground and the symbol cover a fair
            // share.
            EXPECT_GT(maskPixels, 100);
            EXPECT_LT(maskPixels, kSide * kSide - 100);
        } else {
            // Without a mask nothing turns transparent, so nothing may look like it.
            EXPECT_EQ(maskPixels, 0);
        }
        // Compares the raw bytes with every RGB picture seen before.
        for (const unsigned char* other : raws)
            EXPECT_NE(std::memcmp(other, rgb, kSide * kSide * 3), 0)
                << "same bytes as another index";
        raws.push_back(rgb);
    }
    // Only RGB pictures are collected, so the count is the in-range indices less the three XPM
    // ones in the table.
    EXPECT_EQ(raws.size(), std::size_t(kNumberedPictureCount - 3));
}

} // namespace
