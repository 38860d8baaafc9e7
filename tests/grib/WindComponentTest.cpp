// The weather field collection on real files from other encoders, checked
// against the independent decoder's inventories and values, and the queries on
// small fields worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BZip.h"
#include "FileBytes.h"
#include "MemoryBudget.h"
#include "NoticeRecorder.h"
#include "OracleFiles.h"
#include "SparseFile.h"
#include "TempFolder.h"
#include "WindComponent.h"

namespace {

const std::string kData = std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/";
const std::string kOracle = kData + "oracle/";
const std::string kFixtures = std::string(ISOVANE_FIXTURES_DIR) + "/grib/";

using InventoryRow = std::map<std::string, std::string>;

std::vector<InventoryRow> ReadInventory(const std::string& file)
{
    return oracle::readInventory(kOracle + file + ".inventory.txt").rows;
}

// The values of the first message of an oracle value listing.
std::vector<double> ReadOracleValues(const std::string& name)
{
    std::vector<double> values;
    const std::vector<std::vector<oracle::Point>> blocks = oracle::readValues(kOracle + name);
    if (!blocks.empty())
        for (const oracle::Point& p : blocks[0])
            values.push_back(p.value);
    return values;
}

// A fresh load as the program makes it: counts and kind flags cleared.
void ResetForFreshLoad(CWindComponent& c)
{
    c.vectorCount = c.bitmapCount = c.extraCount = 0;
    c.hasOtherScalar = c.hasCurrent = c.hasTemperature = c.hasPrecipWaves = false;
    c.hasWind = c.hasPressure = c.hasCloud = c.hasWaveDirection = c.hasScatterometer = false;
    c.acceptScalars = true;
}

int Load(CWindComponent& c, const std::string& path)
{
    if (c.OpenFile(wxString::FromUTF8(path)) != 1)
        return -1;
    const int result = c.UnpackWaveData();
    c.CloseFile();
    return result;
}

std::unique_ptr<CWindComponent> FreshLoad(const std::string& path, int* result = nullptr)
{
    auto c = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*c);
    const int r = Load(*c, path);
    if (result)
        *result = r;
    return c;
}

// Expands the fixture name + ".bz2" into the folder; the plain file's path,
// empty when the expansion failed.
std::string Expand(const TempFolder& folder, const std::string& name)
{
    CBZip bzip;
    const std::string plain = folder.File(name);
    return bzip.Decompress(wxString::FromUTF8(kFixtures + name + ".bz2"),
                           wxString::FromUTF8(plain)) == 1
               ? plain
               : std::string();
}

// Writes the concatenation of files to `out` and returns its path.
std::string Concatenate(const std::vector<std::string>& paths, const std::string& out)
{
    std::ofstream o(out, std::ios::binary);
    for (const std::string& p : paths) {
        std::ifstream in(p, std::ios::binary);
        o << in.rdbuf();
    }
    return out;
}

bool IsVectorParameter(int p)
{
    static const std::set<int> v = {33, 34, 49, 50, 101, 104, 107, 109, 190, 191};
    return v.count(p) != 0;
}

bool IsScalarParameter(int p)
{
    static const std::set<int> s = {2,  7,   8,   11,  61,  63,  67,  71,  80,
                                    88, 100, 102, 103, 105, 106, 108, 110, 171};
    return s.count(p) != 0;
}

// The value a large built message (LargeMessage) holds at a row and column.
double LargeValue(int row, int col) { return (7 * row + 3 * col) % 4096; }
bool LargeMasked(int row, int col) { return (row + col) % 7 == 0; }

// A pressure message of nx x ny points, every value LargeValue packed in
// width bits, laid out in the file as scanMode says (0x80 columns east to
// west, 0x20 consecutive points down a column), with a bit map of the points
// LargeMasked leaves out when bitmap is set.
std::string LargeMessage(int nx, int ny, int width, int scanMode, bool bitmap)
{
    auto put = [](std::string& s, std::uint64_t v, int octets) {
        for (int i = octets - 1; i >= 0; --i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    std::string pds;
    put(pds, 28, 3);
    pds += std::string("\x02\x07\x51\xff", 4) + char(bitmap ? 0xC0 : 0x80) + char(2) + char(1);
    pds +=
        std::string("\x00\x00\x18\x01\x0f\x00\x00\x01\x00\x00\x00\x00\x00\x00\x15\x00\x00\x00", 18);
    std::string gds;
    put(gds, 32, 3);
    gds += std::string("\x00\xff\x00", 3);
    put(gds, unsigned(nx), 2);
    put(gds, unsigned(ny), 2);
    put(gds, 60000, 3); // 60N
    put(gds, 0, 3);     // 0E
    gds += char(0x80);
    put(gds, 60000 - 100 * (ny - 1), 3);
    put(gds, 100 * (nx - 1), 3);
    put(gds, 100, 2);
    put(gds, 100, 2);
    gds += char(scanMode);
    put(gds, 0, 4);

    const bool byColumn = (scanMode & 0x20) != 0, mirrored = (scanMode & 0x80) != 0;
    std::string map, data;
    std::uint64_t bits = 0, acc = 0, mapBits = 0, mapAcc = 0;
    const int lines = byColumn ? nx : ny, length = byColumn ? ny : nx;
    for (int l = 0; l < lines; ++l)
        for (int k = 0; k < length; ++k) {
            const int row = byColumn ? k : l;
            const int col = mirrored ? nx - 1 - (byColumn ? l : k) : (byColumn ? l : k);
            const bool present = !bitmap || !LargeMasked(row, col);
            mapAcc = (mapAcc << 1) | present;
            if (++mapBits % 8 == 0)
                map += char(mapAcc & 0xFF);
            if (!present)
                continue;
            acc = (acc << width) | std::uint64_t(LargeValue(row, col));
            for (bits += width; bits >= 8; bits -= 8)
                data += char((acc >> (bits - 8)) & 0xFF);
        }
    if (bits)
        data += char((acc << (8 - bits)) & 0xFF);
    std::string bms;
    if (bitmap) {
        if (mapBits % 8)
            map += char((mapAcc << (8 - mapBits % 8)) & 0xFF);
        put(bms, 6 + map.size(), 3);
        bms += char(map.size() * 8 - mapBits);
        put(bms, 0, 2);
        bms += map;
    }
    std::string bds;
    put(bds, 11 + data.size(), 3);
    bds += char(bits ? 8 - bits : 0);
    put(bds, 0, 2);
    put(bds, 0, 4); // reference 0
    bds += char(width);
    bds += data;
    std::string message = "GRIB";
    put(message, 8 + pds.size() + gds.size() + bms.size() + bds.size() + 4, 3);
    message += char(1);
    return message + pds + gds + bms + bds + "7777";
}

} // namespace

// Every real file: what is filed where, the kinds and the value range, from
// the independent decoder's inventory of the file.
TEST(WindComponent, FilesRealFilesAsTheirInventoriesSay)
{
    const char* files[] = {
        "gfs_0p5_mediterranean_8param.grb",    "gfs_wind_1deg_tasman_sea.grb",
        "wam_waves_north_sea_bitmap.grb",      "derived_currents49_50_from_wind.grb",
        "ecmwf_regular_latlon_surface.grib1",  "cmc_polar_stereo_wind_300hPa.grib",
        "ecmwf_dwd_single_gridpoint_1x1.grib",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        std::vector<InventoryRow> rows =
            ReadInventory(file == std::string("derived_currents49_50_from_wind.grb")
                              ? "gfs_wind_1deg_tasman_sea.grb"
                              : file);
        int vectors = 0, scalars = 0, lastScalar = 0;
        double lo = 20000, hi = -20000;
        bool wind = false, current = false;
        for (InventoryRow& row : rows) {
            int p = std::stoi(row["indicatorOfParameter"]);
            if (file == std::string("derived_currents49_50_from_wind.grb"))
                p = p == 33 ? 49 : 50;
            if (row["gridType"] != "regular_ll")
                continue;
            if (IsVectorParameter(p)) {
                ++vectors;
                wind = wind || p == 33;
                current = current || p == 49;
            } else if (IsScalarParameter(p)) {
                ++scalars;
                lastScalar = p;
                const double mn = std::stod(row["min"]), mx = std::stod(row["max"]);
                if (mn > -20000 && mn < 20000)
                    lo = std::min(lo, std::trunc(mn));
                if (mx > -20000 && mx < 20000)
                    hi = std::max(hi, std::trunc(mx));
            }
        }
        int result = 0;
        auto c = FreshLoad(kData + file, &result);
        EXPECT_EQ(vectors + scalars > 0 ? 1 : 0, result);
        EXPECT_EQ(vectors, c->vectorCount);
        EXPECT_EQ(scalars, c->bitmapCount);
        EXPECT_EQ(wind, c->hasWind);
        EXPECT_EQ(current, c->hasCurrent);
        EXPECT_EQ(lastScalar == 2 || lastScalar == 7, c->hasPressure);
        EXPECT_EQ(lastScalar == 11 || lastScalar == 80, c->hasTemperature);
        EXPECT_EQ(lastScalar == 71, c->hasCloud);
        if (scalars > 0) {
            EXPECT_EQ(static_cast<int>(lo), c->valueMin);
            EXPECT_EQ(static_cast<int>(hi), c->valueMax);
        } else {
            EXPECT_EQ(20000, c->valueMin);
            EXPECT_EQ(-20000, c->valueMax);
        }

        SortByValidTime(c->vectorRecords);
        SortByValidTime(c->bitmapRecords);
        for (int i = 1; i < c->vectorCount; ++i)
            EXPECT_FALSE(
                c->vectorRecords[i].validTime.IsEarlierThan(c->vectorRecords[i - 1].validTime));
        for (int i = 1; i < c->bitmapCount; ++i)
            EXPECT_FALSE(
                c->bitmapRecords[i].validTime.IsEarlierThan(c->bitmapRecords[i - 1].validTime));
    }
}

TEST(WindComponent, FiledValuesAndTimesMatchTheOracle)
{
    auto c = FreshLoad(kData + "gfs_0p5_mediterranean_8param.grb");
    ASSERT_GT(c->bitmapCount, 0);
    // Message 1: cloud cover, reference 2013-02-14 06:00, average over 0-6 h.
    const WaveData& cloud = c->bitmapRecords[0];
    EXPECT_EQ(71, cloud.parameter);
    EXPECT_EQ(85, cloud.ni);
    EXPECT_EQ(47, cloud.nj);
    EXPECT_DOUBLE_EQ(0.5, cloud.dj); // the file's Dj has a stray sign bit
    EXPECT_EQ("2013-02-14 12:00",
              cloud.validTime.Format("%Y-%m-%d %H:%M", wxDateTime::UTC).ToStdString());
    EXPECT_EQ(6, cloud.forecastHour);
    const std::vector<double> expected =
        ReadOracleValues("gfs_0p5_mediterranean_8param.grb.msg1.values.txt");
    ASSERT_EQ(85u * 47u, expected.size());
    for (int r = 0; r < 47; ++r)
        for (int col = 0; col < 85; ++col)
            ASSERT_NEAR(expected[r * 85 + col], cloud.data[r][col], 1e-6) << r << "," << col;

    // Wind steps past 255 h-style encoding: range 10, P2 = step.
    SortByValidTime(c->vectorRecords);
    const WaveData& last = c->vectorRecords[c->vectorCount - 1];
    EXPECT_EQ("2013-02-17 06:00",
              last.validTime.Format("%Y-%m-%d %H:%M", wxDateTime::UTC).ToStdString());
}

// Speed and direction at every node of the first wind step, from the
// oracle's u and v with the usual meteorological formula.
TEST(WindComponent, WindAtNodesFromOracleComponents)
{
    auto c = FreshLoad(kData + "gfs_0p5_mediterranean_8param.grb");
    const std::vector<double> u =
        ReadOracleValues("gfs_0p5_mediterranean_8param.grb.u10_step0.values.txt");
    const std::vector<double> v =
        ReadOracleValues("gfs_0p5_mediterranean_8param.grb.v10_step0.values.txt");
    ASSERT_EQ(85u * 47u, u.size());
    SortByValidTime(c->vectorRecords);
    ASSERT_EQ(33, c->vectorRecords[0].parameter);
    const int vi = c->FindVSub(0);
    ASSERT_GE(vi, 0);
    EXPECT_EQ(34, c->vectorRecords[vi].parameter);
    for (int r = 0; r < 47; ++r) {
        for (int col = 0; col < 85; ++col) {
            const double U = u[r * 85 + col], V = v[r * 85 + col];
            const double knots = std::hypot(U, V) * 3600 / 1852;
            double from = std::fmod(std::atan2(-U, -V) * 180 / M_PI + 360, 360);
            const double got = c->ComputeWindDirection(0, r, col);
            if (std::fabs(got - from) > 180)
                from += got > from ? 360 : -360;
            ASSERT_NEAR(knots, c->ComputeWindSpeed(0, r, col), 1e-4) << r << "," << col;
            ASSERT_NEAR(from, got, 2e-3) << r << "," << col;
        }
    }
}

// The four nearest points of two positions as the independent decoder lists
// them: node, its column neighbour and its row neighbour give the value.
TEST(WindComponent, ValueAtPositionFromOracleNeighbours)
{
    auto gfs = FreshLoad(kData + "gfs_0p5_mediterranean_8param.grb");
    const WaveData* msl = nullptr;
    for (int i = 0; i < gfs->bitmapCount && msl == nullptr; ++i)
        if (gfs->bitmapRecords[i].parameter == 2 && gfs->bitmapRecords[i].forecastHour == 0)
            msl = &gfs->bitmapRecords[i];
    ASSERT_NE(nullptr, msl);
    // 47.9N 29.9W: node 48N 30W = 101195, east 101245, south 101200; fractions 0.2.
    // The oracle prints whole pascals, so allow half of one.
    EXPECT_NEAR(101195 + 50 * 0.2 + 5 * 0.2, gfs->Pressure(*msl, 47.9, -29.9), 0.5);

    auto wam = FreshLoad(kData + "wam_waves_north_sea_bitmap.grb");
    ASSERT_EQ(100, wam->bitmapRecords[0].parameter);
    ASSERT_EQ(107, wam->vectorRecords[0].parameter);
    // 60.1N 1.1E on a grid from 358E: node 60N 1E, east 1.25E, north 60.25N; fractions 0.4.
    EXPECT_NEAR(1.4968 + (1.51092 - 1.4968) * 0.4 + (1.50221 - 1.4968) * 0.4,
                wam->Pressure(wam->bitmapRecords[0], 60.1, 1.1), 1e-4);
    EXPECT_NEAR(184.862 + (184.962 - 184.862) * 0.4 + (186.873 - 184.862) * 0.4,
                wam->UVFact(wam->vectorRecords[0], 60.1, 1.1), 1e-3);
}

// The value range takes every value within the limits, whatever stands beside
// it. prmsl_bitmap.grb (pressure 999.5 to 1013.3 hPa once its decimal scale
// is made 1) read column by column, with its three absent points read as NaN:
// the row that holds the lowest value begins with one of them.
TEST(WindComponent, TheValueRangeSkipsOnlyWhatLiesOutsideIt)
{
    std::string octets = ReadFileBytes(kFixtures + "prmsl_bitmap.grb");
    ASSERT_EQ(110u, octets.size());
    octets[8 + 26] = 0; // PDS octets 27-28, D: 1 in place of -1
    octets[8 + 27] = 1;
    octets[8 + 28 + 27] = 0x20; // GDS octet 28, the scanning mode: by columns
    const TempFolder folder("isovane-nan-row");
    const std::string path = folder.File("prmsl_by_columns.grb");
    std::ofstream(path, std::ios::binary) << octets;

    auto c = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*c);
    c->missingValue = std::nan("");
    ASSERT_EQ(1, Load(*c, path));
    ASSERT_EQ(1, c->bitmapCount);
    const WaveData& w = c->bitmapRecords[0];
    ASSERT_TRUE(std::isnan(w.data[2][0]));
    EXPECT_EQ(999.5, w.data[2][3]);
    EXPECT_EQ(999, c->valueMin);
    EXPECT_EQ(1013, c->valueMax);
}

TEST(WindComponent, FixtureEdgeCases)
{
    NoticeRecorder recorder;
    const std::vector<Notice>& notices = recorder.notices;

    { // A scalar field of zeros widens the range to -1..1.
        auto c = FreshLoad(kFixtures + "fields_zero_cloud.grb");
        EXPECT_TRUE(c->hasCloud);
        EXPECT_EQ(-1, c->valueMin);
        EXPECT_EQ(1, c->valueMax);
        EXPECT_EQ(0.0, c->bitmapRecords[0].data[2][3]);
    }
    EXPECT_TRUE(notices.empty());
    { // 600 x 300: the first 500 columns of every row, and the notice.
        auto c = FreshLoad(kFixtures + "fields_wide_600x300.grb");
        const WaveData& w = c->bitmapRecords[0];
        EXPECT_EQ(600, w.ni);
        EXPECT_EQ(300, w.nj);
        for (int r : {0, 150, 299})
            for (int col : {0, 1, 2, 3, 498, 499})
                EXPECT_EQ(col % 4, w.data[r][col]) << r << "," << col;
        // The record holds the rows it has and the columns it keeps.
        EXPECT_EQ(300, w.data.Rows());
        EXPECT_EQ(500, w.data.Columns());
        ASSERT_EQ(1u, notices.size());
        EXPECT_EQ("More than 500x500 grid points. Only the first 500x500 will be displayed",
                  notices[0].text);
        EXPECT_EQ("Message", notices[0].caption);
    }
    { // Gaussian grid: the row increment in degrees, not the number of parallels.
        auto c = FreshLoad(kFixtures + "fields_gaussian.grb");
        ASSERT_EQ(1, c->bitmapCount);
        EXPECT_EQ(32.0, c->record.dj);
        EXPECT_NEAR(2 * 87.864 / 63, c->bitmapRecords[0].dj, 1e-9);
    }
    { // Polar stereographic: nothing to place on the chart.
        int result = -1;
        auto c = FreshLoad(kFixtures + "fields_polar.grb", &result);
        EXPECT_EQ(0, result);
        EXPECT_EQ(0, c->bitmapCount);
    }
    { // Month 13 is skipped (never reaching wxDateTime); the good message after it is filed.
        int result = -1;
        auto c = FreshLoad(kFixtures + "fields_bad_month.grb", &result);
        EXPECT_EQ(1, result);
        ASSERT_EQ(1, c->vectorCount);
        EXPECT_EQ("2024-01-15",
                  c->vectorRecords[0].validTime.Format("%Y-%m-%d", wxDateTime::UTC).ToStdString());
    }
}

TEST(WindComponent, SkippedMessagesAreToldWithTheirReasons)
{
    NoticeRecorder recorder;
    struct Case {
        std::string file;
        int vectors, scalars; // filed
        std::string told;     // the status line; "" for none
    } cases[] = {
        // The reader's reason: the good messages around it still load.
        {"complex_among_good.grb", 2, 0,
         "complex_among_good.grb: 1 of 3 messages skipped (complex packing)"},
        // The collection's own reasons.
        {"fields_polar.grb", 0, 0,
         "fields_polar.grb: 1 of 1 message skipped (not a latitude/longitude grid)"},
        {"fields_bad_month.grb", 1, 0,
         "fields_bad_month.grb: 1 of 2 messages skipped (invalid date)"},
        {"wind_uv_ll.grb", 4, 0, ""},
    };
    for (const Case& c : cases) {
        recorder.notices.clear();
        auto fields = FreshLoad(kFixtures + c.file);
        EXPECT_EQ(c.vectors, fields->vectorCount) << c.file;
        EXPECT_EQ(c.scalars, fields->bitmapCount) << c.file;
        fields->TellSkippedMessages(wxString::FromUTF8(c.file));
        EXPECT_TRUE(recorder.Texts(Notice::Kind::Box).empty()) << c.file;
        const std::vector<std::string> told = recorder.Texts(Notice::Kind::Status);
        EXPECT_EQ(c.told.empty() ? std::vector<std::string>() : std::vector<std::string>{c.told},
                  told);
    }

    // A collection's own sink takes the notice in place of the program's.
    NoticeRecorder own;
    recorder.notices.clear();
    auto fields = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*fields);
    fields->noticeSink = &own;
    Load(*fields, kFixtures + "complex_among_good.grb");
    fields->TellSkippedMessages("mixed.grb");
    EXPECT_EQ(own.Texts(Notice::Kind::Status),
              std::vector<std::string>{"mixed.grb: 1 of 3 messages skipped (complex packing)"});
    EXPECT_TRUE(recorder.notices.empty());
    // Opening the next file starts the count afresh.
    Load(*fields, kFixtures + "wind_uv_ll.grb");
    EXPECT_EQ(0, fields->skipped.Total());
    EXPECT_EQ(4, fields->skipped.FoundCount());
}

TEST(WindComponent, SummaryOfSkippedMessages)
{
    struct Case {
        std::vector<SkipReason> skipped;
        int found;
        std::string text;
    } cases[] = {
        {{}, 5, ""},
        {{SkipReason::ComplexPacking, SkipReason::ComplexPacking, SkipReason::ComplexPacking},
         102,
         "gfs.grb: 3 of 102 messages skipped (complex packing)"},
        {{SkipReason::Rotated, SkipReason::ComplexPacking, SkipReason::Rotated},
         10,
         "gfs.grb: 3 of 10 messages skipped (1 complex packing, 2 rotated grid)"},
        {{SkipReason::Edition0}, 1, "gfs.grb: 1 of 1 message skipped (GRIB edition 0)"},
    };
    for (const Case& c : cases) {
        SkippedMessages tally;
        for (int i = 0; i < c.found; ++i)
            tally.Found();
        for (SkipReason r : c.skipped)
            tally.Skip(r);
        EXPECT_EQ(c.text, std::string(tally.Summary("gfs.grb").utf8_str()));
    }
}

TEST(WindComponent, LongitudeRulesOfTheValueQueries)
{
    auto dateline =
        FreshLoad(kFixtures + "fields_dateline.grb"); // 170E..170W, value 1000 + 10 col + row
    const WaveData& d = dateline->bitmapRecords[0];
    auto global = FreshLoad(kFixtures + "fields_global_2p5.grb"); // 0..357.5E, value 100 col + row
    const WaveData& g = global->bitmapRecords[0];
    struct Case {
        const WaveData* w;
        double lat, lon, expected;
    } cases[] = {
        {&d, 0, 175, 1001 + 10 * 0.5},  // half a cell past column 0 keeps it as the node
        {&d, 0, -175, 1011 + 10 * 0.5}, // the other side of the date line
        {&d, 0, 170, 0.0},              // on the first column: outside (strict)
        {&d, 0, 165, 0.0},
        {&g, 0, 359, 36 + (14336 - 36) * 0.4}, // wraps from column 0 back to 143
        {&g, 0, 358.75, 14336 + (36 - 14336) * 0.5},
        {&g, 0, -1, 36 + (14336 - 36) * 0.4},
        {&g, 0, 0, 36.0},    // on lo1 of a global grid: inside
        {&g, 90, 10, 400.0}, // on a node: its value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon);
        EXPECT_NEAR(c.expected, dateline->Pressure(*c.w, c.lat, c.lon), 1e-9);
        EXPECT_NEAR(c.expected, dateline->UVFact(*c.w, c.lat, c.lon), 1e-9);
        EXPECT_EQ(static_cast<int>(c.expected), dateline->ScattsTime(*c.w, c.lat, c.lon));
    }
}

// A global grid whose longitudes read two and three turns east (750 E, 1080
// E): loaded, they stand in range; asked, the field answers as the same grid
// written in range does. The value query takes the edges it is given as
// they are, also far outside any range (as a record made by hand or moved by
// the document may hold them), and never reads outside the record: an edge
// beyond 540 E once gave a negative column.
TEST(WindComponent, LongitudesBeyondAFullTurnAreBroughtIntoRange)
{
    auto c = FreshLoad(kFixtures + "global_lo1_beyond_540.grb"); // 30E eastwards, 10 column + row
    ASSERT_EQ(1, c->bitmapCount);
    const WaveData& w = c->bitmapRecords[0];
    EXPECT_EQ(30.0, w.lo1);
    EXPECT_EQ(0.0, w.lo2);
    struct Case {
        double lat, lon, expected;
    } cases[] = {
        {30, 30, 0},
        {30, 60, 10},
        {0, 180, 51},
        {0, -150, 61},
        {-30, -90, 82},
        {-30, -30, 102},
        {30, 0, 110},
        {30, 360, 110},
        {0, 45, 1 + (11 - 1) * 0.5},    // half a cell past column 0 keeps it
        {0, 15, 111 + (1 - 111) * 0.5}, // half way from the last column back to the first
    };
    for (const Case& k : cases)
        EXPECT_NEAR(k.expected, c->Pressure(w, k.lat, k.lon), 1e-9) << k.lat << "," << k.lon;

    // Whole turns more or less answer the same; edges that are no longitude
    // at all answer anything, but from inside the record.
    const double inf = HUGE_VAL;
    for (double lo1 : {750.0, 30.0 + 360 * 23, -330.0, 30.0 - 360 * 23, 1e300, -1e300, inf, -inf,
                       std::nan("")}) {
        SCOPED_TRACE(lo1);
        WaveData far = w;
        far.lo1 = lo1;
        far.lo2 = lo1 + 330;
        const bool turns = std::fabs(lo1) < 1e4;
        for (double lat = -40; lat <= 40; lat += 10)
            for (double lon = -180; lon <= 180; lon += 7.5) {
                const double value = c->Pressure(far, lat, lon);
                const int time = c->ScattsTime(far, lat, lon);
                ASSERT_TRUE(value == 0 || (value >= 0 && value <= 112)) << lat << "," << lon;
                if (!turns)
                    continue;
                ASSERT_EQ(c->Pressure(w, lat, lon), value) << lat << "," << lon;
                ASSERT_EQ(c->ScattsTime(w, lat, lon), time) << lat << "," << lon;
            }
    }
}

namespace {

// A collection holding hand-made u/v records of one row.
std::unique_ptr<CWindComponent> WindPair(const std::vector<double>& u, const std::vector<double>& v,
                                         int uParam = 33, int vParam = 34)
{
    auto c = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*c);
    auto record = std::make_unique<WaveData>();
    record->validTime = wxDateTime(15, wxDateTime::Jan, 2024, 6, 0);
    record->ni = static_cast<int>(u.size());
    record->nj = 1;
    record->di = record->dj = 1;
    record->parameter = uParam;
    record->SizeData();
    for (size_t i = 0; i < u.size(); ++i)
        record->data[0][i] = u[i];
    c->vectorRecords.Add(*record);
    record->parameter = vParam;
    for (size_t i = 0; i < v.size(); ++i)
        record->data[0][i] = v[i];
    c->vectorRecords.Add(*record);
    c->vectorCount = 2;
    return c;
}

} // namespace

TEST(WindComponent, WindSpeedAndDirectionAtNodes)
{
    struct Case {
        double u, v, knots, from;
    } cases[] = {
        {3, 4, 9.719222, 216.87},  {0, -6, 11.663067, 0.0},   {10, 0, 19.438445, 270.0},
        {-5, -5, 13.745056, 45.0}, {5, 5, 13.745056, 225.0},  {12.3, -12.3, 33.812838, 315.0},
        {0, 0, 0.0, 0.0}, // calm: direction 0
        {0, 6, 11.663067, 180.0},  {-10, 0, 19.438445, 90.0},
    };
    std::vector<double> u, v;
    for (const Case& c : cases) {
        u.push_back(c.u);
        v.push_back(c.v);
    }
    auto w = WindPair(u, v);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].u << "," << cases[i].v);
        EXPECT_NEAR(cases[i].knots, w->ComputeWindSpeed(0, 0, static_cast<int>(i)), 1e-5);
        const double d = w->ComputeWindDirection(0, 0, static_cast<int>(i));
        EXPECT_NEAR(cases[i].from, d, 1e-3);
        EXPECT_FALSE(std::signbit(d));
    }
}

TEST(WindComponent, QueriesRefuseIndicesOutsideTheRecords)
{
    auto w = WindPair({1, 2}, {3, 4});
    EXPECT_EQ(-1.0, w->ComputeWindSpeed(-1, 0, 0));
    EXPECT_EQ(-1.0, w->ComputeWindSpeed(2, 0, 0));
    EXPECT_EQ(-1.0, w->ComputeWindSpeed(0, 1, 0)); // only one row
    EXPECT_EQ(-1.0, w->ComputeWindDirection(0, 0, 2));
    EXPECT_EQ(-1.0, w->ComputeWindDirection(0, -1, 0));
    EXPECT_EQ(-1, w->FindVSub(1)); // a v record has no partner

    auto masked = WindPair({1.0e30, 3}, {4, 1.0e30}); // a masked component: no value
    for (int col : {0, 1}) {
        EXPECT_EQ(-1.0, masked->ComputeWindSpeed(0, 0, col));
        EXPECT_EQ(-1.0, masked->ComputeWindDirection(0, 0, col));
    }

    auto current = WindPair({1}, {1}, 49, 34); // a current u never pairs with a wind v
    EXPECT_EQ(-1, current->FindVSub(0));
    EXPECT_EQ(-1.0, current->ComputeWindSpeed(0, 0, 0));

    // Rain flags: index and node bounds; 0.9 < value < 1.1 means rain.
    auto rain = std::make_unique<WaveData>();
    rain->ni = 3;
    rain->nj = 1;
    rain->SizeData();
    rain->data[0][0] = 1.0;
    rain->data[0][1] = 0.9;
    rain->data[0][2] = 1.0e30;
    w->extraRecords.Add(*rain);
    w->extraCount = 1;
    EXPECT_TRUE(w->ScattsIsRaining(0, 0, 0));
    EXPECT_FALSE(w->ScattsIsRaining(0, 0, 1));
    EXPECT_FALSE(w->ScattsIsRaining(0, 0, 2));
    EXPECT_FALSE(w->ScattsIsRaining(0, 0, 3));
    EXPECT_FALSE(w->ScattsIsRaining(1, 0, 0));
    EXPECT_FALSE(w->ScattsIsRaining(-1, 0, 0));
}

TEST(WindComponent, MaskedAndEdgeValuesOfTheValueQueries)
{
    auto c = std::make_unique<CWindComponent>();
    auto w = std::make_unique<WaveData>();
    w->ni = w->nj = 500; // 0.5 x 0.1 degree cells from 0N 180W
    w->la1 = 0;
    w->la2 = -49.9;
    w->lo1 = -180;
    w->lo2 = 69.5;
    w->di = 0.5;
    w->dj = 0.1;
    w->SizeData();
    for (int r = 0; r < 500; ++r)
        for (int col = 0; col < 500; ++col)
            w->data[r][col] = 10;
    w->data[1][2] = 1.0e30;
    EXPECT_EQ(1.0e30, c->Pressure(*w, -0.1, -179.4));       // a masked neighbour with a share
    EXPECT_EQ(1.0e30, c->Pressure(*w, -0.1, -179.48));      // ...however small
    EXPECT_NEAR(10.0, c->Pressure(*w, -0.1, -179.5), 1e-9); // on the node: no share
    EXPECT_EQ(0, c->ScattsTime(*w, -0.1, -179.4));          // never truncated to int
    EXPECT_EQ(0, c->ScattsTime(*w, -0.1, -179.0));          // masked node
    EXPECT_EQ(0.0, c->Pressure(*w, -49.9, 0.0));            // nearest row 499
    EXPECT_EQ(0.0, c->Pressure(*w, -10.0, 69.4));           // nearest column 499
    EXPECT_NEAR(10.0, c->Pressure(*w, -49.8, 69.0), 1e-9);
}

TEST(WindComponent, StackingAndTheVectorLimit)
{
    const std::string tasman = kData + "gfs_wind_1deg_tasman_sea.grb";
    const std::string gfs = kData + "gfs_0p5_mediterranean_8param.grb";

    // 126 wind messages, then scalars: the first 100 vectors, nothing after.
    const TempFolder folder("isovane-stacking");
    const std::string many =
        Concatenate(std::vector<std::string>(9, tasman), folder.File("many_wind.grb"));
    const std::string manyThenGfs = Concatenate({many, gfs}, folder.File("many_wind_then_gfs.grb"));
    int result = 0;
    auto c = FreshLoad(manyThenGfs, &result);
    EXPECT_EQ(1, result);
    EXPECT_EQ(100, c->vectorCount);
    EXPECT_EQ(0, c->bitmapCount);
    // Stacking onto 100 vectors files nothing and reports failure.
    EXPECT_EQ(0, Load(*c, gfs));
    EXPECT_EQ(100, c->vectorCount);
    EXPECT_EQ(0, c->bitmapCount);

    // Wind then current ends with both kinds; current then wind clears current.
    auto windFirst = FreshLoad(tasman);
    EXPECT_EQ(1, Load(*windFirst, kData + "derived_currents49_50_from_wind.grb"));
    EXPECT_EQ(28, windFirst->vectorCount);
    EXPECT_TRUE(windFirst->hasWind);
    EXPECT_TRUE(windFirst->hasCurrent);
    // Each u pairs with the v of its own kind.
    for (int i = 0; i < windFirst->vectorCount; ++i) {
        const int p = static_cast<int>(windFirst->vectorRecords[i].parameter);
        if (p == 33 || p == 49) {
            const int v = windFirst->FindVSub(i);
            ASSERT_GE(v, 0);
            EXPECT_EQ(p + 1, windFirst->vectorRecords[v].parameter);
        }
    }
    auto currentFirst = FreshLoad(kData + "derived_currents49_50_from_wind.grb");
    EXPECT_EQ(1, Load(*currentFirst, tasman));
    EXPECT_FALSE(currentFirst->hasCurrent);

    // A stacked file with nothing usable fails although earlier records remain.
    EXPECT_EQ(0, Load(*currentFirst, kData + "cmc_polar_stereo_wind_300hPa.grib"));
    EXPECT_EQ(28, currentFirst->vectorCount);
}

// Wave directions are their own partner, but only for themselves: the wind
// records of the same load keep their real speed and direction.
TEST(WindComponent, WaveDirectionModeIsPerRecord)
{
    auto c = FreshLoad(kData + "gfs_wind_1deg_tasman_sea.grb");
    ASSERT_EQ(1, Load(*c, kData + "wam_waves_north_sea_bitmap.grb"));
    ASSERT_TRUE(c->hasWaveDirection);
    int wind = -1, wave = -1;
    for (int i = 0; i < c->vectorCount; ++i) {
        const int p = static_cast<int>(c->vectorRecords[i].parameter);
        if (p == 33 && wind < 0)
            wind = i;
        if (p == 107 && wave < 0)
            wave = i;
    }
    ASSERT_GE(wind, 0);
    ASSERT_GE(wave, 0);
    EXPECT_EQ(wave, c->FindVSub(wave));
    EXPECT_EQ(15.0, c->ComputeWindSpeed(wave, 6, 12));
    EXPECT_NEAR(184.862, c->ComputeWindDirection(wave, 6, 12), 1e-3);
    const int v = c->FindVSub(wind);
    ASSERT_GE(v, 0);
    const double U = c->vectorRecords[wind].data[3][4], V = c->vectorRecords[v].data[3][4];
    EXPECT_NEAR(std::hypot(U, V) * 3600 / 1852, c->ComputeWindSpeed(wind, 3, 4), 1e-9);
}

// 12,000 constant 2 x 2 fields from 600 octets of bzip2: 6,000 pressure and
// 6,000 rain-flag fields in turn, then a wind pair.
TEST(WindComponent, ScalarAndRainListsStopAt300AndRecordsHoldOnlyTheirField)
{
    const TempFolder folder("isovane-tiny-fields");
    const std::string plain = Expand(folder, "tiny_fields_12000.grb");
    ASSERT_FALSE(plain.empty());
    testmemory::ResetPeakResident();
    const long before = testmemory::PeakResidentKiB();
    int result = 0;
    auto c = FreshLoad(plain, &result);
    const long peak = testmemory::PeakResidentKiB();
    std::remove(plain.c_str());

    EXPECT_EQ(1, result);
    EXPECT_EQ(300, c->bitmapCount);
    EXPECT_EQ(300, c->extraCount);
    EXPECT_EQ(2, c->vectorCount); // full lists do not end the load
    EXPECT_EQ(300u, c->bitmapRecords.GetCount());
    EXPECT_EQ(300u, c->extraRecords.GetCount());
    auto expectSmall = [](const auto& list) {
        for (size_t i = 0; i < list.GetCount(); ++i) {
            const WaveData& w = list[i];
            ASSERT_TRUE(w.data.Rows() == 2 && w.data.Columns() == 2) << i;
            ASSERT_EQ(1.0, w.data[1][1]) << i;
        }
    };
    expectSmall(c->bitmapRecords);
    expectSmall(c->extraRecords);
    EXPECT_TRUE(c->hasPressure);
    EXPECT_TRUE(c->hasWind);
    // 602 small records: far from the 2 MB a record once took each.
    EXPECT_LT(peak - before, 16 * 1024) << "KiB";
}

// The values of every record of a load lie in one block, one record after
// another, each exactly as the reader decoded its message; a copy of a record
// has values of its own.
TEST(WindComponent, ALoadKeepsItsValuesInOneBlockAsTheReaderDecodedThem)
{
    const std::string file = kData + "gfs_0p5_mediterranean_8param.grb";
    auto c = FreshLoad(file); // not sorted: each list in file order

    using Grid = std::vector<std::vector<double>>;
    std::vector<Grid> vectors, scalars;
    CGribFile reader;
    ASSERT_EQ(1, reader.OpenFile(wxString::FromUTF8(file)));
    while (reader.unpackgrib(reader.stream, reader.record) == 0) {
        if (IsVectorParameter(reader.record.parameter))
            vectors.push_back(reader.record.grid);
        else if (IsScalarParameter(reader.record.parameter))
            scalars.push_back(reader.record.grid);
    }
    std::vector<std::pair<const double*, std::size_t>> parts; // where each record's values lie
    auto expectAsDecoded = [&parts](const auto& list, const std::vector<Grid>& grids) {
        ASSERT_EQ(grids.size(), list.GetCount());
        for (std::size_t i = 0; i < grids.size(); ++i) {
            const WaveData& w = list[i];
            ASSERT_EQ(static_cast<int>(grids[i].size()), w.RowCount()) << i;
            for (int r = 0; r < w.RowCount(); ++r)
                ASSERT_EQ(0,
                          std::memcmp(grids[i][r].data(), w.data[r],
                                      sizeof(double) * static_cast<std::size_t>(w.ColumnCount())))
                    << "record " << i << " row " << r;
            parts.emplace_back(w.data[0], static_cast<std::size_t>(w.RowCount()) * w.ColumnCount());
        }
    };
    expectAsDecoded(c->vectorRecords, vectors);
    expectAsDecoded(c->bitmapRecords, scalars);
    ASSERT_EQ(76u, parts.size());
    std::sort(parts.begin(), parts.end());
    for (std::size_t i = 1; i < parts.size(); ++i)
        EXPECT_EQ(parts[i - 1].first + parts[i - 1].second, parts[i].first) << i;

    WaveData copy = c->bitmapRecords[0];
    copy.data[0][0] += 1;
    EXPECT_EQ(scalars[0][0][0], c->bitmapRecords[0].data[0][0]);
}

// At its peak a load holds at most twice its values: the values with the
// message beside them. A file of one message too, also one whose grid is
// larger than what a record keeps (600 x 300, of which 500 x 300 are kept).
// The code the load runs is present before (a load of another file), as in
// the program: what is measured is what the load takes.
TEST(WindComponent, ALoadTakesAtMostTwiceItsValues)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps memory of its own beside every allocation";
#endif
    const auto warm = FreshLoad(kFixtures + "wind_uv_ll.grb");
    // One message of 1000 x 600 values of 32 bits: the message alone is
    // larger than the 500 x 500 values kept of it.
    const TempFolder folder("isovane-twice-the-values");
    folder.Write("large.grb", LargeMessage(1000, 600, 32, 0, false));
    for (const std::string& file :
         {kData + "gfs_0p5_mediterranean_8param.grb", kFixtures + "fields_wide_600x300.grb",
          folder.File("large.grb")}) {
        SCOPED_TRACE(file);
        ValueBlock::GiveBackKept(); // no pages of a load before serve this one
        ASSERT_TRUE(testmemory::ResetPeakResident());
        const long before = testmemory::PeakResidentKiB();
        auto c = FreshLoad(file);
        const long peak = testmemory::PeakResidentKiB() - before;
        long values = 0;
        for (int i = 0; i < c->vectorCount; ++i)
            values += c->vectorRecords[i].RowCount() * c->vectorRecords[i].ColumnCount();
        for (int i = 0; i < c->bitmapCount; ++i)
            values += c->bitmapRecords[i].RowCount() * c->bitmapRecords[i].ColumnCount();
        const long valueKiB = values * static_cast<long>(sizeof(double)) / 1024;
        EXPECT_GT(valueKiB, 1000);
        EXPECT_LE(peak, 2 * valueKiB);
    }
}

// 700 constant 500 x 500 fields from a kilobyte of bzip2, in the order that
// fills every list to its stop (300 pressure, 300 rain flags, 100 wind):
// 1.4 GB of values. The load keeps what fits within its bound, in file
// order, ends there and says so once.
TEST(WindComponent, TheValuesOfALoadAreBoundedAsAWhole)
{
    const TempFolder folder("isovane-full-lists");
    const std::string plain = Expand(folder, "fields_700_full_lists.grb");
    ASSERT_FALSE(plain.empty());
    NoticeRecorder recorder;
    testmemory::ResetPeakResident();
    const long before = testmemory::PeakResidentKiB();
    int result = 0;
    auto c = FreshLoad(plain, &result);
    const long peak = testmemory::PeakResidentKiB() - before;

    EXPECT_EQ(1, result);
    const int fit = static_cast<int>(kMaxKeptValues / (500 * 500)); // whole fields
    EXPECT_EQ(fit, c->bitmapCount);
    EXPECT_EQ(0, c->extraCount);
    EXPECT_EQ(0, c->vectorCount);
    EXPECT_EQ(101325.0, c->bitmapRecords[fit - 1].data[499][499]);
    const auto bounded = [&recorder] {
        std::vector<std::string> texts;
        for (const std::string& text : recorder.Texts(Notice::Kind::Box))
            if (text.find("more grid values") != std::string::npos)
                texts.push_back(text);
        return texts;
    };
    ASSERT_EQ(1u, bounded().size());
    EXPECT_NE(std::string::npos, bounded()[0].find("only its first 201 fields"));
    const long boundKiB = static_cast<long>(kMaxKeptValues * sizeof(double) / 1024);
    EXPECT_LE(boundKiB, 512 * 1024); // a chart beside the one replaced stays below 1 GB
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, boundKiB + 16 * 1024);
#endif

    // Stacked onto a load, a second load has only what the first left.
    ASSERT_EQ(1, c->OpenFile(wxString::FromUTF8(plain)));
    EXPECT_EQ(0, c->UnpackWaveData());
    c->CloseFile();
    EXPECT_EQ(fit, c->bitmapCount);
    EXPECT_EQ(2u, bounded().size());
}

// Messages far larger than what a record keeps, in every layout (rows or
// columns first, either way along a row, with a bit map or without), one
// after another: each record holds its first 500 x 500 values, read from the
// file as they are decoded, as the message holds them, and as the reader
// decodes the whole message.
TEST(WindComponent, LargeMessagesFileTheFirstValuesOfEveryLayout)
{
    struct Case {
        int nx, ny, width, scanMode;
        bool bitmap;
    } cases[] = {{1000, 600, 16, 0, false},    {1000, 600, 16, 0x80, false},
                 {600, 1000, 16, 0x20, false}, {900, 700, 12, 0xA0, false},
                 {1000, 600, 16, 0, true},     {700, 800, 13, 0xA0, true},
                 {700, 800, 0, 0x20, true}};
    std::string file;
    for (const Case& k : cases)
        file += LargeMessage(k.nx, k.ny, k.width, k.scanMode, k.bitmap);
    const TempFolder folder("isovane-large-messages");
    folder.Write("large.grb", file);
    auto c = FreshLoad(folder.File("large.grb"));
    ASSERT_EQ(static_cast<int>(std::size(cases)), c->bitmapCount);
    CGribFile reader;
    ASSERT_EQ(1, reader.OpenFile(wxString::FromUTF8(folder.File("large.grb"))));
    for (int i = 0; i < c->bitmapCount; ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(testing::Message() << "message " << i + 1);
        ASSERT_EQ(0, reader.unpackgrib(reader.stream, reader.record));
        const WaveData& w = c->bitmapRecords[i];
        ASSERT_EQ(std::min(k.ny, 500), w.RowCount());
        ASSERT_EQ(std::min(k.nx, 500), w.ColumnCount());
        for (int r = 0; r < w.RowCount(); ++r)
            for (int col = 0; col < w.ColumnCount(); ++col) {
                const double expected = k.bitmap && LargeMasked(r, col) ? kMaskedValue
                                        : k.width                       ? LargeValue(r, col)
                                                                        : 0.0;
                ASSERT_EQ(expected, w.data[r][col]) << r << "," << col;
                ASSERT_EQ(reader.record.grid[r][col], w.data[r][col]) << r << "," << col;
            }
    }
}

// Headers that promise more than the file holds: 200 messages of 500 x 500
// points whose values are missing (and whose date is impossible), each
// followed by a good 2 x 2 wind field. What was set aside for the promised
// values is not kept with the fields filed.
TEST(WindComponent, ValuesPromisedButNeverFiledAreNotKept)
{
    const std::string pair = ReadFileBytes(kFixtures + "fields_bad_month.grb");
    ASSERT_EQ(176u, pair.size());
    std::string broken = pair.substr(0, 88);
    const std::string good = pair.substr(88);
    for (std::size_t octet : {42, 44}) { // Ni and Nj: 500
        broken[octet] = 0x01;
        broken[octet + 1] = static_cast<char>(0xf4);
    }
    const TempFolder folder("isovane-promised-values");
    const std::string path = folder.File("promised.grb");
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 200; ++i)
            out << broken << good;
    }
    const long before = testmemory::StatusKiB("VmSize");
    int result = 0;
    auto c = FreshLoad(path, &result);
    const long mapped = testmemory::StatusKiB("VmSize") - before;
    EXPECT_EQ(1, result);
    EXPECT_EQ(100, c->vectorCount); // the vector list's stop
    EXPECT_LT(mapped, 16 * 1024) << "KiB";
}

TEST(WindComponent, ALoadStopsWhenItsProgressSaysSo)
{
    const std::string file = kData + "gfs_0p5_mediterranean_8param.grb";
    auto c = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*c);
    ASSERT_EQ(1, c->OpenFile(wxString::FromUTF8(file)));
    std::uint64_t lastDone = 0, total = 0;
    int asked = 0;
    bool reading = false;
    EXPECT_EQ(0, c->UnpackWaveData([&](std::uint64_t done, std::uint64_t size) {
        // The look ahead at the headers may ask too, when it takes long on
        // a busy machine; the reading asks first at the start of the file.
        reading = reading || done == 0;
        if (!reading)
            return true;
        EXPECT_GE(done, lastDone);
        lastDone = done;
        total = size;
        return ++asked < 6;
    }));
    c->CloseFile();
    EXPECT_EQ(LoadStop::Cancelled, c->lastStop);
    EXPECT_EQ(5, c->vectorCount + c->bitmapCount); // the messages read before the answer
    EXPECT_EQ(std::filesystem::file_size(file), total);
    EXPECT_GT(lastDone, 0u);
    EXPECT_LT(lastDone, total);

    // Asked and answered yes all the way, a load reads to the end.
    auto whole = std::make_unique<CWindComponent>();
    ResetForFreshLoad(*whole);
    ASSERT_EQ(1, whole->OpenFile(wxString::FromUTF8(file)));
    EXPECT_EQ(1, whole->UnpackWaveData([](std::uint64_t, std::uint64_t) { return true; }));
    EXPECT_EQ(LoadStop::None, whole->lastStop);
    EXPECT_EQ(76, whole->vectorCount + whole->bitmapCount);
}

namespace {

// What a reader of the collection sees, to compare before and after.
std::vector<std::string> Contents(const CWindComponent& c)
{
    std::vector<std::string> lines;
    lines.push_back(wxString::Format("counts %d %d %d range %d %d flags %d%d%d%d%d%d%d%d%d%d",
                                     c.vectorCount, c.bitmapCount, c.extraCount, c.valueMin,
                                     c.valueMax, c.hasWind, c.hasCurrent, c.hasWaveDirection,
                                     c.hasPressure, c.hasTemperature, c.hasPrecipWaves, c.hasCloud,
                                     c.hasOtherScalar, c.hasScatterometer, c.acceptScalars)
                        .ToStdString());
    auto describe = [&lines](const auto& list) {
        for (size_t i = 0; i < list.GetCount(); ++i) {
            const WaveData& w = list[i];
            lines.push_back(wxString::Format("%g %s %dx%d %g", w.parameter,
                                             w.validTime.FormatISOCombined(), w.ni, w.nj,
                                             w.data[w.RowCount() - 1][w.ColumnCount() - 1])
                                .ToStdString());
        }
    };
    describe(c.vectorRecords);
    describe(c.bitmapRecords);
    describe(c.extraRecords);
    return lines;
}

} // namespace

// A file that begins with megabytes of junk: the load asks its progress
// while it searches through them, in the look ahead and in the reading, and
// a no in either ends it as a Cancel does, before anything is filed and
// without reading on. Answered yes all the way, the load files the fields
// behind the junk as it files them alone.
TEST(WindComponent, ALoadSearchingThroughJunkAsksItsProgress)
{
    const std::string wind = ReadFileBytes(kFixtures + "wind_uv_ll.grb");
    const std::int64_t junk = std::int64_t(24) << 20;
    const TempFolder folder("isovane-junk-load");
    const std::string path = folder.File("junk_first.grb");
    ASSERT_TRUE(WriteSparseFile(path, junk + std::int64_t(wind.size()),
                                {{junk, std::vector<unsigned char>(wind.begin(), wind.end())}}));
    const std::uint64_t size = std::filesystem::file_size(path);
    enum class Search { None, LookAhead, Reading };
    struct Case {
        const char* name;
        Search stopIn; // the search whose second question is answered no
    };
    for (const Case& k :
         {Case{"yes all the way", Search::None}, Case{"no in the look ahead", Search::LookAhead},
          Case{"no in the reading", Search::Reading}}) {
        SCOPED_TRACE(k.name);
        const Search stopIn = k.stopIn;
        auto c = std::make_unique<CWindComponent>();
        ResetForFreshLoad(*c);
        ASSERT_EQ(1, c->OpenFile(wxString::FromUTF8(path)));
        // The reading's first question tells the start of the file, which the
        // look ahead never does: it tells the positions its search reaches.
        int lookAheadAsks = 0, readingAsks = 0;
        bool reading = false, stopped = false;
        const int result = c->UnpackWaveData([&](std::uint64_t done, std::uint64_t total) {
            EXPECT_FALSE(stopped) << "asked again after a no";
            EXPECT_EQ(size, total);
            reading = reading || done == 0;
            const int asks = reading ? ++readingAsks : ++lookAheadAsks;
            stopped = asks == 2 && stopIn == (reading ? Search::Reading : Search::LookAhead);
            return !stopped;
        });
        const long position = std::ftell(c->stream);
        c->CloseFile();
        if (stopIn == Search::None) {
            EXPECT_EQ(1, result);
            EXPECT_EQ(LoadStop::None, c->lastStop);
            EXPECT_GE(lookAheadAsks, 3);
            EXPECT_GE(readingAsks, 4); // before the first message, then while searching
            EXPECT_EQ(Contents(*FreshLoad(kFixtures + "wind_uv_ll.grb")), Contents(*c));
            continue;
        }
        EXPECT_TRUE(stopped);
        EXPECT_EQ(0, result);
        EXPECT_EQ(LoadStop::Cancelled, c->lastStop);
        EXPECT_EQ(0, c->vectorCount + c->bitmapCount + c->extraCount);
        EXPECT_LT(position, junk / 2);
    }
}

// Edition 0 headers back to back, 8 octets each, millions of them: counted
// and summed up in one line on standard error, not told one by one, and a
// load through them answers a stop within a fraction of a second of it, in
// the look ahead and in the reading, as the progress is asked by time as
// well as by octets.
TEST(WindComponent, EditionZeroHeadersAreSummedUpAndTheirLoadStopsWhenAsked)
{
    using Clock = std::chrono::steady_clock;
    const std::string header("GRIB\0\0\x18\0", 8);
    const TempFolder folder("isovane-edition0");
    // When the user asks to stop: never, a tenth of a second into the load
    // (the look ahead), or a tenth of a second into the reading.
    enum class Stop { Never, LookingAhead, Reading };
    struct Case {
        const char* name;
        std::size_t headers;
        Stop stop;
    } cases[] = {{"read through", 1 << 18, Stop::Never},
                 {"stopped looking ahead", 1 << 23, Stop::LookingAhead},
                 {"stopped reading", 1 << 23, Stop::Reading}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = folder.File(std::to_string(k.headers) + ".grb");
        if (!std::filesystem::exists(path)) {
            std::string flood;
            for (std::size_t i = 0; i < k.headers; ++i)
                flood += header;
            std::ofstream(path, std::ios::binary) << flood;
        }
        auto c = std::make_unique<CWindComponent>();
        ResetForFreshLoad(*c);
        ASSERT_EQ(1, c->OpenFile(wxString::FromUTF8(path)));

        const Clock::time_point never = Clock::time_point::max();
        Clock::time_point request =
            k.stop == Stop::LookingAhead ? Clock::now() + std::chrono::milliseconds(100) : never;
        testing::internal::CaptureStderr();
        const int result = c->UnpackWaveData([&](std::uint64_t done, std::uint64_t) {
            const Clock::time_point now = Clock::now();
            // The reading asks first at the start of the file.
            if (k.stop == Stop::Reading && done == 0 && request == never)
                request = now + std::chrono::milliseconds(100);
            return now < request;
        });
        const Clock::time_point end = Clock::now();
        const std::string errors = testing::internal::GetCapturedStderr();
        c->CloseFile();

        EXPECT_EQ(0, result);
        // At most the first reason given and the summary of the load.
        const std::size_t lines = std::count(errors.begin(), errors.end(), '\n');
        EXPECT_LE(lines, 2u) << errors.substr(0, 400);
        if (k.stop == Stop::Never) {
            EXPECT_EQ(LoadStop::None, c->lastStop);
            const std::string summary =
                "Warning: 262144 of 262144 messages skipped (GRIB edition 0)\n";
            EXPECT_EQ(summary,
                      errors.substr(errors.size() - std::min(errors.size(), summary.size())));
            continue;
        }
        EXPECT_EQ(LoadStop::Cancelled, c->lastStop);
        ASSERT_NE(request, never);
        ASSERT_GT(end, request) << "the load ended before it was asked to stop";
        // A quarter of a second is the aim; the machine may be busy.
        EXPECT_LT(std::chrono::duration<double>(end - request).count(), 1.0) << "seconds";
    }
}

TEST(WindComponent, ACheckpointPutsTheEarlierFieldsBack)
{
    for (bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "replacing" : "stacking");
        auto c = FreshLoad(kData + "gfs_wind_1deg_tasman_sea.grb");
        const std::vector<std::string> before = Contents(*c);
        FieldsCheckpoint checkpoint(*c, replacing);
        if (replacing) {
            EXPECT_EQ(0, c->vectorCount);
            EXPECT_TRUE(c->vectorRecords.IsEmpty());
            EXPECT_FALSE(c->hasWind);
        }
        ASSERT_EQ(1, Load(*c, kData + "gfs_0p5_mediterranean_8param.grb"));
        EXPECT_NE(before, Contents(*c));
        checkpoint.Undo();
        EXPECT_EQ(before, Contents(*c));
    }
}

TEST(WindComponent, RunningOutOfMemoryEndsTheLoadAndSaysSo)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps more than any limit would allow";
#endif
    // 64 messages of 4096 x 4096 points, of which 500 x 500 each are kept:
    // 128 MiB of values to keep.
    EXPECT_EXIT(
        {
            auto c = FreshLoad(kData + "gfs_wind_1deg_tasman_sea.grb");
            if (!testmemory::LimitAddressSpace(16 * 1024))
                std::exit(2);
            const int result = Load(*c, kFixtures + "constant_4096x4096_x64.grb");
            const bool said = result == 0 && c->lastStop == LoadStop::OutOfMemory;
            // What was there before stays, and the collection goes on.
            std::exit(said && c->vectorCount == 14 && c->bitmapCount == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(WindComponent, ComponentsPairHoweverTheirLongitudeIsWritten)
{
    // The u and v records of one grid, the first longitude of each written
    // in either form: they pair when it is one meridian, and only then.
    struct Case {
        double uLo1, vLo1;
        bool pair;
    } const cases[] = {
        {170, -190, true}, {-190, 170, true}, {350, -10, true}, {-10, 350, true},
        {170, 170, true},  {170, 171, false}, {350, 10, false}, {0, 360, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uLo1 << " / " << c.vLo1);
        auto w = WindPair({3}, {4});
        w->vectorRecords[0].lo1 = c.uLo1;
        w->vectorRecords[1].lo1 = c.vLo1;
        EXPECT_EQ(w->FindVSub(0), c.pair ? 1 : -1);
        EXPECT_NEAR(w->ComputeWindSpeed(0, 0, 0), c.pair ? 9.719222 : -1.0, 1e-5);
    }
}
