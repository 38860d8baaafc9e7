// The weather fields of one document: every message of a known parameter is
// filed as a WaveData in the vector, scalar (bitmap) or rain (extra) list, with
// the kinds loaded and the value range of the scalar fields; and the queries
// the chart asks of them.
#pragma once

#include <optional>

#include <wx/string.h>

#include "GribFile.h"
#include "GribParameters.h"
#include "LoadProgress.h"
#include "NoticeSink.h"
#include "WaveData.h"

// The most records one collection files: vector records, and scalar and
// rain-flag records each (the record box can show no more of them).
constexpr int kMaxVectorRecords = 100;
constexpr int kMaxScalarRecords = 300;
constexpr int kMaxRainRecords = 300;
// The most values one collection keeps, over all its lists: 384 MiB. Full
// lists of full-sized fields (100, 300 and 300 records of 500 x 500 points)
// would take 1.4 GB; a load stops filing before it passes this, and says so.
constexpr std::size_t kMaxKeptValues = std::size_t(48) << 20;

// How the last load of a collection ended when it did not read to the end.
enum class LoadStop { None, Cancelled, OutOfMemory };

class CWindComponent : public CGribFile {
public:
    CWindComponent();
    ~CWindComponent() override;

    // Reads the rest of the opened file and files its fields. Returns 1 when
    // this load filed a vector or scalar record and read to the end, else 0.
    // A full list files no more records of its kind; the vector stop ends
    // the load, and so does a record that would take the values kept past
    // kMaxKeptValues (the user is told once). progress, when given, is
    // asked before each message and, while the load searches through
    // octets, every few megabytes and at least every tenth of a second,
    // also while it looks ahead at the file; a false answer ends the load
    // with lastStop Cancelled. Memory running out ends it with OutOfMemory.
    // Either way what was filed so far stays filed. One line on standard
    // error sums up the messages skipped.
    int UnpackWaveData();
    int UnpackWaveData(const LoadProgress& progress);

    // Index of the record holding the v component for vector record u (the
    // same kind, grid and time), u itself for a wave direction, or -1.
    int FindVSub(int u);
    // Speed in knots at a node; 15.0 for a wave-direction record; -1.0 when u
    // has no partner, the node is outside the field or a component is masked.
    double ComputeWindSpeed(int u, int row, int col);
    // Direction the flow comes from, degrees; the stored direction for a
    // wave-direction record; 0 for a calm node; -1.0 as above.
    double ComputeWindDirection(int u, int row, int col);
    // Field value at a position: the nearest node corrected along each axis
    // (FieldQuery); 0.0 outside the grid.
    double Pressure(const WaveData& w, double lat, double lon);
    // As Pressure, for the vector components at the cursor.
    double UVFact(const WaveData& w, double lat, double lon);
    // As UVFact, truncated to an integer (the scatterometer's time offset);
    // 0 outside the grid and where the value is masked or out of range.
    int ScattsTime(const WaveData& w, double lat, double lon);
    // True when rain-flag record i says it rains at the node.
    bool ScattsIsRaining(int i, int row, int col);

    // Tells the user, in a status line, how many messages of the file read
    // last were skipped and why, naming it fileName; says nothing when none
    // was skipped.
    void TellSkippedMessages(const wxString& fileName);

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
    LoadStop lastStop = LoadStop::None;
    // When set, what a load has to tell the user goes here in place of the
    // program's sink (a document shows it on its own window).
    NoticeSink* noticeSink = nullptr;

private:
    // Whether the current message can be placed on the chart; warns and
    // counts it as skipped if not.
    bool IsFileable();
    // The values the rest of the file brings, as the headers of its
    // messages tell: what the load will file at most, so that one block can
    // hold it all. Empty when progress said to stop.
    std::optional<std::size_t> ValuesAhead(const LoadProgress& progress,
                                           std::size_t keptBefore) const;
    // The values the collection keeps in the records its counts cover.
    std::size_t KeptValues() const;
    void FillWork(bool trackRange, const std::shared_ptr<ValueBlock>& block);
};

// What a load may change in a collection, kept so that a load that is
// cancelled or runs out of memory can be undone and leave the earlier file.
class FieldsCheckpoint {
public:
    // replacing: the load is to replace the records. They are moved aside
    // (not copied) and the collection is cleared for the load: no records,
    // counts and kind flags cleared, scalars accepted.
    FieldsCheckpoint(CWindComponent& fields, bool replacing);
    FieldsCheckpoint(const FieldsCheckpoint&) = delete;
    FieldsCheckpoint& operator=(const FieldsCheckpoint&) = delete;

    // Puts the collection back as it was when the checkpoint was made: the
    // records filed since are dropped, those moved aside come back.
    void Undo();

private:
    struct Filing {
        int vectorCount, bitmapCount, extraCount, valueMin, valueMax;
        bool hasWind, hasCurrent, hasWaveDirection, hasPressure, hasTemperature, hasPrecipWaves,
            hasCloud, hasOtherScalar, hasScatterometer, acceptScalars;
    };
    static Filing FilingOf(const CWindComponent& fields);
    static void SetFiling(CWindComponent& fields, const Filing& filing);

    CWindComponent& fields;
    Filing saved;
    vectorData vectorsAside;
    bitmapData bitmapsAside;
    extraData extrasAside;
    size_t vectorLength, bitmapLength, extraLength; // of the lists the load adds to
};

// True for the parameters that hold a wave direction rather than a vector
// component.
inline bool IsWaveDirection(double parameter)
{
    return GribParameterOf(parameter).IsWaveDirection();
}
