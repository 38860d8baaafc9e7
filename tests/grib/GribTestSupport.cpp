/*
 * Decodes GRIB files or octets in memory message by message with CGribFile, and checks decoded
 * records against the independent decoder's inventory rows and value listings using gtest
 * assertions. decodeFile and decodeBytes each open a stream and pass it to decodeStream.
 * decodeStream calls unpackgrib until it returns nonzero, copying each record and capturing what
 * the reader writes to standard error. expectHeader compares header fields key by key, then the
 * grid's missing count and its min, max and average. expectValues matches each listed point to a
 * grid cell, either in row order or by its latitude and longitude.
 */
#include "GribTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gribtest {

namespace {

// The loop stops at the first nonzero result or after 100000 records. A null stream returns at
// once with opened false.
Decoding decodeStream(FILE* fp, CGribFile& reader)
{
    Decoding d;
    d.opened = fp != nullptr;
    if (!fp)
        return d;
    // Capture starts before the first read, so everything the reader prints during the loop ends
    // up in errors.
    testing::internal::CaptureStderr();
    for (int guard = 0; guard < 100000; ++guard) {
        int r = reader.unpackgrib(fp, reader.record);
        if (r != 0) {
            d.last = r;
            break;
        }
        d.records.push_back(reader.record);
        // Clearing the copy's buffer pointer leaves reader.record as the only holder of it. The
        // next unpackgrib call reuses that record, and CleanUp receives it at the end.
        d.records.back().buffer = nullptr;
    }
    d.errors = testing::internal::GetCapturedStderr();
    d.skipped = reader.skipped;
    // CleanUp runs once, after the loop, on the reader's own record and never on the copies.
    reader.CleanUp(reader.record);
    return d;
}

bool near(double a, double b, double relative, double absolute)
{
    // Relative and absolute tolerance combined: a=100 and b=100.0000001 with relative 1e-9 allow
    // about 1e-7 plus the absolute part, so they pass.
    return std::fabs(a - b) <= relative * std::max(std::fabs(a), std::fabs(b)) + absolute;
}

// Converts degrees to the integer millidegrees that the dump keys are compared with; for example,
// 45.1234 becomes 45123.
long millis(double degrees) { return std::lround(degrees * 1000.0); }

} // namespace

// Only these five names have numbers; any other name gives -1, which then fails against
// dataRepresentation in expectHeader.
int gridTypeNumber(const std::string& name)
{
    if (name == "regular_ll")
        return 0;
    if (name == "lambert")
        return 3;
    if (name == "regular_gg")
        return 4;
    if (name == "polar_stereographic")
        return 5;
    if (name == "rotated_ll")
        return 10;
    return -1;
}

// A file that fails to open gives a default Decoding with opened false. CloseFile comes after
// decoding because decodeStream reads reader.stream directly.
Decoding decodeFile(const std::string& path)
{
    CGribFile reader;
    if (!reader.OpenFile(wxString::FromUTF8(path.c_str())))
        return Decoding();
    Decoding d = decodeStream(reader.stream, reader);
    reader.CloseFile();
    return d;
}

Decoding decodeBytes(const std::string& octets)
{
    CGribFile reader;
    // Empty input is decoded from a temporary file instead of fmemopen, so decodeStream still
    // receives an open stream.
    if (octets.empty()) {
        FILE* fp = std::tmpfile();
        Decoding d = decodeStream(fp, reader);
        if (fp)
            std::fclose(fp);
        return d;
    }
    // fmemopen reads straight from the string's storage, so octets must outlive fp, which is
    // closed before returning.
    FILE* fp = fmemopen(const_cast<char*>(octets.data()), octets.size(), "rb");
    Decoding d = decodeStream(fp, reader);
    if (fp)
        std::fclose(fp);
    return d;
}

bool positionsTrusted(const std::map<std::string, std::string>& row)
{
    double dj = 0;
    // False only when the row has a numeric jDirectionIncrement above 32767 that is not 65535. For
    // example, 33268 gives false, while 500, 65535 or an absent key gives true.
    return !(oracle::number(row, "jDirectionIncrement", dj) && dj > 32767 && dj != 65535);
}

void expectValues(const CGribFile::GRIBRecord& rec, const std::vector<oracle::Point>& points,
                  bool byPosition, const std::string& what)
{
    SCOPED_TRACE(what);
    const long nx = rec.nx, ny = rec.ny;
    // Both sizes are asserted first so that the row index into rec.grid below stays in range.
    ASSERT_EQ(long(points.size()), nx * ny);
    ASSERT_EQ(long(rec.grid.size()), ny);
    // The step is signed: la1 60, la2 50 and ny 11 give -1, so latitude 55 maps to row (55-60)/-1
    // = 5. A single row uses 1 so there is no division by zero.
    const double rowStep = ny > 1 ? (rec.la2 - rec.la1) / double(ny - 1) : 1.0;
    // Tolerance: relative, plus a little of the field's magnitude for values
    // that cancel to nearly zero (the decoders round differently there).
    double magnitude = 0;
    for (const oracle::Point& p : points)
        if (!p.missing)
            magnitude = std::max(magnitude, std::fabs(p.value));
    int failures = 0;
    // Stops after five failures so that a wrong grid does not flood the output.
    for (std::size_t k = 0; k < points.size() && failures < 5; ++k) {
        const oracle::Point& p = points[k];
        long r = long(k) / nx, c = long(k) % nx;
        if (byPosition) {
            r = std::lround((p.lat - rec.la1) / rowStep);
            // Adding 720 keeps the easting non-negative before fmod; for example, lo1 350 and lon
            // 10 give (10-350+720) mod 360 = 20.
            double east = std::fmod(p.lon - rec.lo1 + 720.0, 360.0);
            c = rec.di > 0 ? std::lround(east / rec.di) : 0;
            // A column at or past nx is treated as wrapped: di 1, nx 360 and easting 359.6 round
            // to 360, which becomes column 0.
            if (c >= nx && rec.di > 0)
                c -= std::lround(360.0 / rec.di);
        }
        if (r < 0 || r >= ny || c < 0 || c >= nx) {
            ADD_FAILURE() << "point " << k << " at " << p.lat << "," << p.lon
                          << " lies outside the grid";
            ++failures;
            continue;
        }
        const double got = rec.grid[std::size_t(r)][std::size_t(c)];
        if (p.missing) {
            // Masked points must decode to 1.0e30, the same value the statistics in expectHeader
            // count as missing.
            if (got != 1.0e30) {
                ADD_FAILURE() << "point " << k << " [" << r << "][" << c
                              << "] should be masked, is " << got;
                ++failures;
            }
        } else if (!near(got, p.value, 1e-9, 1e-13 * magnitude)) {
            ADD_FAILURE() << "point " << k << " [" << r << "][" << c << "] = " << got
                          << ", expected " << p.value;
            ++failures;
        }
    }
}

void expectHeader(const CGribFile::GRIBRecord& rec, const std::map<std::string, std::string>& row,
                  const std::string& what)
{
    SCOPED_TRACE(what);
    double v = 0;
    // Dumps differ in their keys; a key the dump lacks is not compared.
    auto expectInt = [&](const char* key, long got) {
        if (oracle::number(row, key, v)) {
            EXPECT_EQ(got, std::lround(v)) << key;
        }
    };
    expectInt("totalLength", rec.totalLength);
    expectInt("edition", rec.edition);
    expectInt("table2Version", rec.tableVersion);
    expectInt("indicatorOfParameter", rec.parameter);
    expectInt("indicatorOfTypeOfLevel", rec.levelType);
    // The level is compared only when level2 is 0.
    if (rec.level2 == 0)
        expectInt("level", rec.level1);
    // dataDate is compared as yyyymmdd; for example, 2024, 1, 15 gives 20240115.
    expectInt("dataDate", rec.year * 10000L + rec.month * 100 + rec.day);
    expectInt("dataTime", rec.time);
    // With time range 10, P1 spans octets 19-20; both decoders keep the
    // two octets apart.
    expectInt("P1", rec.p1);
    expectInt("P2", rec.p2);
    expectInt("timeRangeIndicator", rec.timeRange);
    expectInt("unitOfTimeRange", rec.timeUnit);
    auto type = row.find("gridType");
    ASSERT_NE(type, row.end());
    EXPECT_EQ(rec.dataRepresentation, gridTypeNumber(type->second)) << type->second;
    expectInt("Ni", rec.nx);
    expectInt("Nj", rec.ny);
    double scan = 0;
    oracle::number(row, "scanningMode", scan);
    // Bit 0x80 of the dump's mode marks columns east to west. The reader must keep only bit 0x40,
    // so dump 0xC0 expects scanMode 0x40.
    const bool eastToWest = (long(scan) & 0x80) != 0;
    EXPECT_EQ(rec.scanMode, long(scan) & 0x40) << "scanning mode after normalising";
    expectInt("latitudeOfFirstGridPoint", millis(rec.la1));
    // Columns stored east to west are mirrored, so the corners swap.
    expectInt(eastToWest ? "longitudeOfLastGridPoint" : "longitudeOfFirstGridPoint",
              millis(rec.lo1));
    // The second corner and the increments are checked only for grid types 0 and 4.
    if (rec.dataRepresentation == 0 || rec.dataRepresentation == 4) {
        expectInt("latitudeOfLastGridPoint", millis(rec.la2));
        expectInt(eastToWest ? "longitudeOfFirstGridPoint" : "longitudeOfLastGridPoint",
                  millis(rec.lo2));
        double given = 1, di = 0, dj = 0;
        oracle::number(row, "ijDirectionIncrementGiven", given);
        if (given != 0 && oracle::number(row, "iDirectionIncrement", di) && di != 65535) {
            // Only the low 15 bits are compared, so a dump value of 33268 expects 500
            // millidegrees.
            EXPECT_EQ(millis(rec.di), long(di) & 0x7FFF) << "iDirectionIncrement";
        }
        if (rec.dataRepresentation == 0 && given != 0 &&
            oracle::number(row, "jDirectionIncrement", dj) && dj != 65535) {
            EXPECT_EQ(millis(rec.dj), long(dj) & 0x7FFF) << "jDirectionIncrement (magnitude)";
        }
        // The increments agree with the corners.
        if (rec.dataRepresentation == 0 && rec.ny > 1) {
            // For example, dj 0.5 with ny 47 must span 23 degrees between la1 and la2, within
            // 0.047.
            EXPECT_NEAR(rec.dj * (rec.ny - 1), std::fabs(rec.la1 - rec.la2), 1e-3 * rec.ny);
        }
    }
    expectInt("bitmapPresent", rec.bmsIncluded);
    expectInt("bitsPerValue", rec.packWidth);
    expectInt("decimalScaleFactor", rec.decimalScale);
    if (oracle::number(row, "referenceValue", v)) {
        // The record's reference value is scaled by 10 to the power D before comparison: 1013.25
        // with D 2 is compared with 101325.
        EXPECT_TRUE(near(rec.referenceValue * std::pow(10.0, rec.decimalScale), v, 1e-5, 1e-9))
            << "referenceValue " << rec.referenceValue << " vs " << v;
    }

    // Statistics of the decoded grid.
    long missing = 0, present = 0;
    // Cells equal to 1.0e30 are counted as missing and left out of min, max and sum.
    double lo = HUGE_VAL, hi = -HUGE_VAL, sum = 0;
    for (int r = 0; r < rec.ny; ++r)
        for (int c = 0; c < rec.nx; ++c) {
            double x = rec.grid[std::size_t(r)][std::size_t(c)];
            if (x == 1.0e30) {
                ++missing;
                continue;
            }
            ++present;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            sum += x;
        }
    expectInt("numberOfMissing", missing);
    // Min, max and average are compared only when some cell is present. The tolerance is relative
    // to the larger magnitude of min and max.
    if (present > 0) {
        double scale = std::max(std::fabs(lo), std::fabs(hi));
        double omin = 0, omax = 0, oavg = 0;
        if (oracle::number(row, "min", omin)) {
            EXPECT_NEAR(lo, omin, 1e-5 * scale) << "min";
        }
        if (oracle::number(row, "max", omax)) {
            EXPECT_NEAR(hi, omax, 1e-5 * scale) << "max";
        }
        if (oracle::number(row, "average", oavg)) {
            EXPECT_NEAR(sum / double(present), oavg, 1e-5 * scale) << "average";
        }
    }
}

} // namespace gribtest
