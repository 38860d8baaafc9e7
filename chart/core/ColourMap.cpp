/*
 * Builds the 20000-entry palette from two sets of ten linear ramps, and turns the loaded fields'
 * kind flags into the kind that paints the map and the kind the key follows. FillRamps drives
 * FillPalette through one shared RampState whose running colour carries from ramp to ramp, so the
 * ramps must be filled in ascending order. KeyLabels inverts MapIndexOfKind's formula for each
 * kind, so that each label sits at the strip line showing the colour the map gives its value.
 */
#include "ColourMap.h"

#include <cmath>
#include <cstdio>

namespace chart {

namespace {

struct RampEnd {
    float r, g, b;
};

// Ramp k fills entries 1000*(first+k) .. 1000*(first+k+1) - 1 towards ends[k]; the running colour
// is never reset between ramps, so each ramp starts where the one before stopped.
void FillRamps(Palette& palette, RampState& ramp, const RampEnd (&ends)[10], int first)
{
    for (int k = 0; k < 10; ++k) {
        ramp.endR = ends[k].r;
        ramp.endG = ends[k].g;
        ramp.endB = ends[k].b;
        FillPalette(palette, ramp, 1000 * (first + k + 1), 1000 * (first + k));
    }
}

// snprintf cuts off any text longer than 63 characters.
std::string Label(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string LabelInt(const char* format, int value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

} // namespace

// Entries outside the palette are not written, but the running colour still advances past them.
// The step comes from the start and end colours, not the running colour, so any drift in cur
// carries into later ramps. The return value is the first index not visited: end, or start when
// start >= end.
int FillPalette(Palette& palette, RampState& ramp, int end, int start)
{
    const float stepR = (ramp.endR - ramp.startR) / 1000;
    const float stepG = (ramp.endG - ramp.startG) / 1000;
    const float stepB = (ramp.endB - ramp.startB) / 1000;
    int i = start;
    for (; i < end; ++i) {
        if (i >= 0 && i < kPaletteSize) {
            palette.red[i] = PaletteByte(ramp.curR);
            palette.green[i] = PaletteByte(ramp.curG);
            palette.blue[i] = PaletteByte(ramp.curB);
        }
        ramp.curR += stepR;
        ramp.curG += stepG;
        ramp.curB += stepB;
    }
    ramp.startR = ramp.endR;
    ramp.startG = ramp.endG;
    ramp.startB = ramp.endB;
    return i;
}

void DrawPalette(Palette& palette)
{
    palette.red.fill(255);
    palette.green.fill(255);
    palette.blue.fill(255);

    static const RampEnd kFirst[10] = {{0, 0, 128},   {0, 0, 255},  {0, 255, 255}, {0, 255, 0},
                                       {255, 255, 0}, {255, 0, 0},  {100, 70, 0},  {255, 255, 255},
                                       {128, 0, 128}, {0, 255, 255}};
    static const RampEnd kSecond[10] = {
        {128, 255, 128}, {255, 255, 0}, {255, 128, 128}, {255, 0, 255},   {128, 0, 0},
        {64, 0, 0},      {0, 64, 0},    {64, 128, 64},   {128, 255, 255}, {255, 255, 255}};
    RampState ramp;
    FillRamps(palette, ramp, kFirst, 0);

    // The second set does not continue from the first set's final cyan: the start and running
    // colours are reset, so entry 10000 begins at (2, 157, 10).
    ramp.startR = ramp.curR = 2;
    ramp.startG = ramp.curG = 157;
    ramp.startB = ramp.curB = 10;
    FillRamps(palette, ramp, kSecond, 10);
}

ScalarKind MapKind(const ScalarFlags& f)
{
    if (f.hasTemperature)
        return ScalarKind::Temperature;
    if (f.hasPrecipWaves)
        return ScalarKind::PrecipWaves;
    if (f.hasCloud)
        return ScalarKind::Cloud;
    if (f.hasOtherScalar)
        return ScalarKind::Other;
    return ScalarKind::PressureOrHeight;
}

// Unlike MapKind, cloud and other outrank temperature here, and pressure needs its own flag, so
// with several flags set the key can follow a different kind than the map paints.
ScalarKind KeyKind(const ScalarFlags& f)
{
    if (f.hasCloud)
        return ScalarKind::Cloud;
    if (f.hasOtherScalar)
        return ScalarKind::Other;
    if (f.hasTemperature)
        return ScalarKind::Temperature;
    if (f.hasPrecipWaves)
        return ScalarKind::PrecipWaves;
    if (f.hasPressure)
        return ScalarKind::PressureOrHeight;
    return ScalarKind::None;
}

MapIndexResult MapIndex(const MapParams& params, double v, bool* heightFlag)
{
    // seen stays -1 unless the pressure/height branch decided, so a value that reveals neither
    // leaves *heightFlag as it was.
    int seen = -1;
    const MapIndexResult r = MapIndexOfKind(params, MapKind(params.flags), v, &seen);
    if (seen >= 0 && heightFlag)
        *heightFlag = seen == 1;
    return r;
}

std::vector<KeyLabel> KeyLabels(const ScalarFlags& flags, bool heightFlag, int valueMin,
                                int valueMax, double parameter)
{
    std::vector<KeyLabel> labels;
    const ScalarKind kind = KeyKind(flags);
    for (int i = 0; i < 40; ++i) {
        switch (kind) {
        case ScalarKind::Cloud:
            // The map gives cloud c% index 60c, the strip line y shows index 50y:
            // c% sits at y = 1.2c.
            if (10 * i <= 100)
                labels.push_back({55, 12 * i, LabelInt("%2i %%", 10 * i)});
            break;
        case ScalarKind::Other: {
            const float lo = static_cast<float>(valueMin);
            // Line 10i shows index 500i, which the map gives to lo + 500i / factor.
            const float range = OtherRange(valueMin, valueMax);
            const double value = lo + i * range / 20;
            const bool salinity = GribParameterOf(parameter).quantity == Quantity::Salinity;
            labels.push_back({55, 10 * i, Label(salinity ? "%-3.2f" : "%-3.2f m", value)});
            break;
        }
        case ScalarKind::Temperature: {
            // Strip line 10i shows index 500i, which the map gives to
            // 269 + 500i/280 kelvin; labelled to the nearest degree Celsius.
            const double celsius = 269 + 500.0 * i / 280 - 273.15;
            // E.g. i = 10: 269 + 17.86 - 273.15 = 13.7, labelled "14 C" at y 100.
            labels.push_back(
                {55, 10 * i, LabelInt("%2i C", static_cast<int>(std::lround(celsius)))});
            break;
        }
        case ScalarKind::PrecipWaves: {
            const double value = 500.0 * i / 800;
            const char* format = "%2.1f m";
            const Quantity quantity = GribParameterOf(parameter).quantity;
            if (quantity == Quantity::Precipitation)
                format = "%2.1f kg/m2";
            else if (quantity == Quantity::WavePeriod)
                format = "%2.1f s";
            labels.push_back({55, 10 * i, Label(format, value)});
            break;
        }
        case ScalarKind::PressureOrHeight:
            if (i == 0)
                break;
            if (heightFlag)
                labels.push_back(
                    {55, 10 * i - 10, LabelInt("%2i m", static_cast<int>(500 * i / 13.6) + 4900)});
            else
                labels.push_back(
                    {55, 10 * i - 10, LabelInt("%4i hp", (14000 - 500 * i) / 180 + 960)});
            break;
        default:
            break;
        }
    }
    return labels;
}

} // namespace chart
