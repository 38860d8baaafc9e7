// The weather fields of one document: every message of a known parameter is
// filed as a WaveData in the vector, scalar (bitmap) or rain (extra) list, with
// the kinds loaded and the value range of the scalar fields; and the queries
// the chart asks of them.
#pragma once

#include <functional>

#include <wx/string.h>

#include "GribFile.h"
#include "WaveData.h"

// Tells the user something about a load (text, caption). The program
// installs one that shows a message box; the default writes to standard error.
using GribNotice = std::function<void(const wxString& text, const wxString& caption)>;
void SetGribNotice(GribNotice notice);

class CWindComponent : public CGribFile
{
public:
    CWindComponent();
    ~CWindComponent() override;

    // Reads the rest of the opened file and files its fields. Returns 1 when
    // this load filed a vector or scalar record, else 0.
    int UnpackWaveData();

    // Index of the record holding the v component for vector record u (the
    // same kind, grid and time), u itself for a wave direction, or -1.
    int FindVSub(int u);
    // Speed in knots at a node; 15.0 for a wave-direction record; -1.0 when u
    // has no partner, the node is outside the field or a component is masked.
    double ComputeWindSpeed(int u, int row, int col);
    // Direction the flow comes from, degrees; the stored direction for a
    // wave-direction record; 0 for a calm node; -1.0 as above.
    double ComputeWindDirection(int u, int row, int col);
    // Field value at a position: the nearest node corrected along each axis;
    // 0.0 outside the grid.
    double Pressure(const WaveData& w, double lat, double lon);
    // As Pressure, for the vector components at the cursor.
    double UVFact(const WaveData& w, double lat, double lon);
    // As UVFact, truncated to an integer (the scatterometer's time offset);
    // 0 outside the grid and where the value is masked or out of range.
    int ScattsTime(const WaveData& w, double lat, double lon);
    // True when rain-flag record i says it rains at the node.
    bool ScattsIsRaining(int i, int row, int col);

    int valueMax = 0;
    int valueMin = 0;
    bool hasOtherScalar = false;
    bool hasCurrent = false;
    bool hasTemperature = false;
    bool hasPrecipWaves = false;
    bool acceptScalars = true;
    WaveData work;
    int vectorCount = 0;
    int bitmapCount = 0;
    int extraCount = 0;
    bool hasWind = false;
    bool hasPressure = false;
    bool hasCloud = false;
    bool hasWaveDirection = false;
    bool hasScatterometer = false;
    vectorData vectorRecords;
    bitmapData bitmapRecords;
    extraData extraRecords;

private:
    enum class Kind { None, Vector, Scalar, Rain };
    static Kind KindOf(int parameter);
    // Whether the current message can be placed on the chart; warns if not.
    bool IsFileable() const;
    void FillWork(bool trackRange);
};

// True for the parameters that hold a wave direction rather than a vector
// component.
bool IsWaveDirection(double parameter);

// The kind of a scalar field by its parameter: the flag that filing it sets
// (none for the scatterometer field and for parameters that are not scalar).
struct ScalarKindFlags
{
    bool hasPressure = false;
    bool hasTemperature = false;
    bool hasCloud = false;
    bool hasOtherScalar = false;
    bool hasPrecipWaves = false;
};
ScalarKindFlags ScalarKindFlagsOf(double parameter);
