// Colour map of scalar fields: the 20000-entry palette, the palette index of
// a field value per kind of field, and the labels of the map key.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GribParameters.h"
#include "FieldLayout.h"

namespace chart {

struct Rgb {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
};
inline bool operator==(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(Rgb a, Rgb b) { return !(a == b); }

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

constexpr int kPaletteSize = 20000;

struct Palette {
    std::array<std::uint8_t, kPaletteSize> red{};
    std::array<std::uint8_t, kPaletteSize> green{};
    std::array<std::uint8_t, kPaletteSize> blue{};
    Rgb operator[](int i) const { return {red[i], green[i], blue[i]}; }
};

// A palette ramp's running colour as a byte: the running colour can drift a
// hair past the ends of a ramp, so it is clamped to 0..255 (NaN gives 0).
inline std::uint8_t PaletteByte(float v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(v));
}

// Work values of the ramps: the colour a ramp starts from, the colour it runs
// to, and the running colour, which carries over from one ramp to the next.
struct RampState {
    float startR = 0, startG = 0, startB = 0;
    float endR = 0, endG = 0, endB = 0;
    float curR = 0, curG = 0, curB = 0;
};

// One ramp: entries start .. end - 1 get the running colour (truncated), which
// grows by (end colour - start colour) / 1000 per entry in single precision;
// afterwards the start colour becomes the end colour. Returns end.
int FillPalette(Palette& palette, RampState& ramp, int end, int start);

// The whole palette: 20 ramps of 1000 entries, black to white through blue,
// cyan, green, yellow, red, brown, purple (0..9), then from (2, 157, 10)
// through greens, yellow, pinks, dark reds to white (10..19).
void DrawPalette(Palette& palette);

// The kind flags of the loaded fields, as the field collection keeps them.
using ::ScalarFlags;

enum class ScalarKind { None, Temperature, PrecipWaves, Cloud, Other, PressureOrHeight };

// The kind whose colour rule paints the map: the first of temperature,
// precipitation/waves, cloud, other; anything else is pressure or height.
ScalarKind MapKind(const ScalarFlags& flags);
// The kind the key and the contours follow: the first of cloud, other,
// temperature, precipitation/waves, pressure; None when no flag is set.
ScalarKind KeyKind(const ScalarFlags& flags);

struct MapParams {
    ScalarFlags flags;
    bool thyrFile = false; // precipitation in metres: scaled by 1000
    int valueMin = 0;      // value range of the load
    int valueMax = 0;
};

// The span of values the "other" map spreads over the palette: hi - lo, but
// 1 for the -1 .. 1 fields, whose map runs through the palette twice as
// steeply. The map, its key and its contour levels all take it from here, so
// that the key labels the colours the map shows.
inline float OtherRange(int lo, int hi)
{
    if (lo == -1 && hi == 1)
        return 1.0f;
    return static_cast<float>(hi) - static_cast<float>(lo);
}

enum class MapPaint { White, Black, Palette };

struct MapIndexResult {
    MapPaint paint = MapPaint::White;
    float index = 0; // the computed index (meaningful for Palette and Black)
};

// Palette index of the value v of one raster pixel. Pressure and height set
// or clear *heightFlag when v reveals which it is (3000 < v < 7000 is a
// 500 hPa height, v > 7000 a pressure). A NaN, infinite or masked (|v| >= 1e29)
// value is white. An index below 1 is black, above 19999 white.
MapIndexResult MapIndex(const MapParams& params, double v, bool* heightFlag);

// As MapIndex, for a kind already chosen with MapKind. *heightSeen becomes 1
// for a 500 hPa height, 0 for a pressure, and is left alone otherwise.
// Inline: the raster rebuild calls it for each of its 1.92 million pixels.
inline MapIndexResult MapIndexOfKind(const MapParams& params, ScalarKind kind, double v,
                                     int* heightSeen)
{
    MapIndexResult r;
    if (IsMaskedValue(v))
        return r; // missing: white
    float index = 0;
    switch (kind) {
    case ScalarKind::Temperature:
        if (v > 100)
            v -= 265; // kelvin
        index = static_cast<float>((v - 4) * 280);
        break;
    case ScalarKind::PrecipWaves:
        if (params.thyrFile)
            v *= 1000;
        if (v <= 0 || v >= 100)
            return r;
        index = static_cast<float>(v * 800);
        break;
    case ScalarKind::Cloud:
        if (v <= 0)
            return r;
        index = static_cast<float>(v * 60);
        break;
    case ScalarKind::Other: {
        const int lo = params.valueMin;
        const int hi = params.valueMax;
        const float range = OtherRange(lo, hi);
        // Floating-point factor: an integer quotient would turn ranges above
        // 10000 black and use only part of the palette for many others.
        const float factor = range != 0 ? 10000.0f / range : 0.0f;
        if (v < lo - 1 || v > hi + 1)
            return r;
        index = static_cast<float>((v - lo) * factor);
        break;
    }
    default:
        if (v > 7000) {
            if (heightSeen)
                *heightSeen = 0;
            index = static_cast<float>(14000 - (v / 100 - 960) * 180);
        } else if (v > 3000 && v < 7000) {
            if (heightSeen)
                *heightSeen = 1;
            index = static_cast<float>((v - 4900) * 13.6);
        } else {
            return r;
        }
        break;
    }
    r.index = index;
    if (index < 1)
        r.paint = MapPaint::Black;
    else if (index > 19999)
        r.paint = MapPaint::White;
    else
        r.paint = MapPaint::Palette;
    return r;
}

// The colour of a map index result.
inline Rgb MapColour(const Palette& palette, const MapIndexResult& r)
{
    switch (r.paint) {
    case MapPaint::Black:
        return kBlack;
    case MapPaint::Palette:
        return palette[static_cast<int>(r.index)];
    default:
        return kWhite;
    }
}

// The key: a strip of 400 lines (0, y)-(50, y) in the colour of palette entry
// 50*y, inside the rectangle (0, 0, 140, 400), and labels at x = 55.
constexpr int kKeyStripLines = 400;
inline Rgb KeyStripColour(const Palette& palette, int y) { return palette[50 * y]; }

struct KeyLabel {
    int x = 55;
    int y = 0;
    std::string text;
};

// The labels of the key, each placed at the strip line whose colour the map
// shows for its value. parameter: the scalar record's parameter number.
std::vector<KeyLabel> KeyLabels(const ScalarFlags& flags, bool heightFlag, int valueMin,
                                int valueMax, double parameter);

} // namespace chart
