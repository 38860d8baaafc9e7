// The GRIB parameters the program knows, as one table: how a message of each
// is filed, the flag filing it sets, the v partner of a u component, and
// what its values measure where the chart's texts tell them apart. Every
// question about a parameter number is a look-up here.
#pragma once

// The list a message of the parameter is filed in.
enum class FieldKind { None, Vector, Scalar, Rain };

// The kind flag of the field collection that filing the parameter sets.
enum class FieldFlag {
    None,          // a v component
    Wind,          // hasWind (and clears hasCurrent)
    Current,       // hasCurrent
    WaveDirection, // hasWaveDirection; the record holds a direction, not a component
    Pressure,      // hasPressure (pressure or height)
    Temperature,   // hasTemperature
    Cloud,         // hasCloud
    OtherScalar,   // hasOtherScalar
    PrecipWaves,   // hasPrecipWaves (precipitation, waves, the rain flag)
    Scatterometer, // hasScatterometer
};

// What the values measure, where the key and the cursor readout word or
// scale them differently from the rest of their kind.
enum class Quantity {
    Plain,            // as the kind says
    PressureInPascal, // shown in hPa
    MixedLayerDepth,
    Salinity,      // no unit
    Precipitation, // kg/m2
    WavePeriod,    // seconds
};

struct GribParameter {
    int number = 0;
    FieldKind kind = FieldKind::None;
    FieldFlag flag = FieldFlag::None;
    int partner = 0; // the v parameter of a u parameter, else 0
    Quantity quantity = Quantity::Plain;

    bool IsWaveDirection() const { return flag == FieldFlag::WaveDirection; }
    // The first component of a pair, or a wave direction: the records that
    // stand for a vector field (and get a label).
    bool LeadsVector() const { return partner != 0 || IsWaveDirection(); }
};

// The row of a parameter number; a number that is not in the table (or not
// a whole number) gets a row of kind None.
const GribParameter& GribParameterOf(double number);

// The kind flags of the scalar fields, as the field collection keeps them.
// hasPrecipWaves can be set beside another kind (a rain-flag record).
struct ScalarFlags {
    bool hasPressure = false;
    bool hasTemperature = false;
    bool hasCloud = false;
    bool hasOtherScalar = false;
    bool hasPrecipWaves = false;
};

// The flag that filing a scalar field of this parameter sets; none for the
// scatterometer field and for parameters that are not scalar.
ScalarFlags ScalarFlagsOf(double parameter);
