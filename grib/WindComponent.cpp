#include "WindComponent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include <sys/stat.h>

#include "FieldQuery.h"
#include "ValidTime.h"
#include "WindMath.h"

namespace {

// Moves every record of from to the end of to, in order. Room is made first,
// so no record is ever lost between the lists.
template <class List>
void MoveRecords(List& from, List& to)
{
    to.Alloc(to.GetCount() + from.GetCount());
    while (!from.IsEmpty())
        to.Add(from.Detach(0));
}

// Files a record at the end of a list, its values moved from work.
template <class List>
const WaveData* FileRecord(List& list, WaveData& work)
{
    auto record = std::make_unique<WaveData>(std::move(work));
    list.Add(record.get());
    return record.release();
}

// Drops the records of a list from index length on.
template <class List>
void DropRecordsFrom(List& list, size_t length)
{
    if (list.GetCount() > length)
        list.RemoveAt(length, list.GetCount() - length);
}

// Values outside (-kRangeLimit, kRangeLimit) never enter the value range.
constexpr int kRangeLimit = 20000;

// Folds the values of a row that lie within the limits into lowest and
// highest. Most rows lie wholly within the limits or wholly beyond them
// (pressure in pascals): the row's own extremes, found without a branch on
// each value, settle those; only a row that mixes the two is taken value by
// value. A NaN, wherever it stands, enters neither: std::min and std::max
// keep their first argument, the extreme so far, when the comparison with a
// NaN fails. A row of nothing but NaN changes nothing.
void FoldRowRange(const double* v, int count, double& lowest, double& highest)
{
    // Four extremes side by side, one for every fourth value, so that each
    // comparison need not wait for the one before.
    double lows[4] = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double highs[4] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    int i = 0;
    for (; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k) {
            lows[k] = std::min(lows[k], v[i + k]);
            highs[k] = std::max(highs[k], v[i + k]);
        }
    for (; i < count; ++i) {
        lows[0] = std::min(lows[0], v[i]);
        highs[0] = std::max(highs[0], v[i]);
    }
    const double least = std::min(std::min(lows[0], lows[1]), std::min(lows[2], lows[3]));
    const double most = std::max(std::max(highs[0], highs[1]), std::max(highs[2], highs[3]));
    if (least > -kRangeLimit && most < kRangeLimit) {
        lowest = std::min(lowest, least);
        highest = std::max(highest, most);
    } else if (least < kRangeLimit && most > -kRangeLimit) {
        for (int i = 0; i < count; ++i) {
            if (v[i] > -kRangeLimit && v[i] < kRangeLimit) {
                lowest = std::min(lowest, v[i]);
                highest = std::max(highest, v[i]);
            }
        }
    }
}

// Record counts of a collection by kind (None, Vector, Scalar, Rain).
using KindCounts = std::array<int, 4>;

// The most records of each kind a collection files.
constexpr KindCounts kMaxRecords = {0, kMaxVectorRecords, kMaxScalarRecords, kMaxRainRecords};

KindCounts FiledCounts(const CWindComponent& c)
{
    return {0, c.vectorCount, c.bitmapCount, c.extraCount};
}

// The values a record keeps of a message of nx x ny points.
std::size_t KeptValuesOf(int nx, int ny)
{
    return static_cast<std::size_t>(std::clamp(nx, 0, kWaveDataSize)) *
           static_cast<std::size_t>(std::clamp(ny, 0, kWaveDataSize));
}

// What a load does with the next message, of a kind and keeping values
// values, with the records filed so far and the values kept: the one rule of
// the load and of its look-ahead. A full vector list ends the load; a kind
// not taken, a message that cannot be placed on the chart (fileable() false;
// asked only for a kind taken) and a full list of its kind are skipped; a
// record that would take the values kept past their bound ends the load too.
enum class Filing { File, Skip, EndLoad, OverBudget };
template <class Fileable>
Filing FilingOf(FieldKind kind, const KindCounts& filed, bool acceptScalars, Fileable fileable,
                std::size_t kept, std::size_t values)
{
    if (filed[int(FieldKind::Vector)] >= kMaxVectorRecords)
        return Filing::EndLoad;
    if (kind == FieldKind::None || (kind == FieldKind::Scalar && !acceptScalars) || !fileable())
        return Filing::Skip;
    if (filed[int(kind)] >= kMaxRecords[int(kind)])
        return Filing::Skip;
    return kept + values > kMaxKeptValues ? Filing::OverBudget : Filing::File;
}

bool IsLatLonGrid(int dataRepresentation)
{
    return dataRepresentation == 0 || dataRepresentation == 4;
}

} // namespace

CWindComponent::CWindComponent() = default;

CWindComponent::~CWindComponent() = default;

bool CWindComponent::IsFileable()
{
    if (!IsLatLonGrid(record.dataRepresentation)) {
        std::fprintf(
            stderr,
            "Warning: grid type %d is not a latitude/longitude grid; parameter %d skipped\n",
            record.dataRepresentation, record.parameter);
        skipped.Skip(SkipReason::NotLatLon);
        return false;
    }
    if (record.nx <= 0 || record.ny <= 0)
        return false;
    GribTimeFields t;
    t.year = record.year;
    t.month = record.month;
    t.day = record.day;
    t.time = record.time;
    if (!IsValidReferenceTime(t)) {
        std::fprintf(stderr, "Warning: invalid date %04d-%02d-%02d %04d; parameter %d skipped\n",
                     record.year, record.month, record.day, record.time, record.parameter);
        skipped.Skip(SkipReason::BadDate);
        return false;
    }
    return true;
}

std::size_t CWindComponent::KeptValues() const
{
    std::size_t values = 0;
    auto add = [&values](const auto& list, int count) {
        for (int i = 0; i < std::min<int>(count, static_cast<int>(list.GetCount())); ++i)
            values += KeptValuesOf(list[i].ColumnCount(), list[i].RowCount());
    };
    add(vectorRecords, vectorCount);
    add(bitmapRecords, bitmapCount);
    add(extraRecords, extraCount);
    return values;
}

std::optional<std::size_t> CWindComponent::ValuesAhead(const LoadProgress& progress,
                                                       std::size_t keptBefore) const
{
    KindCounts filed = FiledCounts(*this); // as the load would count them, message by message
    std::size_t values = 0;
    bool ended = false;
    auto count = [&](const MessageGrid& m) {
        const FieldKind kind = GribParameterOf(m.parameter).kind;
        const auto fileable = [&m] {
            return IsLatLonGrid(m.dataRepresentation) && m.nx > 0 && m.ny > 0;
        };
        const std::size_t kept = KeptValuesOf(m.nx, m.ny);
        if (ended)
            return;
        switch (FilingOf(kind, filed, acceptScalars, fileable, keptBefore + values, kept)) {
        case Filing::File:
            ++filed[int(kind)];
            values += kept;
            break;
        case Filing::Skip:
            break;
        case Filing::EndLoad:
        case Filing::OverBudget:
            ended = true;
            break;
        }
    };
    if (!LookAhead(count, progress))
        return std::nullopt;
    return values;
}

void CWindComponent::FillWork(bool trackRange, const std::shared_ptr<ValueBlock>& block)
{
    const GRIBRecord& r = record;
    work.forecastHour = r.p1 != 0 ? r.p1 : r.p2;
    static_cast<FieldLayout&>(work) = r.Layout();
    work.parameter = r.parameter;

    GribTimeFields t;
    t.year = r.year;
    t.month = r.month;
    t.day = r.day;
    t.time = r.time;
    t.timeUnit = r.timeUnit;
    t.p1 = r.p1;
    t.p2 = r.p2;
    t.timeRange = r.timeRange;
    work.validTime = GribValidTime(t);

    // The record keeps the first 500 rows and columns of the message,
    // decoded straight into its values; the rest is not decoded.
    const int rows = std::min(r.ny, kWaveDataSize);
    const int cols = std::min(r.nx, kWaveDataSize);
    work.data.Write(
        rows, cols,
        [this, rows, cols](double* const* rowStarts) {
            DecodeValues(record, rows, cols, rowStarts);
        },
        block);
    if (!trackRange)
        return;
    // The extremes of this field's values within the limits, then the range:
    // the same as taking the values one by one into the integer range.
    double lowest = kRangeLimit, highest = -kRangeLimit;
    for (int row = 0; row < rows; ++row)
        FoldRowRange(work.data[row], cols, lowest, highest);
    if (lowest < valueMin)
        valueMin = static_cast<int>(lowest);
    if (highest > valueMax)
        valueMax = static_cast<int>(highest);
}

int CWindComponent::UnpackWaveData() { return UnpackWaveData(LoadProgress()); }

int CWindComponent::UnpackWaveData(const LoadProgress& progress)
{
    valueMax = -kRangeLimit;
    valueMin = kRangeLimit;
    lastStop = LoadStop::None;
    int filed = 0;   // vector and scalar records filed by this load
    int records = 0; // records of every kind filed by this load
    bool overBudget = false;
    const WaveData* last = nullptr;

    std::uint64_t fileSize = 0;
    struct stat info;
    if (progress && stream != nullptr && fstat(fileno(stream), &info) == 0 && info.st_size > 0)
        fileSize = static_cast<std::uint64_t>(info.st_size);

    std::shared_ptr<ValueBlock> block;
    try {
        // The values of the whole load in one block (see ValueBlock).
        std::size_t kept = KeptValues();
        const std::optional<std::size_t> values = ValuesAhead(progress, kept);
        if (values) {
            block = std::make_shared<ValueBlock>(*values);
            // Not even the room for the values, let alone the values: the
            // load cannot be kept, so it ends before it starts.
            if (*values > 0 && block->Capacity() == 0)
                throw std::bad_alloc();
        } else {
            lastStop = LoadStop::Cancelled;
        }
        while (block && stream != nullptr) {
            if (progress &&
                !progress(static_cast<std::uint64_t>(std::max<long>(0, std::ftell(stream))),
                          fileSize)) {
                lastStop = LoadStop::Cancelled;
                break;
            }
            const int read = ReadMessage(stream, record, progress, MessageOctets::SectionsFirst);
            if (read == kStopped)
                lastStop = LoadStop::Cancelled;
            if (read != 0)
                break;
            const GribParameter& parameter = GribParameterOf(record.parameter);
            const FieldKind kind = parameter.kind;
            const std::size_t messageValues = KeptValuesOf(record.nx, record.ny);
            const Filing filing = FilingOf(
                kind, FiledCounts(*this), acceptScalars, [this] { return IsFileable(); }, kept,
                messageValues);
            if (filing == Filing::OverBudget)
                overBudget = true;
            if (filing == Filing::EndLoad || filing == Filing::OverBudget)
                break; // the message just read is dropped
            if (filing == Filing::Skip)
                continue; // a full list leaves room for other kinds
            kept += messageValues;
            ++records;

            switch (kind) {
            case FieldKind::Vector:
                if (vectorCount == 0)
                    vectorRecords.Empty();
                if (parameter.flag == FieldFlag::Wind) {
                    hasWind = true;
                    hasCurrent = false;
                } else if (parameter.flag == FieldFlag::Current) {
                    hasCurrent = true;
                } else if (parameter.flag == FieldFlag::WaveDirection) {
                    hasWaveDirection = true;
                }
                FillWork(false, block);
                last = FileRecord(vectorRecords, work);
                ++vectorCount;
                ++filed;
                break;
            case FieldKind::Scalar: {
                if (bitmapCount == 0)
                    bitmapRecords.Empty();
                // The kind flags tell the kind of the last scalar field filed.
                const ScalarFlags flags = ScalarFlagsOf(parameter.number);
                hasPressure = flags.hasPressure;
                hasTemperature = flags.hasTemperature;
                hasCloud = flags.hasCloud;
                hasOtherScalar = flags.hasOtherScalar;
                hasPrecipWaves = flags.hasPrecipWaves;
                if (parameter.flag == FieldFlag::Scatterometer)
                    hasScatterometer = true;
                FillWork(true, block);
                if (valueMax == 0 && valueMin == 0) {
                    valueMin = -1;
                    valueMax = 1;
                }
                last = FileRecord(bitmapRecords, work);
                ++bitmapCount;
                ++filed;
                break;
            }
            case FieldKind::Rain:
                if (extraCount == 0)
                    extraRecords.Empty();
                hasPrecipWaves = true;
                FillWork(true, block);
                last = FileRecord(extraRecords, work);
                ++extraCount;
                break;
            case FieldKind::None:
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // A record is added whole or not at all, so the lists and their
        // counts still agree; the caller decides what to keep.
        lastStop = LoadStop::OutOfMemory;
    }
    // What the headers promised and the load did not file is not kept.
    if (block)
        block->GiveBackRest();
    block.reset();
    CleanUp(record);
    WarnSkippedSummary();

    if (lastStop != LoadStop::None)
        return 0;
    if (overBudget)
        TellUser(MessageNotice(wxString::Format(
                     "This file holds more grid values than the program keeps at once (%d "
                     "million): only its first %d fields were loaded.",
                     static_cast<int>(kMaxKeptValues / 1000000), records)),
                 noticeSink);
    if (last != nullptr && (last->ni > 498 || last->nj > 498))
        TellUser(MessageNotice(
                     "More than 500x500 grid points. Only the first 500x500 will be displayed"),
                 noticeSink);
    return filed > 0 ? 1 : 0;
}

int CWindComponent::FindVSub(int u)
{
    const int count = std::min<int>(vectorCount, static_cast<int>(vectorRecords.GetCount()));
    if (u < 0 || u >= count)
        return -1;
    const WaveData& rec = vectorRecords[u];
    const GribParameter& parameter = GribParameterOf(rec.parameter);
    if (parameter.IsWaveDirection())
        return u;
    const int partner = parameter.partner;
    if (partner == 0)
        return -1;
    // One meridian however it is written (170 or -190, 350 or -10).
    const auto sameMeridian = [](double a, double b) {
        return std::fabs(std::remainder(a - b, 360.0)) < 1e-6;
    };
    for (int k = 0; k < count; ++k) {
        const WaveData& v = vectorRecords[k];
        if (v.parameter == partner && v.forecastHour == rec.forecastHour &&
            v.validTime == rec.validTime && v.ni == rec.ni && v.nj == rec.nj && v.la1 == rec.la1 &&
            sameMeridian(v.lo1, rec.lo1))
            return k;
    }
    return -1;
}

double CWindComponent::ComputeWindSpeed(int u, int row, int col)
{
    const int v = FindVSub(u);
    if (v < 0 || !vectorRecords[u].HasCell(row, col))
        return -1.0;
    if (IsWaveDirection(vectorRecords[u].parameter))
        return 15.0;
    const double U = vectorRecords[u].data[row][col], V = vectorRecords[v].data[row][col];
    if (IsMaskedValue(U) || IsMaskedValue(V))
        return -1.0; // no wind known at a masked node
    return FlowFromComponents(U, V).speed;
}

double CWindComponent::ComputeWindDirection(int u, int row, int col)
{
    const int v = FindVSub(u);
    if (v < 0 || !vectorRecords[u].HasCell(row, col))
        return -1.0;
    if (IsWaveDirection(vectorRecords[u].parameter))
        return vectorRecords[u].data[row][col];
    const double U = vectorRecords[u].data[row][col], V = vectorRecords[v].data[row][col];
    if (IsMaskedValue(U) || IsMaskedValue(V))
        return -1.0;
    return FlowFromComponents(U, V).direction;
}

double CWindComponent::Pressure(const WaveData& w, double lat, double lon)
{
    double value;
    return FieldQuery(w).ValueAt(lat, lon, &value) ? value : 0.0;
}

double CWindComponent::UVFact(const WaveData& w, double lat, double lon)
{
    // Vector components interpolate exactly as scalar fields do.
    return Pressure(w, lat, lon);
}

int CWindComponent::ScattsTime(const WaveData& w, double lat, double lon)
{
    double value;
    if (!FieldQuery(w, FieldQuery::Edges::AsGiven).ValueAt(lat, lon, &value) ||
        !std::isfinite(value) || std::fabs(value) >= 2147483648.0)
        return 0;
    return static_cast<int>(value);
}

bool CWindComponent::ScattsIsRaining(int i, int row, int col)
{
    const int count = std::min<int>(extraCount, static_cast<int>(extraRecords.GetCount()));
    if (i < 0 || i >= count || !extraRecords[i].HasCell(row, col))
        return false;
    const double v = extraRecords[i].data[row][col];
    return v > 0.9 && v < 1.1;
}

void CWindComponent::TellSkippedMessages(const wxString& fileName)
{
    const wxString summary = skipped.Summary(fileName);
    if (!summary.empty())
        TellUser(StatusNotice(summary), noticeSink);
}

FieldsCheckpoint::FieldsCheckpoint(CWindComponent& fields, bool replacing)
    : fields(fields), saved(FilingOf(fields))
{
    if (replacing) {
        MoveRecords(fields.vectorRecords, vectorsAside);
        MoveRecords(fields.bitmapRecords, bitmapsAside);
        MoveRecords(fields.extraRecords, extrasAside);
        Filing cleared = Filing();
        cleared.acceptScalars = true;
        SetFiling(fields, cleared);
    }
    vectorLength = fields.vectorRecords.GetCount();
    bitmapLength = fields.bitmapRecords.GetCount();
    extraLength = fields.extraRecords.GetCount();
}

void FieldsCheckpoint::Undo()
{
    DropRecordsFrom(fields.vectorRecords, vectorLength);
    DropRecordsFrom(fields.bitmapRecords, bitmapLength);
    DropRecordsFrom(fields.extraRecords, extraLength);
    MoveRecords(vectorsAside, fields.vectorRecords);
    MoveRecords(bitmapsAside, fields.bitmapRecords);
    MoveRecords(extrasAside, fields.extraRecords);
    SetFiling(fields, saved);
}

FieldsCheckpoint::Filing FieldsCheckpoint::FilingOf(const CWindComponent& f)
{
    return {f.vectorCount,    f.bitmapCount,      f.extraCount,     f.valueMin,
            f.valueMax,       f.hasWind,          f.hasCurrent,     f.hasWaveDirection,
            f.hasPressure,    f.hasTemperature,   f.hasPrecipWaves, f.hasCloud,
            f.hasOtherScalar, f.hasScatterometer, f.acceptScalars};
}

void FieldsCheckpoint::SetFiling(CWindComponent& f, const Filing& s)
{
    f.vectorCount = s.vectorCount;
    f.bitmapCount = s.bitmapCount;
    f.extraCount = s.extraCount;
    f.valueMin = s.valueMin;
    f.valueMax = s.valueMax;
    f.hasWind = s.hasWind;
    f.hasCurrent = s.hasCurrent;
    f.hasWaveDirection = s.hasWaveDirection;
    f.hasPressure = s.hasPressure;
    f.hasTemperature = s.hasTemperature;
    f.hasPrecipWaves = s.hasPrecipWaves;
    f.hasCloud = s.hasCloud;
    f.hasOtherScalar = s.hasOtherScalar;
    f.hasScatterometer = s.hasScatterometer;
    f.acceptScalars = s.acceptScalars;
}
