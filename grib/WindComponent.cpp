#include "WindComponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>

#include <sys/stat.h>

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
// The value of a masked grid point, and the magnitude from which a value
// counts as masked.
constexpr double kMasked = 1.0e30;
constexpr double kMaskedFrom = 1.0e29;

bool IsMasked(double v) { return !(std::fabs(v) < kMaskedFrom); }

// The v parameter that belongs to a u parameter, or 0.
int PartnerOf(int u)
{
    switch (u) {
    case 33: return 34;    // wind
    case 49: return 50;    // current
    case 190: return 191;  // second wind pair
    default: return 0;
    }
}

// Nearest node of a position with a first-order correction along each axis.
// A grid is global when its columns cover the whole circle; then the nodes
// wrap around in longitude. A neighbour outside the field gives no correction.
// raiseLowEdges brings edge longitudes below -180 up by 360.
bool FieldValueAt(const WaveData& w, double lat, double lon, bool raiseLowEdges, double* value)
{
    const int rows = w.RowCount(), cols = w.ColumnCount();
    if (rows == 0 || cols == 0 || !std::isfinite(lat) || !std::isfinite(lon))
        return false;

    if (lon > 180 || lon < -180)
        lon = std::remainder(lon, 360.0);  // into [-180, 180]
    double l1 = w.lo1, l2 = w.lo2;
    if (l1 > 180) l1 -= 360;
    if (l2 > 180) l2 -= 360;
    if (raiseLowEdges) {
        if (l1 < -180) l1 += 360;
        if (l2 < -180) l2 += 360;
    }

    const bool global = w.di > 0 && w.ni * w.di >= 360 - w.di / 2;
    const bool inLon = global || (l1 < lon && lon < l2) || (l1 > 0 && l2 < 0 && (lon > l1 || lon < l2));
    const bool inLat = (w.la1 >= lat && lat >= w.la2) || (w.la1 <= lat && lat <= w.la2);
    if (!inLon || !inLat)
        return false;

    double fx = lon - l1;
    if (fx < 0)
        fx += 360;
    fx = w.di > 0 ? fx / w.di : 0;
    double fy = w.dj > 0 ? std::fabs(lat - w.la1) / w.dj : 0;
    if (!(fx < 1e6) || !(fy < 1e6))
        return false;

    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    fx -= ix;
    fy -= iy;
    if (fx > 0.5) {
        fx -= 1;
        ++ix;
    }
    if (fy > 0.5) {
        fy -= 1;
        ++iy;
    }
    if (global)
        ix %= w.ni;
    // The last row and column of the 500 x 500 store are never a nearest node.
    if (ix >= kWaveDataSize - 1 || iy >= kWaveDataSize - 1 || ix >= cols || iy >= rows)
        return false;

    const double node = w.data[iy][ix];
    int nx = fx < 0 ? ix - 1 : ix + 1;
    if (global)
        nx = (nx + w.ni) % w.ni;
    const int ny = fy < 0 ? iy - 1 : iy + 1;
    const double colNeighbour = nx >= 0 && nx < cols ? w.data[iy][nx] : node;
    const double rowNeighbour = ny >= 0 && ny < rows ? w.data[ny][ix] : node;
    // A masked node, or a masked neighbour that takes part, makes the value
    // masked: a small share of 1.0e30 would otherwise pass for a real value.
    if (IsMasked(node) || (fx != 0 && IsMasked(colNeighbour)) || (fy != 0 && IsMasked(rowNeighbour))) {
        *value = kMasked;
        return true;
    }
    *value = node + (colNeighbour - node) * std::fabs(fx) + (rowNeighbour - node) * std::fabs(fy);
    return true;
}

}  // namespace

bool IsWaveDirection(double parameter)
{
    return parameter == 101 || parameter == 104 || parameter == 107 || parameter == 109;
}

ScalarKindFlags ScalarKindFlagsOf(double parameter)
{
    ScalarKindFlags kind;
    switch (static_cast<int>(parameter)) {
    case 2: case 7:
        kind.hasPressure = true;
        break;
    case 11: case 80:
        kind.hasTemperature = true;
        break;
    case 71:
        kind.hasCloud = true;
        break;
    case 8: case 67: case 88:
        kind.hasOtherScalar = true;
        break;
    case 61: case 63: case 100: case 102: case 103: case 105: case 106: case 108: case 110:
        kind.hasPrecipWaves = true;
        break;
    default:
        break;
    }
    return kind;
}

CWindComponent::CWindComponent() = default;

CWindComponent::~CWindComponent() = default;

CWindComponent::Kind CWindComponent::KindOf(int parameter)
{
    switch (parameter) {
    case 33: case 34: case 49: case 50: case 101: case 104: case 107: case 109: case 190: case 191:
        return Kind::Vector;
    case 2: case 7: case 8: case 11: case 61: case 63: case 67: case 71: case 80: case 88:
    case 100: case 102: case 103: case 105: case 106: case 108: case 110: case 171:
        return Kind::Scalar;
    case 140:
        return Kind::Rain;
    default:
        return Kind::None;
    }
}

bool CWindComponent::IsFileable()
{
    if (record.dataRepresentation != 0 && record.dataRepresentation != 4) {
        std::fprintf(stderr, "Warning: grid type %d is not a latitude/longitude grid; parameter %d skipped\n",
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
        std::fprintf(stderr, "Warning: invalid date %04d-%02d-%02d %04d; parameter %d skipped\n", record.year,
                     record.month, record.day, record.time, record.parameter);
        skipped.Skip(SkipReason::BadDate);
        return false;
    }
    return true;
}

void CWindComponent::FillWork(bool trackRange)
{
    const GRIBRecord& r = record;
    work.forecastHour = r.p1 != 0 ? r.p1 : r.p2;
    work.la1 = r.la1;
    work.lo1 = r.lo1;
    work.la2 = r.la2;
    work.lo2 = r.lo2;
    work.di = r.di;
    // Gaussian grids carry the number of parallels; the field keeps degrees.
    work.dj = r.dataRepresentation == 4 ? (r.ny > 1 ? std::fabs(r.la1 - r.la2) / (r.ny - 1) : 0.0) : r.dj;
    work.parameter = r.parameter;
    work.ni = r.nx;
    work.nj = r.ny;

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

    // The reader's grid holds ny rows of nx values; the record keeps the
    // first 500 of each.
    const int rows = std::min({r.ny, kWaveDataSize, static_cast<int>(r.grid.size())});
    const int cols = std::min(r.nx, kWaveDataSize);
    work.data.AssignRows(rows, cols, [&r](int row) { return r.grid[static_cast<size_t>(row)].data(); });
    if (!trackRange)
        return;
    // The extremes of this field's values within the limits, then the range:
    // the same as taking the values one by one into the integer range.
    double lowest = kRangeLimit, highest = -kRangeLimit;
    for (int row = 0; row < rows; ++row) {
        for (const double* v = work.data[row]; v != work.data[row] + cols; ++v) {
            if (*v > -kRangeLimit && *v < kRangeLimit) {
                lowest = std::min(lowest, *v);
                highest = std::max(highest, *v);
            }
        }
    }
    if (lowest < valueMin)
        valueMin = static_cast<int>(lowest);
    if (highest > valueMax)
        valueMax = static_cast<int>(highest);
}

int CWindComponent::UnpackWaveData()
{
    return UnpackWaveData(LoadProgress());
}

int CWindComponent::UnpackWaveData(const LoadProgress& progress)
{
    valueMax = -kRangeLimit;
    valueMin = kRangeLimit;
    lastStop = LoadStop::None;
    int filed = 0;  // vector and scalar records filed by this load
    const WaveData* last = nullptr;

    std::uint64_t fileSize = 0;
    struct stat info;
    if (progress && stream != nullptr && fstat(fileno(stream), &info) == 0 && info.st_size > 0)
        fileSize = static_cast<std::uint64_t>(info.st_size);

    try {
        while (stream != nullptr) {
            if (progress && !progress(static_cast<std::uint64_t>(std::max<long>(0, std::ftell(stream))), fileSize)) {
                lastStop = LoadStop::Cancelled;
                break;
            }
            if (unpackgrib(stream, record) != 0)
                break;
            if (vectorCount >= kMaxVectorRecords)
                break;  // the message just read is dropped and the load ends
            const Kind kind = KindOf(record.parameter);
            if (kind == Kind::None || (kind == Kind::Scalar && !acceptScalars) || !IsFileable())
                continue;
            if ((kind == Kind::Scalar && bitmapCount >= kMaxScalarRecords) ||
                (kind == Kind::Rain && extraCount >= kMaxRainRecords))
                continue;  // that list is full; other kinds may still come

            const int p = record.parameter;
            switch (kind) {
            case Kind::Vector:
                if (vectorCount == 0)
                    vectorRecords.Empty();
                if (p == 33 || p == 190) {
                    hasWind = true;
                    hasCurrent = false;
                } else if (p == 49) {
                    hasCurrent = true;
                } else if (IsWaveDirection(p)) {
                    hasWaveDirection = true;
                }
                FillWork(false);
                last = FileRecord(vectorRecords, work);
                ++vectorCount;
                ++filed;
                break;
            case Kind::Scalar: {
                if (bitmapCount == 0)
                    bitmapRecords.Empty();
                // The kind flags tell the kind of the last scalar field filed.
                const ScalarKindFlags kind = ScalarKindFlagsOf(p);
                hasPressure = kind.hasPressure;
                hasTemperature = kind.hasTemperature;
                hasCloud = kind.hasCloud;
                hasOtherScalar = kind.hasOtherScalar;
                hasPrecipWaves = kind.hasPrecipWaves;
                if (p == 171)
                    hasScatterometer = true;
                FillWork(true);
                if (valueMax == 0 && valueMin == 0) {
                    valueMin = -1;
                    valueMax = 1;
                }
                last = FileRecord(bitmapRecords, work);
                ++bitmapCount;
                ++filed;
                break;
            }
            case Kind::Rain:
                if (extraCount == 0)
                    extraRecords.Empty();
                hasPrecipWaves = true;
                FillWork(true);
                last = FileRecord(extraRecords, work);
                ++extraCount;
                break;
            case Kind::None:
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        // A record is added whole or not at all, so the lists and their
        // counts still agree; the caller decides what to keep.
        lastStop = LoadStop::OutOfMemory;
    }
    CleanUp(record);

    if (lastStop != LoadStop::None)
        return 0;
    if (last != nullptr && (last->ni > 498 || last->nj > 498))
        TellUser(MessageNotice("More than 500x500 grid points. Only the first 500x500 will be displayed"),
                 noticeSink);
    return filed > 0 ? 1 : 0;
}

int CWindComponent::FindVSub(int u)
{
    const int count = std::min<int>(vectorCount, static_cast<int>(vectorRecords.GetCount()));
    if (u < 0 || u >= count)
        return -1;
    const WaveData& rec = vectorRecords[u];
    if (IsWaveDirection(rec.parameter))
        return u;
    const int partner = PartnerOf(static_cast<int>(rec.parameter));
    if (partner == 0)
        return -1;
    for (int k = 0; k < count; ++k) {
        const WaveData& v = vectorRecords[k];
        if (v.parameter == partner && v.forecastHour == rec.forecastHour && v.validTime == rec.validTime
            && v.ni == rec.ni && v.nj == rec.nj && v.la1 == rec.la1 && v.lo1 == rec.lo1)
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
    if (IsMasked(U) || IsMasked(V))
        return -1.0;  // no wind known at a masked node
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
    if (IsMasked(U) || IsMasked(V))
        return -1.0;
    return FlowFromComponents(U, V).direction;
}

double CWindComponent::Pressure(const WaveData& w, double lat, double lon)
{
    double value;
    return FieldValueAt(w, lat, lon, true, &value) ? value : 0.0;
}

double CWindComponent::UVFact(const WaveData& w, double lat, double lon)
{
    // Vector components interpolate exactly as scalar fields do.
    return Pressure(w, lat, lon);
}

int CWindComponent::ScattsTime(const WaveData& w, double lat, double lon)
{
    double value;
    if (!FieldValueAt(w, lat, lon, false, &value) || !std::isfinite(value) || std::fabs(value) >= 2147483648.0)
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

FieldsCheckpoint::FieldsCheckpoint(CWindComponent& fields, bool replacing) : fields(fields), saved(FilingOf(fields))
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
    return {f.vectorCount,      f.bitmapCount,    f.extraCount,     f.valueMin,     f.valueMax,
            f.hasWind,          f.hasCurrent,     f.hasWaveDirection, f.hasPressure, f.hasTemperature,
            f.hasPrecipWaves,   f.hasCloud,       f.hasOtherScalar, f.hasScatterometer, f.acceptScalars};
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
