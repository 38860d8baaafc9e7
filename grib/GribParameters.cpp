#include "GribParameters.h"

#include <array>
#include <cstddef>

namespace {

using K = FieldKind;
using F = FieldFlag;
using Q = Quantity;

// Numbers of the WMO GRIB1 parameter table (version 2) where it defines
// them; 171, 190 and 191 are centre-defined. Messages of any other
// parameter are read and dropped.
const GribParameter kParameters[] = {
    // number, list, flag, v partner, quantity
    {33, K::Vector, F::Wind, 34},                        // u-component of wind
    {34, K::Vector, F::None},                            // v-component of wind
    {190, K::Vector, F::Wind, 191},                      // u of a second wind pair
    {191, K::Vector, F::None},                           // v of that pair
    {49, K::Vector, F::Current, 50},                     // u-component of current
    {50, K::Vector, F::None},                            // v-component of current
    {101, K::Vector, F::WaveDirection},                  // direction of wind waves
    {104, K::Vector, F::WaveDirection},                  // direction of swell waves
    {107, K::Vector, F::WaveDirection},                  // primary wave direction
    {109, K::Vector, F::WaveDirection},                  // secondary wave direction
    {2, K::Scalar, F::Pressure, 0, Q::PressureInPascal}, // pressure reduced to mean sea level
    {7, K::Scalar, F::Pressure},                         // geopotential height
    {11, K::Scalar, F::Temperature},                     // temperature
    {80, K::Scalar, F::Temperature},                     // water temperature
    {71, K::Scalar, F::Cloud},                           // total cloud cover
    {8, K::Scalar, F::OtherScalar, 0,
     Q::MixedLayerDepth},            // geometric height, read out as a mixed layer
    {67, K::Scalar, F::OtherScalar}, // mixed layer depth
    {88, K::Scalar, F::OtherScalar, 0, Q::Salinity},
    {61, K::Scalar, F::PrecipWaves, 0, Q::Precipitation}, // total precipitation
    {63, K::Scalar, F::PrecipWaves, 0, Q::Precipitation}, // convective precipitation
    {100, K::Scalar, F::PrecipWaves}, // significant height of combined wind waves and swell
    {102, K::Scalar, F::PrecipWaves}, // significant height of wind waves
    {103, K::Scalar, F::PrecipWaves, 0, Q::WavePeriod}, // mean period of wind waves
    {105, K::Scalar, F::PrecipWaves},                   // significant height of swell waves
    {106, K::Scalar, F::PrecipWaves, 0, Q::WavePeriod}, // mean period of swell waves
    {108, K::Scalar, F::PrecipWaves, 0, Q::WavePeriod}, // primary wave mean period
    {110, K::Scalar, F::PrecipWaves, 0, Q::WavePeriod}, // secondary wave mean period
    {171, K::Scalar, F::Scatterometer},                 // scatterometer field
    {140, K::Rain, F::PrecipWaves},                     // rain flag (1 = raining)
};

// The rows by number: a parameter is one octet of the message.
using ParameterIndex = std::array<GribParameter, 256>;

ParameterIndex MakeIndex()
{
    ParameterIndex index;
    for (int n = 0; n < static_cast<int>(index.size()); ++n)
        index[static_cast<std::size_t>(n)].number = n;
    for (const GribParameter& row : kParameters)
        index[static_cast<std::size_t>(row.number)] = row;
    return index;
}

} // namespace

const GribParameter& GribParameterOf(double number)
{
    static const ParameterIndex index = MakeIndex();
    static const GribParameter unknown;
    if (!(number >= 0 && number < static_cast<double>(index.size())))
        return unknown;
    const int whole = static_cast<int>(number);
    return whole == number ? index[static_cast<std::size_t>(whole)] : unknown;
}

ScalarFlags ScalarFlagsOf(double parameter)
{
    const GribParameter& p = GribParameterOf(parameter);
    ScalarFlags flags;
    if (p.kind != FieldKind::Scalar)
        return flags;
    flags.hasPressure = p.flag == FieldFlag::Pressure;
    flags.hasTemperature = p.flag == FieldFlag::Temperature;
    flags.hasCloud = p.flag == FieldFlag::Cloud;
    flags.hasOtherScalar = p.flag == FieldFlag::OtherScalar;
    flags.hasPrecipWaves = p.flag == FieldFlag::PrecipWaves;
    return flags;
}
