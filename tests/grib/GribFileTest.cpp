// The GRIB reader against the independent decoder's dumps of real files and
// of small fixtures, and on damaged input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "FileBytes.h"
#include "GribFile.h"
#include "GribTestSupport.h"
#include "OracleFiles.h"
#include "SparseFile.h"
#include "TempFolder.h"

using gribtest::decodeBytes;
using gribtest::decodeFile;
using gribtest::Decoding;

namespace {

// Fixture paths are built from the one directory the shared support code reports, so a fixture
// name such as "wind_uv_ll.grb" becomes that directory plus "/wind_uv_ll.grb".
std::string fixture(const std::string& name) { return oracle::fixtureGribDir() + "/" + name; }
std::string expected(const std::string& name)
{
    // Expected dumps sit in an "expected" subfolder beside the fixtures, named after the dump plus
    // ".headers.txt" or ".values.txt".
    return oracle::fixtureGribDir() + "/expected/" + name;
}

bool endsWith(const std::string& s, const std::string& tail)
{
    // The size check comes first so that compare never gets a start position past the end of s
    // when tail is the longer string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What the reader's look ahead sees of a file, from its start.
std::vector<CGribFile::MessageGrid> lookAhead(const std::string& path)
{
    // An empty vector means either the file would not open or the look ahead found nothing;
    // callers cannot tell these apart.
    std::vector<CGribFile::MessageGrid> seen;
    CGribFile reader;
    // OpenFile returns 1 on success, so any other result skips the look ahead and leaves nothing
    // seen.
    if (reader.OpenFile(wxString::FromUTF8(path)) == 1)
        reader.LookAhead([&seen](const CGribFile::MessageGrid& m) { seen.push_back(m); });
    return seen;
}

// ---------------------------------------------------------------------------
// Every real file of the shared data against the decoder's inventories and
// value listings.

std::vector<std::string> sharedGribFiles()
{
    // Only files with an inventory dump become test parameters, so a data file without one is left
    // out rather than failing.
    std::vector<std::string> files;
    const std::string dir = oracle::sharedGribDir();
    for (const std::string& name : oracle::listFiles(dir)) {
        // The inventory is looked for as "<dir>/oracle/<name>.inventory.txt", and opening it is
        // the only check that it exists.
        std::ifstream inventory(dir + "/oracle/" + name + ".inventory.txt");
        if (inventory)
            files.push_back(name);
    }
    return files;
}

class SharedGribFile : public testing::TestWithParam<std::string> {};

// The message a value listing belongs to, from the tag in its name.
long selectMessage(const std::string& tag, const Decoding& d)
{
    // The two fixed tags name messages by their 0-based position, so "msg1" is record 0 and
    // "msg8_v24h" is record 7.
    if (tag == "msg1")
        return 0;
    if (tag == "msg8_v24h")
        return 7;
    // The wind tags are found by content instead: parameter 33 for u10_step0 and 34 for v10_step0,
    // taking the first record with that parameter whose p1 is 0.
    int parameter = tag == "u10_step0" ? 33 : tag == "v10_step0" ? 34 : -1;
    if (parameter < 0)
        return -1;
    for (std::size_t i = 0; i < d.records.size(); ++i)
        if (d.records[i].parameter == parameter && d.records[i].p1 == 0)
            return long(i);
    // Any other tag, or a wind tag with no matching record, gives -1, which the caller's ASSERT_GE
    // reports as an unknown listing.
    return -1;
}

TEST_P(SharedGribFile, DecodesAsTheIndependentDecoder)
{
    const std::string name = GetParam();
    const std::string oracleDir = oracle::sharedGribDir() + "/oracle/";
    Decoding d = decodeFile(oracle::sharedGribDir() + "/" + name);
    ASSERT_TRUE(d.opened);
    // A last result of -1 means the reader stopped at a message boundary, as the truncation test
    // below also shows; anything else fails here with the reader's standard error attached.
    EXPECT_EQ(d.last, -1) << d.errors;

    oracle::Inventory inv = oracle::readInventory(oracleDir + name + ".inventory.txt");
    ASSERT_GT(inv.messagesInFile, 0) << "no inventory for " << name;
    // Messages the other decoder cannot read are skipped here too.
    ASSERT_EQ(long(d.records.size()), long(inv.messagesInFile - inv.unreadableMessages))
        << d.errors;
    // Headers are compared row by row only when every message is readable, because a skipped
    // message would shift the reader's records against the inventory rows.
    if (inv.unreadableMessages == 0) {
        ASSERT_EQ(inv.rows.size(), d.records.size());
        for (std::size_t i = 0; i < d.records.size(); ++i)
            gribtest::expectHeader(d.records[i], inv.rows[i],
                                   name + " message " + std::to_string(i + 1));
    }

    // With no inventory rows there is nothing to judge positions by, so they count as trusted;
    // otherwise the first row alone decides for every listing of the file.
    bool trusted = inv.rows.empty() || gribtest::positionsTrusted(inv.rows[0]);
    int listings = 0;
    for (const std::string& file : oracle::listFiles(oracleDir)) {
        // A listing belongs to this file when it starts with the name plus a dot and ends with
        // ".values.txt"; the dot keeps a longer name that shares the same prefix from matching.
        if (file.compare(0, name.size() + 1, name + ".") != 0 || !endsWith(file, ".values.txt"))
            continue;
        ++listings;
        // The 11 is the length of ".values.txt", so for name "a.grb" the file
        // "a.grb.msg1.values.txt" yields the tag "msg1".
        std::string tag = file.substr(name.size() + 1, file.size() - name.size() - 1 - 11);
        auto blocks = oracle::readValues(oracleDir + file);
        // An "all" listing holds one block for each decoded record, in file order.
        if (tag == "all") {
            ASSERT_EQ(blocks.size(), d.records.size());
            for (std::size_t i = 0; i < blocks.size(); ++i)
                gribtest::expectValues(d.records[i], blocks[i], trusted,
                                       file + " block " + std::to_string(i));
            continue;
        }
        long index = selectMessage(tag, d);
        ASSERT_GE(index, 0) << "unknown listing " << file;
        ASSERT_LT(index, long(d.records.size()));
        // Any other listing describes exactly one message.
        ASSERT_EQ(blocks.size(), 1u);
        gribtest::expectValues(d.records[std::size_t(index)], blocks[0], trusted, file);
    }
    // A file without inventory rows still needs at least one value listing, so that it is not
    // passed without any comparison at all.
    if (inv.rows.empty()) {
        EXPECT_GT(listings, 0) << "nothing to compare for " << name;
    }
}

// The look ahead a load sizes its memory by: every message's parameter and
// grid size as the decoder lists them, and the stream left where it was.
TEST_P(SharedGribFile, LooksAheadAtEveryMessageWithoutMovingTheStream)
{
    const std::string name = GetParam();
    const oracle::Inventory inv =
        oracle::readInventory(oracle::sharedGribDir() + "/oracle/" + name + ".inventory.txt");
    // The header fields below come from inventory rows that must line up one for one with the
    // messages, so files with unreadable messages or no rows are skipped.
    if (inv.unreadableMessages > 0 || inv.rows.empty())
        GTEST_SKIP() << "the decoder lists no header of every message";
    const std::string path = oracle::sharedGribDir() + "/" + name;
    const std::vector<CGribFile::MessageGrid> seen = lookAhead(path);
    ASSERT_EQ(inv.rows.size(), seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("message " + std::to_string(i + 1));
        double parameter = 0, ni = 0, nj = 0;
        ASSERT_TRUE(oracle::number(inv.rows[i], "indicatorOfParameter", parameter));
        ASSERT_TRUE(oracle::number(inv.rows[i], "Ni", ni));
        ASSERT_TRUE(oracle::number(inv.rows[i], "Nj", nj));
        EXPECT_EQ(long(parameter), seen[i].parameter);
        // The inventory names the grid type as text, and gridTypeNumber turns it into the number
        // that the look ahead reports as dataRepresentation.
        EXPECT_EQ(gribtest::gridTypeNumber(inv.rows[i].at("gridType")), seen[i].dataRepresentation);
        EXPECT_EQ(long(ni), seen[i].nx);
        EXPECT_EQ(long(nj), seen[i].ny);
    }
    // The reader goes on from where the stream stood, and a look ahead from
    // there sees the rest.
    CGribFile reader;
    ASSERT_EQ(1, reader.OpenFile(wxString::FromUTF8(path)));
    std::size_t before = 0, after = 0;
    // The first look ahead runs from the start of the file, so it counts every message.
    reader.LookAhead([&before](const CGribFile::MessageGrid&) { ++before; });
    // Reading one message moves the stream past it; the record must then be the first message the
    // look ahead saw.
    ASSERT_EQ(0, reader.unpackgrib(reader.stream, reader.record));
    EXPECT_EQ(seen[0].parameter, reader.record.parameter);
    reader.LookAhead([&after](const CGribFile::MessageGrid&) { ++after; });
    EXPECT_EQ(seen.size(), before);
    // The second look ahead starts where the read left off and finds one fewer message, which
    // shows that it starts from the stream's current place; seen is not empty here because the
    // row-count assertion above matched it with a non-empty inventory.
    EXPECT_EQ(seen.size() - 1, after);
    // CleanUp releases the record's buffers once the test no longer needs them.
    reader.CleanUp(reader.record);
}

INSTANTIATE_TEST_SUITE_P(Files, SharedGribFile, testing::ValuesIn(sharedGribFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character of the file name becomes '_'; the cast keeps
                             // isalnum from receiving a negative char.
                             std::string s = info.param;
                             for (char& ch : s)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return s;
                         });

// The current file is the wind file renumbered (33 -> 49, 34 -> 50, level
// type 160 level 0) with the values unchanged; it has no dumps of its own.
TEST(GribFile, RenumberedCurrentsMatchTheWindTheyCameFrom)
{
    Decoding wind = decodeFile(oracle::sharedGribDir() + "/gfs_wind_1deg_tasman_sea.grb");
    Decoding current = decodeFile(oracle::sharedGribDir() + "/derived_currents49_50_from_wind.grb");
    // The wind file is decoded without its result being checked here; the size assertions that
    // follow catch a short read of either file.
    EXPECT_EQ(current.last, -1);
    ASSERT_EQ(current.records.size(), wind.records.size());
    ASSERT_FALSE(wind.records.empty());
    for (std::size_t i = 0; i < wind.records.size(); ++i) {
        const auto& w = wind.records[i];
        const auto& c = current.records[i];
        // Each wind message maps by position to one current message, so a record that was not
        // parameter 33 in the wind file must be 50 in the current file.
        EXPECT_EQ(c.parameter, w.parameter == 33 ? 49 : 50);
        EXPECT_EQ(c.levelType, 160);
        EXPECT_EQ(c.level1, 0);
        EXPECT_EQ(c.p2, w.p2);
        // The grids must be equal value for value, because the renumbering left the packed data
        // unchanged.
        EXPECT_EQ(c.grid, w.grid) << "message " << i + 1;
    }
}

// The two files whose decoder listings place points wrongly: the row
// increment is 0.5 degrees, and the first row lies at the first latitude.
TEST(GribFile, RowIncrementWithTopBitSetMeansItsMagnitude)
{
    Decoding d = decodeFile(oracle::sharedGribDir() + "/gfs_0p5_mediterranean_8param.grb");
    ASSERT_FALSE(d.records.empty());
    // Every message of the file is checked against the same increments and latitudes.
    for (const auto& rec : d.records) {
        EXPECT_DOUBLE_EQ(rec.dj, 0.5);
        EXPECT_DOUBLE_EQ(rec.di, 0.5);
        EXPECT_DOUBLE_EQ(rec.la1, 48.0);
        EXPECT_DOUBLE_EQ(rec.la2, 25.0);
    }
}

// ---------------------------------------------------------------------------
// Fixtures: what each file decodes to, in order, and how reading ends.

struct Expect {
    // The dump's base name, used for both expected files.
    const char* dump; // expected/<dump>.headers.txt and .values.txt
    int message;      // 0-based message of the dump
};

struct FixtureCase {
    const char* file;
    std::vector<Expect> decoded;
    // The result expected from the final read, -1 or 1, as the Decoding's last field reports it.
    int last;
    const char* message;                  // expected on standard error ("" = nothing asked)
    // Empty by default, for files in which no message is skipped.
    std::vector<SkipReason> skipped = {}; // the reasons recorded for skipped messages
};

// Without this overload gtest would print the whole case's raw bytes in failure messages; the file
// name alone identifies the case.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

class GribFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(GribFixture, DecodesTheUsableMessages)
{
    const FixtureCase& fc = GetParam();
    Decoding d = decodeFile(fixture(fc.file));
    ASSERT_TRUE(d.opened) << fc.file;
    EXPECT_EQ(d.last, fc.last) << d.errors;
    // Searching for "" always succeeds at position 0, which is why an empty message asks nothing.
    EXPECT_NE(d.errors.find(fc.message), std::string::npos) << "stderr: " << d.errors;
    // Every reason is checked, not only the listed ones, so a message that is skipped for an
    // unexpected reason shows up as a count of 1 where 0 was expected.
    for (int r = 0; r < kSkipReasonCount; ++r) {
        const SkipReason reason = static_cast<SkipReason>(r);
        EXPECT_EQ(d.skipped.Count(reason),
                  int(std::count(fc.skipped.begin(), fc.skipped.end(), reason)))
            << SkipReasonText(reason);
    }
    // Each message the reader found is either decoded or skipped, so the found count must equal
    // the two lists together.
    EXPECT_EQ(d.skipped.FoundCount(), int(fc.decoded.size() + fc.skipped.size()));
    ASSERT_EQ(d.records.size(), fc.decoded.size()) << d.errors;
    for (std::size_t i = 0; i < fc.decoded.size(); ++i) {
        const Expect& e = fc.decoded[i];
        std::string what = std::string(fc.file) + " message " + std::to_string(i + 1);
        oracle::Inventory inv =
            oracle::readInventory(expected(std::string(e.dump) + ".headers.txt"));
        // e.message picks a row of the dump, which may describe several messages, as wind_uv_ll's
        // four do.
        ASSERT_LT(std::size_t(e.message), inv.rows.size()) << e.dump;
        gribtest::expectHeader(d.records[i], inv.rows[std::size_t(e.message)], what);
        auto blocks = oracle::readValues(expected(std::string(e.dump) + ".values.txt"));
        // A dump without values leaves only the header to compare.
        if (!blocks.empty()) {
            ASSERT_LT(std::size_t(e.message), blocks.size());
            gribtest::expectValues(d.records[i], blocks[std::size_t(e.message)], true, what);
        }
    }
}

// The look ahead finds the messages where the reader does: every message
// decoded is among those it saw, in the same order.
TEST_P(GribFixture, LooksAheadAtTheMessagesTheReaderFinds)
{
    const FixtureCase& fc = GetParam();
    const Decoding d = decodeFile(fixture(fc.file));
    const std::vector<CGribFile::MessageGrid> seen = lookAhead(fixture(fc.file));
    // The look ahead may see fewer messages than the reader found, but never more.
    EXPECT_LE(seen.size(), std::size_t(d.skipped.FoundCount()));
    std::size_t next = 0;
    // This is a greedy in-order match: each record uses up the next look-ahead entry that has the
    // same parameter and grid size, and any entries skipped on the way are those the reader did
    // not decode.
    for (const CGribFile::GRIBRecord& rec : d.records) {
        while (next < seen.size() && !(seen[next].parameter == rec.parameter &&
                                       seen[next].nx == rec.nx && seen[next].ny == rec.ny))
            ++next;
        ASSERT_LT(next, seen.size()) << "a message of parameter " << rec.parameter << " not seen";
        ++next;
    }
}

// The four messages of the wind_uv_ll dump, by their 0-based position; many damaged fixtures are
// expected to yield one or two of them.
const Expect U1{"wind_uv_ll", 0}, V1{"wind_uv_ll", 1}, U2{"wind_uv_ll", 2}, V2{"wind_uv_ll", 3};

// The cases run in the order listed, and each gets the fixture's file name up to its first dot as
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, GribFixture,
    testing::Values(
        // Well-formed: scaling signs (D > 0, D < 0 with a bit map, E < 0), a
        // constant field, scanning modes, increments not given.
        FixtureCase{"wind_uv_ll.grb", {U1, V1, U2, V2}, -1, ""},
        FixtureCase{"prmsl_bitmap.grb", {{"prmsl_bitmap", 0}}, -1, ""},
        FixtureCase{"u_negE.grb", {{"u_negE", 0}}, -1, ""},
        FixtureCase{"const_bits0.grb", {{"const_bits0", 0}}, -1, ""},
        FixtureCase{"scan_we.grb", {{"scan_we", 0}}, -1, ""},
        FixtureCase{"scan_sn.grb", {{"scan_sn", 0}}, -1, ""},
        FixtureCase{"scan_colmajor.grb", {{"scan_colmajor", 0}}, -1, ""},
        FixtureCase{"increments_missing.grb", {{"increments_missing", 0}}, -1, ""},
        FixtureCase{"gaussian_n32.grb", {{"gaussian_n32", 0}}, -1, ""},
        // Between and around messages.
        FixtureCase{"junk_stray_g.grb", {U1, V1, U2}, -1, ""},
        FixtureCase{"no7777.grb", {U1, V1}, -1, "Warning: no end section found\n"},
        FixtureCase{"truncated_last.grb", {U1}, 1, "eof error"},
        FixtureCase{"edition0_then_ed1.grb", {U1}, -1, "edition 0", {SkipReason::Edition0}},
        FixtureCase{"edition2.grb", {U1}, -1, ""},
        // Messages skipped, the next one still read.
        FixtureCase{
            "gdsless.grb", {U1}, -1, "without grid description", {SkipReason::NoGridDescription}},
        FixtureCase{"rotated_ll.grb", {U1}, -1, "rotated", {SkipReason::Rotated}},
        FixtureCase{"ni_missing.grb", {U1}, -1, "quasi-regular", {SkipReason::QuasiRegular}},
        FixtureCase{"sh_spectral.grb",
                    {U1},
                    -1,
                    "Grid type 50 is not understood\n",
                    {SkipReason::GridTypeUnknown}},
        FixtureCase{"predef_bitmap.grb",
                    {U1},
                    -1,
                    "Error: unknown pre-defined bit-map 5\n",
                    {SkipReason::PredefinedBitMap}},
        FixtureCase{"big_second_order.grb",
                    {U1},
                    -1,
                    "Error: complex packing not currently supported\n",
                    {SkipReason::ComplexPacking}},
        FixtureCase{"packwidth33.grb",
                    {U1},
                    -1,
                    "Error: unpacking 33 bits into a 32-bit field\n",
                    {SkipReason::TooWide}},
        FixtureCase{
            "bds_length_lies.grb", {V1}, -1, "section lengths", {SkipReason::SectionLengths}},
        FixtureCase{"bds_too_short.grb", {V1}, -1, "section lengths", {SkipReason::SectionLengths}},
        FixtureCase{"pds_too_short.grb", {U1}, -1, "section lengths", {SkipReason::SectionLengths}},
        FixtureCase{"short_bitmap.grb", {U1}, -1, "bit map shorter", {SkipReason::BitMapShort}},
        FixtureCase{"few_values.grb", {U1}, -1, "fewer packed values", {SkipReason::TooFewValues}},
        FixtureCase{"complex_among_good.grb",
                    {U1, V1},
                    -1,
                    "complex packing",
                    {SkipReason::ComplexPacking}}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        // Everything from the first dot on is dropped, so "wind_uv_ll.grb" becomes "wind_uv_ll",
        // which contains only characters gtest allows.
        std::string s = info.param.file;
        return s.substr(0, s.find('.'));
    });

TEST(GribFile, GaussianGridKeepsTheNumberOfParallels)
{
    Decoding d = decodeFile(fixture("gaussian_n32.grb"));
    ASSERT_EQ(d.records.size(), 1u);
    // This record reports its grid as dataRepresentation 4.
    EXPECT_EQ(d.records[0].dataRepresentation, 4);
    // For this grid, dj holds 32, the number the fixture's name carries, not an increment in
    // degrees.
    EXPECT_EQ(d.records[0].dj, 32.0);
}

TEST(GribFile, CataloguedGridDropsTheFirstPackedValue)
{
    // The same 21 packed values: as a 21 x 1 field, and as grid 23 with 20
    // points, which must skip the first.
    Decoding d = decodeFile(fixture("catalogued_grid23.grb"));
    ASSERT_EQ(d.records.size(), 1u) << d.errors;
    auto blocks = oracle::readValues(expected("catalogued_source.values.txt"));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].size(), 21u);
    const auto& rec = d.records[0];
    // The grid number read from the message, which here gives the grid's size, not the grid
    // description.
    EXPECT_EQ(rec.gridId, 23);
    ASSERT_EQ(rec.nx, 20);
    for (int c = 0; c < 20; ++c)
        EXPECT_NEAR(rec.grid[0][std::size_t(c)], blocks[0][std::size_t(c) + 1].value, 1e-9) << c;
}

// ---------------------------------------------------------------------------
// Messages built octet by octet for the header rules.

struct Build {
    // These defaults build one small valid message: a 2 x 1 latitude/longitude grid holding packed
    // values 5 and 7 at 8 bits, with reference 10, so it decodes to 15 and 17.
    int pdsLength = 28;
    // Octets 11 and 12 hold the level; the tests show them read either as one 16-bit value or as
    // two separate values, depending on the level type.
    int levelType = 1, octet11 = 0, octet12 = 0;
    // The year within the century, and the century counted from 1; the tests read 24 and 21 as
    // 2024.
    int year = 24, century = 21;
    int timeRange = 0, average = 0;
    int decimalScale = 0;                 // D
    int binaryScale = 0;                  // E
    std::uint32_t reference = 0x41A00000; // 10.0 as an IBM float
    int width = 8;
    // The values, in order, that are packed into the data section at the given width.
    std::vector<unsigned> packed{5, 7};
    // The grid type written in the grid description; 3 and 5 take the projected layout in
    // buildMessage.
    int type = 0;
    int nx = 2, ny = 1;
};

void put24(std::string& s, unsigned v)
{
    // Each call appends the value big-endian; casting to char keeps only the low eight bits of
    // each shifted value.
    s += char(v >> 16);
    s += char(v >> 8);
    s += char(v);
}
void put16(std::string& s, unsigned v)
{
    s += char(v >> 8);
    s += char(v);
}
unsigned signMagnitude(int v, unsigned signBit)
{
    // The sign goes in the top bit, and the magnitude in the bits below it; for example, -10000
    // with 0x800000 gives 0x800000 | 10000.
    return v < 0 ? signBit | unsigned(-v) : unsigned(v);
}

std::string buildMessage(const Build& b)
{
    std::string pds;
    // The product definition is laid out so that D lands in octets 27 and 28; a pdsLength below 28
    // still writes 28 octets, because the padding loop below only adds octets.
    put24(pds, unsigned(b.pdsLength));
    pds += char(2);
    pds += char(7);
    pds += char(81);
    pds += char(255);
    pds += char(0x80);
    // Parameter 33, which the look-ahead and renumbering tests treat as the u wind component.
    pds += char(33);
    pds += char(b.levelType);
    pds += char(b.octet11);
    pds += char(b.octet12);
    pds += char(b.year);
    // Month 1, day 15, hour 6 and minute 30 follow the year; the tests read them back as month 1,
    // day 15 and time 630.
    pds += char(1);
    pds += char(15);
    pds += char(6);
    pds += char(30);
    pds += char(1);
    pds += char(6);
    pds += char(0);
    // The time range sits in octet 21 and the 16-bit average count in octets 22 and 23; the level
    // test shows that the count is kept only for time range 3.
    pds += char(b.timeRange);
    put16(pds, unsigned(b.average));
    pds += char(0);
    pds += char(b.century);
    pds += char(0);
    put16(pds, signMagnitude(b.decimalScale, 0x8000));
    // Octets beyond 28 are filled with 0x5A, so a test can recognise them when the reader copies
    // them as the extension.
    while (pds.size() < std::size_t(b.pdsLength))
        pds += char(0x5A);

    std::string gds;
    // The grid description is always 32 octets long, whichever layout follows the grid size.
    put24(gds, 32);
    gds += char(0);
    gds += char(255);
    gds += char(b.type);
    put16(gds, unsigned(b.nx));
    put16(gds, unsigned(b.ny));
    // Latitudes and longitudes are written in thousandths of a degree, so 50000 is read as 50.0
    // and the signed -9000 later as -9.0.
    put24(gds, 50000);                           // la1
    put24(gds, signMagnitude(-10000, 0x800000)); // lo1
    gds += char(0x80);
    // Types 3 and 5 put LoV, Dx and Dy where the lat/lon layout has its far corner and increments;
    // the projected-grid test reads them back as 60.0, 1000 and 2000.
    if (b.type == 3 || b.type == 5) {
        put24(gds, 60000); // LoV
        put24(gds, 1000);  // Dx
        put24(gds, 2000);  // Dy
        gds += char(0);
    } else {
        // The far corner is at 50.0, -9.0, and both increments are 1000, which the reader gives as
        // 1.0 degree.
        put24(gds, 50000);
        put24(gds, signMagnitude(-9000, 0x800000));
        put16(gds, 1000);
        put16(gds, 1000);
    }
    gds += char(0);
    while (gds.size() < 32)
        gds += char(0);

    std::string data;
    // Values are shifted into acc and whole octets are taken from its top; for example, two 12-bit
    // values give 24 bits, which is exactly three octets.
    std::uint64_t acc = 0;
    int bits = 0;
    for (unsigned x : b.packed) {
        acc = (acc << b.width) | x;
        bits += b.width;
        while (bits >= 8) {
            data += char((acc >> (bits - 8)) & 0xFF);
            bits -= 8;
        }
    }
    int fill = 0;
    // Leftover bits are moved to the top of one last octet and zero-filled; with two 5-bit values,
    // 10 bits make two octets and fill is 6.
    if (bits) {
        data += char((acc << (8 - bits)) & 0xFF);
        fill = 8 - bits;
    }
    std::string bds;
    // The data section is its 11 header octets plus the packed data, so the default two 8-bit
    // values make a length of 13.
    put24(bds, unsigned(11 + data.size()));
    bds += char(fill);
    // Octet 4 holds only the fill count; the flag bits above it are left clear for the skip test
    // to set.
    put16(bds, signMagnitude(b.binaryScale, 0x8000));
    bds += char(b.reference >> 24);
    bds += char(b.reference >> 16);
    bds += char(b.reference >> 8);
    bds += char(b.reference);
    bds += char(b.width);
    bds += data;

    std::string msg = "GRIB";
    // The total length counts the 8-octet indicator, the three sections and the "7777" end marker;
    // the default message comes to 8 + 28 + 32 + 13 + 4 = 85.
    put24(msg, unsigned(8 + pds.size() + gds.size() + bds.size() + 4));
    msg += char(1);
    return msg + pds + gds + bds + "7777";
}

CGribFile::GRIBRecord decodeOne(const Build& b, std::string* errors = nullptr)
{
    Decoding d = decodeBytes(buildMessage(b));
    if (errors)
        *errors = d.errors;
    // A missing record fails the current test, yet a default record is still returned so that the
    // caller's own checks can run.
    EXPECT_EQ(d.records.size(), 1u) << d.errors;
    return d.records.empty() ? CGribFile::GRIBRecord() : d.records[0];
}

TEST(GribFile, RecordsWhyBuiltMessagesAreSkipped)
{
    // Flags and sizes no fixture shows, each message followed by a good one.
    const std::size_t bdsOctet4 = 8 + 28 + 32 + 3;
    auto flagged = [&](unsigned flag) {
        std::string m = buildMessage(Build());
        // OR-ing keeps the fill count in the low bits and sets only the flag under test.
        m[bdsOctet4] = char(static_cast<unsigned char>(m[bdsOctet4]) | flag);
        return m;
    };
    Build huge;
    // 4097 x 4097 is 16785409 points, just over 2^24 = 16777216; the message packs only two
    // values, so the grid size alone causes the skip.
    huge.nx = huge.ny = 4097; // above the 2^24 points the reader builds
    struct Case {
        const char* what;
        std::string message;
        SkipReason reason;
    } cases[] = {
        {"spherical harmonics", flagged(0x80), SkipReason::SphericalHarmonics},
        {"flags of octet 14", flagged(0x10), SkipReason::ComplexPacking},
        {"grid too large", buildMessage(huge), SkipReason::GridTooLarge},
    };
    for (const Case& c : cases) {
        // A good default message follows each bad one; the next checks expect exactly one record
        // and one skip among two messages found.
        Decoding d = decodeBytes(c.message + buildMessage(Build()));
        EXPECT_EQ(d.records.size(), 1u) << c.what;
        EXPECT_EQ(d.skipped.Total(), 1) << c.what;
        EXPECT_EQ(d.skipped.Count(c.reason), 1) << c.what;
        EXPECT_EQ(d.skipped.FoundCount(), 2) << c.what;
    }
}

TEST(GribFile, ScalesByPowersOfTwoAndTen)
{
    struct Case {
        int D, E;
        std::uint32_t R;
        double first, second; // packed 5 and 7
    } cases[] = {
        {1, 0, 0x41A00000, 1.5, 1.7},      // (10 + 5) / 10
        {-1, 0, 0x41A00000, 150.0, 170.0}, // sign bit on D
        {0, -1, 0x41A00000, 12.5, 13.5},   // sign bit on E
        {0, 2, 0xC1A00000, 10.0, 18.0},    // negative reference
        {2, 3, 0x41A00000, 0.5, 0.66},
    };
    for (const Case& c : cases) {
        Build b;
        b.decimalScale = c.D;
        b.binaryScale = c.E;
        b.reference = c.R;
        auto rec = decodeOne(b);
        ASSERT_EQ(rec.grid.size(), 1u);
        EXPECT_NEAR(rec.grid[0][0], c.first, 1e-12) << c.D << " " << c.E;
        EXPECT_NEAR(rec.grid[0][1], c.second, 1e-12) << c.D << " " << c.E;
        // The record keeps D with its sign restored from the sign-magnitude form in the message.
        EXPECT_EQ(rec.decimalScale, c.D);
    }
}

TEST(GribFile, ReadsLevelsYearsAndAverages)
{
    struct Case {
        int levelType, o11, o12, year, century, timeRange, average;
        int level1, level2, fullYear, averageCount;
    } cases[] = {
        {100, 0x01, 0xF4, 5, 21, 0, 0, 500, 0, 2005, 0},  // 16-bit level
        {1, 0x01, 0xF4, 100, 20, 0, 0, 1, 244, 2000, 0},  // two octets apart; year 100 of the 20th
        {112, 3, 7, 24, 21, 3, 12, 3, 7, 2024, 12},       // layer; time range with an average count
        {105, 0x00, 0x0A, 99, 20, 1, 12, 10, 0, 1999, 0}, // no average count for range 1
    };
    for (const Case& c : cases) {
        Build b;
        b.levelType = c.levelType;
        b.octet11 = c.o11;
        b.octet12 = c.o12;
        b.year = c.year;
        b.century = c.century;
        b.timeRange = c.timeRange;
        b.average = c.average;
        auto rec = decodeOne(b);
        EXPECT_EQ(rec.level1, c.level1) << c.levelType;
        EXPECT_EQ(rec.level2, c.level2) << c.levelType;
        EXPECT_EQ(rec.year, c.fullYear);
        EXPECT_EQ(rec.averageCount, c.averageCount);
        // Hour 6 and minute 30 of the built message give the time 630 in every case.
        EXPECT_EQ(rec.time, 630);
        EXPECT_EQ(rec.month, 1);
        EXPECT_EQ(rec.day, 15);
    }
}

TEST(GribFile, CopiesThePdsExtension)
{
    std::string errors;
    Build b;
    b.pdsLength = 44; // extension from octet 41
    auto rec = decodeOne(b, &errors);
    // The extension is the part of the product definition beyond 40 octets: 44 - 40 = 4 octets,
    // all of them 0x5A padding.
    EXPECT_EQ(rec.pdsExtLength, 4);
    EXPECT_EQ(rec.pdsExtension, std::vector<unsigned char>(4, 0x5A));
    // The errors variable is overwritten on each decodeOne call, so the next check sees only that
    // message's warnings.
    EXPECT_EQ(errors, "");
    // The second value still decodes to 10 + 7, showing that the extension does not shift the
    // sections that follow.
    EXPECT_NEAR(rec.grid[0][1], 17.0, 1e-12);

    b.pdsLength = 32; // extension in the wrong place
    rec = decodeOne(b, &errors);
    // A 32-octet definition still reports a 4-octet extension, together with the warning below.
    EXPECT_EQ(rec.pdsExtLength, 4);
    EXPECT_EQ(errors, "Warning: PDS extension is in wrong location\n");
    EXPECT_NEAR(rec.grid[0][1], 17.0, 1e-12);
}

TEST(GribFile, ProjectedGridsLeaveTheLatLonCornersAlone)
{
    Build ll;
    ll.nx = 2;
    // Decoding the lat/lon message alone gives the corner and increment values that the projected
    // record is expected to keep.
    auto first = decodeOne(ll);
    Build ps;
    ps.type = 5;
    // Both messages are read by one reader in order; the projected one comes second, so any corner
    // values it does not set are left from the first.
    std::string both = buildMessage(ll) + buildMessage(ps);
    Decoding d = decodeBytes(both);
    ASSERT_EQ(d.records.size(), 2u) << d.errors;
    const auto& rec = d.records[1];
    EXPECT_EQ(rec.dataRepresentation, 5);
    EXPECT_DOUBLE_EQ(rec.lov, 60.0);
    EXPECT_EQ(rec.dx, 1000);
    EXPECT_EQ(rec.dy, 2000);
    EXPECT_DOUBLE_EQ(rec.la2, first.la2);
    // The projected layout carries no far longitude or increment, so -9.0 and 1.0 remain from the
    // lat/lon message before it.
    EXPECT_DOUBLE_EQ(rec.lo2, -9.0);
    EXPECT_DOUBLE_EQ(rec.di, 1.0);
    // The data are the same in both layouts: reference 10 plus the packed 5.
    EXPECT_DOUBLE_EQ(rec.grid[0][0], 15.0);
}

TEST(GribFile, EndsOrFailsAtTheStartOfAMessage)
{
    struct Case {
        std::string octets;
        int result;
    } cases[] = {
        {"", -1},
        {"no message here at all", -1},
        {"GR", 1},   // 1-3 octets left
        {"GRIB", 1}, // nothing after the indicator
        {"GRIB\x00\x00", 1},
        {"xxGRIGRI", -1},
        {std::string("GRIB\x00\x00\x08\x01", 8), -1}, // length 8: no message
        {std::string("GRIB\x00\x01\x00\x02", 8), -1}, // edition 2 ends the data
        {std::string("GRIB\x00\x01\x00\x01", 8), 1},  // edition 1, cut short
    };
    for (const Case& c : cases) {
        Decoding d = decodeBytes(c.octets);
        // Quotes mark where the octets start and stop in the failure message; the embedded zero
        // octets end the printed text early.
        EXPECT_EQ(d.last, c.result) << '"' << c.octets << '"';
        EXPECT_TRUE(d.records.empty());
    }
}

// ---------------------------------------------------------------------------
// Bit routines.

TEST(GribFile, GetBitsAndIbmFloats)
{
    const unsigned char octets[] = {0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x9A};
    unsigned int v = 77;
    EXPECT_TRUE(CGribFile::getBits(octets, &v, 4, 0));
    // Given the existing comment on a count of 0, the fourth argument is the count of bits and the
    // third is where reading starts.
    EXPECT_EQ(v, 77u); // a count of 0 leaves the result alone
    EXPECT_TRUE(CGribFile::getBits(octets, &v, 4, 12));
    EXPECT_EQ(v, 0xBCDu);
    EXPECT_TRUE(CGribFile::getBits(octets, &v, 28, 32)); // straddles five octets
    EXPECT_EQ(v, 0x23456789u);
    EXPECT_TRUE(CGribFile::getBits(octets, &v, 63, 1));
    EXPECT_EQ(v, 0u);
    testing::internal::CaptureStderr();
    // A count above 32 fails with the message below, and the result is not checked afterwards.
    EXPECT_FALSE(CGribFile::getBits(octets, &v, 0, 33));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: unpacking 33 bits into a 32-bit field\n");

    const unsigned char ibm[] = {0x42, 0x64, 0x00, 0x00, 0xC1, 0x10,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The second argument is a bit offset into the octets, so 0, 32 and 64 pick the three 4-octet
    // values in turn.
    EXPECT_EQ(CGribFile::ibm2real(ibm, 0), 100.0);
    EXPECT_EQ(CGribFile::ibm2real(ibm, 32), -1.0);
    EXPECT_EQ(CGribFile::ibm2real(ibm, 64), 0.0);
    const unsigned char third[] = {0x40, 0x55, 0x55, 0x55}; // 0x555555 / 2^24
    EXPECT_DOUBLE_EQ(CGribFile::ibm2real(third, 0), double(0x555555) / 16777216.0);
}

// ---------------------------------------------------------------------------
// Streams and buffers.

TEST(GribFile, OpenAndCloseManageTheStream)
{
    CGribFile reader;
    // A failed open returns 0 and leaves the stream null.
    EXPECT_EQ(reader.OpenFile("/nonexistent/file.grb"), 0);
    EXPECT_EQ(reader.stream, nullptr);
    const wxString path = wxString::FromUTF8(fixture("wind_uv_ll.grb").c_str());
    // Far more opens than the process may hold descriptors: each open closes
    // the stream before.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(reader.OpenFile(path), 1) << i;
    // The stream from the last of the 3000 opens still reads its first message.
    EXPECT_EQ(reader.unpackgrib(reader.stream, reader.record), 0);
    EXPECT_EQ(reader.CloseFile(), 1);
    EXPECT_EQ(reader.stream, nullptr);
    // Closing twice also returns 1, so a close with no stream open does not fail.
    EXPECT_EQ(reader.CloseFile(), 1);
    for (int i = 0; i < 3000; ++i) {
        CGribFile other;
        ASSERT_EQ(other.OpenFile(path), 1) << i; // the destructor closes
    }
}

// Only a regular file is read: a FIFO nobody writes, a device that never
// ends and a folder are refused at once, as a missing file is.
TEST(GribFile, OnlyARegularFileOpens)
{
    // The folder is temporary and holds the FIFO for the length of the test.
    TempFolder folder{"isovane-open"};
    const std::string fifo = folder.File("fifo.grb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The three paths cover a FIFO, a character device and a directory; each needs its own reader,
    // so that no earlier state is involved.
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder.Path()}) {
        CGribFile reader;
        EXPECT_EQ(reader.OpenFile(wxString::FromUTF8(path.c_str())), 0) << path;
        EXPECT_EQ(reader.stream, nullptr) << path;
    }
}

TEST(GribFile, CleanUpReleasesTheBuffers)
{
    CGribFile reader;
    ASSERT_EQ(reader.OpenFile(wxString::FromUTF8(fixture("prmsl_bitmap.grb").c_str())), 1);
    ASSERT_EQ(reader.unpackgrib(reader.stream, reader.record), 0);
    // After a read, the record's buffer points into the reader's own message buffer, which is why
    // CleanUp must clear both.
    EXPECT_TRUE(reader.ownsMessageBuffer);
    EXPECT_EQ(reader.record.buffer, reader.messageBuffer.data());
    EXPECT_EQ(reader.record.gridRowCount, 4);
    // The bit map in this fixture marks the third point of the first row as absent, so it holds
    // the reader's missing value.
    EXPECT_EQ(reader.record.grid[0][2], reader.missingValue);
    reader.CleanUp(reader.record);
    EXPECT_FALSE(reader.ownsMessageBuffer);
    EXPECT_TRUE(reader.messageBuffer.empty());
    EXPECT_EQ(reader.record.buffer, nullptr);
    EXPECT_TRUE(reader.record.grid.empty());
    EXPECT_EQ(reader.record.gridRowCount, 0);
    // The stream stays open after CleanUp; the fixture holds only one message, so the next read
    // ends with -1.
    EXPECT_EQ(reader.unpackgrib(reader.stream, reader.record), -1);
}

// ---------------------------------------------------------------------------
// Long searches: megabytes of junk before a message.

// However long the junk before them, the messages decode as they do alone,
// wherever their marker lies and whatever beginnings of one come just
// before it; the look ahead sees them too. Both searches ask the progress
// given every few megabytes, each time further on.
TEST(GribFile, MessagesBehindMegabytesOfJunkDecodeAsAlone)
{
    const std::string wind = ReadFileBytes(fixture("wind_uv_ll.grb"));
    const oracle::Inventory inv = oracle::readInventory(expected("wind_uv_ll.headers.txt"));
    const auto blocks = oracle::readValues(expected("wind_uv_ll.values.txt"));
    ASSERT_EQ(inv.rows.size(), 4u);
    ASSERT_EQ(blocks.size(), 4u);
    // The junk is written as a sparse file, so sizes of several MiB cost no disk space.
    const std::int64_t mib = std::int64_t(1) << 20;
    struct Case {
        std::int64_t zeros; // then the stray octets, then the messages
        const char* stray;
    };
    // The messages start at 4 MiB - 2, straddling the 4 MiB mark; at 9 MiB + 1, after "GGRI"; and
    // at 17 MiB + 1, after "GR".
    const Case cases[] = {{4 * mib - 2, ""}, {9 * mib - 3, "GGRI"}, {17 * mib - 1, "GR"}};
    const TempFolder folder("isovane-junk-first");
    const std::string path = folder.File("junk_first.grb");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zeros << " zeros, then '" << c.stray << "'");
        const std::string tail = c.stray + wind;
        // The file size is the zeros plus the stray octets plus the four messages, and every
        // progress call must report this size as the total.
        const std::uint64_t size = std::uint64_t(c.zeros) + tail.size();
        ASSERT_TRUE(
            WriteSparseFile(path, std::int64_t(size),
                            {{c.zeros, std::vector<unsigned char>(tail.begin(), tail.end())}}));
        std::vector<std::uint64_t> told; // the positions the progress was told
        const LoadProgress progress = [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, size);
            EXPECT_LE(done, size);
            told.push_back(done);
            return true;
        };
        // At least once per 5 MiB of junk, each time further on.
        auto expectAsked = [&](const char* search) {
            // At least one call per whole 5 MiB of zeros: 0 for 4 MiB - 2, 1 for 9 MiB - 3 and 3
            // for 17 MiB - 1.
            EXPECT_GE(told.size(), std::size_t(c.zeros / (5 * mib))) << search;
            // adjacent_find with greater_equal finds the first pair that does not increase, so
            // finding none means every reported position was further on than the one before.
            EXPECT_EQ(std::adjacent_find(told.begin(), told.end(), std::greater_equal<>()),
                      told.end())
                << search;
            told.clear();
        };

        CGribFile reader;
        ASSERT_EQ(reader.OpenFile(wxString::FromUTF8(path)), 1);
        std::size_t seen = 0;
        // LookAhead returns true when it runs to the end without being stopped.
        EXPECT_TRUE(reader.LookAhead([&seen](const CGribFile::MessageGrid&) { ++seen; }, progress));
        EXPECT_EQ(seen, 4u);
        expectAsked("look ahead");
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(reader.unpackgrib(reader.stream, reader.record, progress), 0) << i;
            const std::string what = "message " + std::to_string(i + 1);
            gribtest::expectHeader(reader.record, inv.rows[i], what);
            gribtest::expectValues(reader.record, blocks[i], true, what);
        }
        // The read after the fourth message ends with -1; its progress calls are counted together
        // with those of the four reads before it.
        EXPECT_EQ(reader.unpackgrib(reader.stream, reader.record, progress), -1);
        expectAsked("reading");
        reader.CleanUp(reader.record);
    }
}

// A file of junk far larger than a search should take unasked: each search
// stops at the progress's first no, long before the end.
TEST(GribFile, SearchesThroughJunkStopWhenTheProgressSaysSo)
{
    const std::uint64_t mib = std::uint64_t(1) << 20;
    // An edition 0 header: the search goes on 8 octets behind it.
    const std::string edition0("GRIB\0\0\x18\0", 8);
    // An edition 1 message of 16 octets whose sections do not fit: skipped.
    const std::string broken = std::string("GRIB\0\0\x10\x01", 8) + std::string(8, '\0');
    struct Case {
        const char* name;
        std::uint64_t size;
        std::vector<BytesAt> pieces;
    };
    // The sizes of the second and third cases are set below: the second as the flood's length and
    // the third from the broken messages placed in it.
    std::vector<Case> cases = {{"nothing but zeros", 256 * mib, {}},
                               {"edition 0 headers back to back", 16 * mib, {}},
                               {"junk between messages that cannot be decoded", 0, {}}};
    std::string flood;
    // 16 MiB is a multiple of 8, so the flood fills the file exactly, from offset 0.
    while (flood.size() < cases[1].size)
        flood += edition0;
    cases[1].pieces.push_back({0, std::vector<unsigned char>(flood.begin(), flood.end())});
    for (int i = 0; i < 20; ++i) {
        // Each broken message starts 900 KiB after the end of the one before, so the first is at
        // 921600 and the second at 921616 + 921600; after 20 of them the file ends right after the
        // last.
        const std::int64_t at = std::int64_t(cases[2].size + 900 * 1024);
        cases[2].pieces.push_back({at, std::vector<unsigned char>(broken.begin(), broken.end())});
        cases[2].size = std::uint64_t(at) + broken.size();
    }
    // The reader warns once or twice per message it skips: standard error
    // goes nowhere for the length of the test.
    struct QuietStderr {
        // The saved descriptor is taken in the member initializer, before the constructor body
        // redirects 2.
        int saved = ::dup(2);
        QuietStderr()
        {
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, 2);
            ::close(devNull);
        }
        ~QuietStderr()
        {
            // Output still in stderr's stdio buffer is flushed while 2 still points at /dev/null,
            // so that it does not appear once 2 is restored.
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
        }
    } quiet;
    // The quiet object lives until the end of the test, so every case below runs with standard
    // error discarded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("isovane-junk-only");
        const std::string path = folder.File("junk.grb");
        ASSERT_TRUE(WriteSparseFile(path, std::int64_t(c.size), c.pieces));
        int asked = 0;
        std::uint64_t reached = 0;
        const LoadProgress stopAtTheThird = [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_EQ(total, c.size);
            // Each reported position must be further on than the last, and the last one is kept in
            // reached for the checks after the search.
            EXPECT_GT(done, reached);
            reached = done;
            // This returns true for the first two calls and false on the third, since 3 < 3 fails.
            return ++asked < 3;
        };
        CGribFile reader;
        ASSERT_EQ(reader.OpenFile(wxString::FromUTF8(path)), 1);
        // LookAhead returns false when the progress stops it.
        EXPECT_FALSE(reader.LookAhead([](const CGribFile::MessageGrid&) {}, stopAtTheThird));
        EXPECT_EQ(asked, 3);
        EXPECT_LT(reached, c.size);
        EXPECT_EQ(std::ftell(reader.stream), 0); // the look ahead leaves the stream alone

        asked = 0;
        reached = 0;
        // A stopped read returns kStopped, not -1 or 1, so callers can tell a cancel apart from an
        // end or a failure.
        EXPECT_EQ(reader.unpackgrib(reader.stream, reader.record, stopAtTheThird),
                  CGribFile::kStopped);
        EXPECT_EQ(asked, 3);
        EXPECT_LT(reached, c.size);
        // The stream is left exactly at the last position the progress was told.
        EXPECT_EQ(std::uint64_t(std::ftell(reader.stream)), reached);
    }
}

// ---------------------------------------------------------------------------
// Damaged input: never a crash, and every whole message before the damage.

TEST(GribFile, TruncatedFilesKeepTheWholeMessagesBeforeTheCut)
{
    const std::string name = "gfs_0p5_mediterranean_8param.grb";
    const std::string data = ReadFileBytes(oracle::sharedGribDir() + "/" + name);
    oracle::Inventory inv =
        oracle::readInventory(oracle::sharedGribDir() + "/oracle/" + name + ".inventory.txt");
    // The test depends on the file's 102 messages; only the first six are cut, but the end of
    // every message is needed to count whole ones.
    ASSERT_EQ(inv.rows.size(), 102u);
    std::vector<std::size_t> ends;
    for (const auto& row : inv.rows) {
        double offset = 0, length = 0;
        oracle::number(row, "offset", offset);
        oracle::number(row, "totalLength", length);
        // Each message ends at its offset plus its total length.
        ends.push_back(std::size_t(offset + length));
    }
    std::vector<std::size_t> cuts;
    for (std::size_t i = 0; i < 6; ++i)
        for (std::size_t delta : {0, 1, 3, 4, 7, 8, 9, 40, 100})
            cuts.push_back(ends[i] + delta);
    // A cut every 97 octets across the first five messages, which lands at many different places
    // inside headers and data.
    for (std::size_t cut = 1; cut < ends[5]; cut += 97)
        cuts.push_back(cut);
    for (std::size_t cut : cuts) {
        Decoding d = decodeBytes(data.substr(0, cut));
        std::size_t whole = 0;
        // The whole messages are those that end at or before the cut; for example, a cut at
        // ends[0] + 1 leaves one whole message.
        while (whole < ends.size() && ends[whole] <= cut)
            ++whole;
        bool atBoundary = whole > 0 && ends[whole - 1] == cut;
        EXPECT_EQ(d.records.size(), whole) << "cut at " << cut;
        // Only a cut exactly at a message end gives -1; any cut inside a message gives 1.
        EXPECT_EQ(d.last, atBoundary ? -1 : 1) << "cut at " << cut;
    }
}

TEST(GribFile, SurvivesRandomDamage)
{
    // The fixed seed makes every round's damage the same from run to run.
    std::mt19937 rng(20240115);
    // The base holds the four wind messages, one bit-map message and one column-major message,
    // which bounds the records at 6.
    const std::string base = ReadFileBytes(fixture("wind_uv_ll.grb")) +
                             ReadFileBytes(fixture("prmsl_bitmap.grb")) +
                             ReadFileBytes(fixture("scan_colmajor.grb"));
    ASSERT_FALSE(base.empty());
    const TempFolder folder("isovane-damaged");
    for (int round = 0; round < 3000; ++round) {
        std::string data = base;
        int flips = 1 + int(rng() % 6);
        for (int f = 0; f < flips; ++f)
            data[rng() % data.size()] = char(rng());
        Decoding d = decodeBytes(data);
        EXPECT_LE(d.records.size(), 6u);
        EXPECT_TRUE(d.last == -1 || d.last == 1);
        // Writing the damaged data to a file costs more time, so the look ahead is checked only on
        // every tenth round.
        if (round % 10 == 0) {
            // The look ahead ends too, whatever the headers claim.
            folder.Write("damaged.grb", data);
            EXPECT_LE(lookAhead(folder.File("damaged.grb")).size(), data.size() / 11);
        }
        // However the headers are damaged, a record's grid must have exactly ny rows of nx values
        // each.
        for (const auto& rec : d.records) {
            ASSERT_EQ(long(rec.grid.size()), long(rec.ny));
            for (const auto& row : rec.grid)
                ASSERT_EQ(long(row.size()), long(rec.nx));
        }
    }
    for (int round = 0; round < 300; ++round) {
        // A marker followed by 0 to 399 random octets tests header parsing with no sensible
        // message after the marker.
        std::string data = "GRIB";
        std::size_t n = rng() % 400;
        for (std::size_t i = 0; i < n; ++i)
            data += char(rng());
        Decoding d = decodeBytes(data);
        EXPECT_TRUE(d.last == -1 || d.last == 1);
    }
}

} // namespace
