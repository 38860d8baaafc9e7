// The coastline store on small files written byte for byte by the tests.
#include "WorldMap.h"
#include "CoastLineRules.h"
#include "MemoryBudget.h"
#include "SparseFile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using chart::CoastFileStatus;

namespace {

std::string Repeat(const std::string& line, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += line;
    return s;
}

struct Loaded {
    int result = 0;
    std::vector<CoastPoint> points;
    CoastFileStatus status = CoastFileStatus::NotFound;
};

// Loads one file of the given text through the tab (tabFormat) or "XX" loader.
Loaded Load(const std::string& text, bool tabFormat, int lineStep = 1)
{
    TempFolder folder("isovane-coast");
    folder.Write("coast", text);
    auto map = std::make_unique<CWorldMap>();
    map->folder = folder.Slash();
    map->systemFolder = "";
    map->lineStep = lineStep;
    Loaded out;
    out.result = tabFormat ? map->LoadXFileSet("coast") : map->LoadYFileSet("coast");
    out.points.assign(map->points.get(), map->points.get() + map->count);
    if (!map->results.empty())
        out.status = map->results.back().status;
    return out;
}

struct Expected {
    double lat, lon;
    char kind, segment;
};

void ExpectPoints(const Loaded& got, const std::vector<Expected>& want, const char* what)
{
    ASSERT_EQ(got.points.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got.points[i].lat, want[i].lat) << what << " point " << i;
        EXPECT_EQ(got.points[i].lon, want[i].lon) << what << " point " << i;
        EXPECT_EQ(got.points[i].kind, want[i].kind) << what << " point " << i;
        EXPECT_EQ(got.points[i].segment, want[i].segment) << what << " point " << i;
    }
}

TEST(WorldMapTest, TabFormatLines)
{
    const std::string skip = "9\t9\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<Expected> points;
    } cases[] = {
        {"20 data lines", Repeat(skip, 20), {}},
        {"21 data lines: lon before the tab",
         Repeat(skip, 20) + "-5.25\t50.5\n",
         {{50.5, -5.25, 'B', 0}}},
        {"the 42nd line too",
         Repeat(skip, 20) + "1\t2\n" + Repeat(skip, 20) + "3\t4\n",
         {{2, 1, 'B', 0}, {4, 3, 'B', 0}}},
        {"empty lines count as data lines", Repeat("\n", 20) + "1\t2\n", {{2, 1, 'B', 0}}},
        {"the count goes on across #",
         Repeat(skip, 10) + "# one\n" + Repeat(skip, 10) + "1\t2\n",
         {{2, 1, 'B', 1}}},
        {"127 # lines", Repeat("#\n", 127) + Repeat(skip, 20) + "1\t2\n", {{2, 1, 'B', 127}}},
        {"the 128th # gives '1'",
         Repeat("#\n", 128) + Repeat(skip, 20) + "1\t2\n",
         {{2, 1, 'B', '1'}}},
        {"# anywhere in a line", Repeat(skip, 20) + "x#y\n" + "1\t2\n", {{2, 1, 'B', 1}}},
        {"no tab: lat 0", Repeat(skip, 20) + "7.5\n", {{0, 7.5, 'B', 0}}},
        {"CR LF", Repeat("9\t9\r\n", 20) + "1.5\t-2.5\r\n", {{-2.5, 1.5, 'B', 0}}},
        {"last line without LF", Repeat(skip, 20) + "1.5\t-2.25", {{-2.25, 1.5, 'B', 0}}},
        {"blanks and +", Repeat(skip, 20) + "  +1.5\t +2e1\n", {{20, 1.5, 'B', 0}}},
        {"no number", Repeat(skip, 20) + "abc\txyz\n", {{0, 0, 'B', 0}}},
        // A ring (its last data line at its first's position) is stored
        // closed: its first point kept follows its last one, unless the
        // points kept already end there.
        {"a ring whose last line is kept is closed back to its first point kept",
         "1\t1\n" + Repeat(skip, 19) + "2\t2\n" + Repeat(skip, 20) + "1\t1\n",
         {{2, 2, 'B', 0}, {1, 1, 'B', 0}, {2, 2, 'B', 0}}},
        {"a ring kept from its first line to its last is not closed twice",
         Repeat(skip, 20) + "#\n1\t1\n" + Repeat(skip, 20) + "2\t2\n" + Repeat(skip, 20) + "1\t1\n",
         {{1, 1, 'B', 1}, {2, 2, 'B', 1}, {1, 1, 'B', 1}}},
    };
    for (const Case& c : cases) {
        const Loaded got = Load(c.text, true);
        EXPECT_EQ(got.result, 1) << c.what;
        ExpectPoints(got, c.points, c.what);
    }
}

TEST(WorldMapTest, BorderRingsAreStoredClosedAndOtherLinesOpen)
{
    // The thinning keeps data lines 21, 42 and 63 of the file: three corners
    // of the ring's way round, not its end (line 65); and lines 84 and 105,
    // of the line cut at the date line, which begins and ends on it at
    // different latitudes.
    std::ifstream in(ISOVANE_FIXTURES_DIR "/chart/border_rings.dat", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(text.empty());
    const Loaded got = Load(text, true);
    EXPECT_EQ(got.result, 1);
    ExpectPoints(got,
                 {{45.4, 11.6, 'B', 1},
                  {46.6, 10.7, 'B', 1},
                  {45.2, 10, 'B', 1},
                  {45.4, 11.6, 'B', 1},
                  {50.5, 178.6, 'B', 2},
                  {52, 179.5, 'B', 2}},
                 "border_rings.dat");
}

TEST(WorldMapTest, XXFormatLines)
{
    struct Case {
        const char* what;
        std::string text;
        int lineStep;
        std::vector<Expected> points;
    } cases[] = {
        {"CR LF: lat, lon, kind, segment", "42.5XX-9.125AB\r\n", 1, {{42.5, -9.125, 'A', 'B'}}},
        {"LF only: no point", "42.5XX9.125AB\n", 1, {}},
        {"lines of 0 and 1 characters", "\n\r\n1XX2AB\r\n", 1, {{1, 2, 'A', 'B'}}},
        {"CR at position 1", "5\r\n", 1, {}},
        {"CR at position 2: a code and nothing else", "5A\r\n", 1, {{0, 0, '5', 'A'}}},
        {"no XX: lon 0", "7.5AB\r\n", 1, {{7.5, 0, 'A', 'B'}}},
        {"code digits are not part of lon",
         "1.5XX2.5"
         "12\r\n",
         1,
         {{1.5, 2.5, '1', '2'}}},
        {"last line without LF", "1XX2AB\r", 1, {{1, 2, 'A', 'B'}}},
        {"step 2: the last line of each group",
         "1XX1AB\r\n2XX2AB\r\n3XX3AB\r\n",
         2,
         {{2, 2, 'A', 'B'}, {3, 3, 'A', 'B'}}},
        {"exponent and blanks", " 4.5e1XX -1e-1 CA\r\n", 1, {{45, -0.1, 'C', 'A'}}},
    };
    for (const Case& c : cases) {
        const Loaded got = Load(c.text, false, c.lineStep);
        EXPECT_EQ(got.result, 1) << c.what;
        ExpectPoints(got, c.points, c.what);
    }
}

// Lines of every shape the "XX" loader may meet, many of them the common
// "<lat>XX<lon><kind><segment>" CR LF with numbers that test the reading of
// digits (up to 8 digits and past, no digit before or after the point,
// negative zero, an exponent, blanks, '+', two points), other codes, line
// ends and 'X's, a line longer than the loader's buffer, enough text that the
// buffer's pieces end at many places, and no line end at the end: every
// point is the one the general number reader gives, to the bit.
TEST(WorldMapTest, XXLinesReadAsTheGeneralReaderDoes)
{
    const std::vector<std::string> numbers = {"82.12091",
                                              "-88.35267",
                                              "0.1",
                                              "-0.7",
                                              "2.675",
                                              "179.99999",
                                              "-179.9999",
                                              "12345678",
                                              "1234567.8",
                                              "-1.2345678",
                                              ".00000001",
                                              "99999999.",
                                              "-0",
                                              "-0.0",
                                              "0.",
                                              ".5",
                                              "-.5",
                                              "7",
                                              "00000000",
                                              "123456789",
                                              "1.23456789",
                                              "-12345.6789",
                                              "1e5",
                                              "-1.5E-3",
                                              " 4.5",
                                              "+1.5",
                                              "1.2.3",
                                              "",
                                              "-",
                                              ".",
                                              "1x2",
                                              "--1",
                                              "99999999999999999999",
                                              "1e400"};
    const std::vector<std::string> codes = {"Aa", "Cz", "B1", "12", "X.", "-e", " \t", "A", ""};
    const std::vector<std::string> ends = {"\r\n", "\r\n",   "\r\n",     "\r\n",
                                           "\n",   "\r\r\n", "\r\n\r\n", "\n\n"};
    // After a number: no "XX" (longitude 0), a lone 'X', "XXX", 'X' in the
    // longitude.
    const std::vector<std::string> odd = {"Ab\r\n",       "X2.5Ab\r\n",    "XY-2.5Ab\r\n",
                                          "XXX2.5Ab\r\n", "XX-X2.5Ab\r\n", "XX2.5XAb\r\n"};
    std::string text;
    for (std::size_t i = 0; text.size() < 700 * 1024; ++i) {
        if (i == 9000)
            text += std::string(300 * 1024, '7') + "XX1.5AB\r\n";
        text += numbers[i % numbers.size()] + "XX" +
                numbers[(i * 7 + i / numbers.size()) % numbers.size()] +
                codes[(i / 5) % codes.size()] + ends[(i * 3) % ends.size()];
        if (i % 97 == 0)
            text += numbers[i % numbers.size()] + odd[(i / 97) % odd.size()];
    }
    text += "-45.5XX10.25Cb\r";
    for (const int step : {1, 3}) {
        const Loaded got = Load(text, false, step);
        EXPECT_EQ(got.result, 1);
        coastrules::ExpectSamePoints(got.points.data(), static_cast<int>(got.points.size()),
                                     coastrules::XXPoints(text, step),
                                     "step " + std::to_string(step));
    }
}

// The "XX" file goes through a small buffer, not one as large as the file: a
// 48 MB file of lines that give no point leaves the process's peak memory
// well below the file's size.
TEST(WorldMapTest, XXFileIsReadInPieces)
{
    TempFolder folder("isovane-coast");
    {
        std::ofstream out(folder.File("big.xmp"), std::ios::binary);
        const std::string line = std::string(999, '5') + "\n"; // no CR: no point
        for (int i = 0; i < 48 * 1024; ++i)
            out << line;
    }
    auto map = std::make_unique<CWorldMap>();
    map->folder = folder.Slash();
    map->systemFolder = "";
    ASSERT_TRUE(testmemory::ResetPeakResident());
    const long before = testmemory::PeakResidentKiB();
    EXPECT_EQ(map->LoadYFileSet("big.xmp"), 1);
    const long grown = testmemory::PeakResidentKiB() - before;
    EXPECT_EQ(map->count, 0);
    EXPECT_LT(grown, 16 * 1024) << "KiB";
}

TEST(WorldMapTest, NumbersReadTheSameInADecimalCommaLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const Loaded xx = Load("51.5XX-0.125AB\r\n", false);
    const Loaded tab = Load(Repeat("\n", 20) + "-0.125\t51.5\n", true);
    std::setlocale(LC_ALL, previous.c_str());
    ExpectPoints(xx, {{51.5, -0.125, 'A', 'B'}}, "XX");
    ExpectPoints(tab, {{51.5, -0.125, 'B', 0}}, "tab");
}

class LoadAllTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One point in each file, its latitude telling which file it came from.
        resources_.Write("16807.dat", Repeat("\n", 20) + "0\t16807\n");
        resources_.Write("hicoord.xmp", "3XX0AB\r\n");
        resources_.Write("medcoord.xmp", "2XX0AB\r\n");
        resources_.Write("locoord.xmp", "1XX0AB\r\n");
    }
    std::vector<double> Latitudes(const CWorldMap& map) const
    {
        std::vector<double> lats;
        for (int i = 0; i < map.count; ++i)
            lats.push_back(map.points[i].lat);
        return lats;
    }
    std::unique_ptr<CWorldMap> NewMap() const
    {
        auto map = std::make_unique<CWorldMap>();
        map->folder = resources_.Slash();
        map->systemFolder = system_.Slash();
        return map;
    }
    TempFolder resources_{"isovane-resources"};
    TempFolder system_{"isovane-system"};
};

TEST_F(LoadAllTest, ResolutionChoosesTheFile)
{
    struct Case {
        const char* mode;
        const char* resolution;
        std::vector<double> lats;
    } cases[] = {
        {"VARIABLE", "HI", {16807, 3}},  {"VARIABLE", "STD", {16807, 2}},
        {"VARIABLE", "LOW", {16807, 1}}, {"VARIABLE", "xyz", {16807, 1}},
        {"VARIABLE", "hi", {16807, 1}},  {"variable", "HI", {1}},
    };
    for (const Case& c : cases) {
        auto map = NewMap();
        map->resolution = c.resolution;
        map->LoadAll(c.mode, 1);
        EXPECT_TRUE(map->loaded);
        EXPECT_EQ(Latitudes(*map), c.lats) << c.mode << " " << c.resolution;
        // A second call adds nothing.
        map->LoadAll(c.mode, 1);
        EXPECT_EQ(Latitudes(*map), c.lats) << c.mode << " " << c.resolution;
    }
}

TEST_F(LoadAllTest, EachFileIsLookedUpOnItsOwn)
{
    // "16807.dat" in the system folder does not hide "medcoord.xmp" in the
    // resources folder.
    system_.Write("16807.dat", Repeat("\n", 20) + "0\t99\n");
    auto map = NewMap();
    map->LoadAll("VARIABLE", 1);
    EXPECT_EQ(Latitudes(*map), (std::vector<double>{99, 2}));
    ASSERT_EQ(map->results.size(), 2u);
    EXPECT_EQ(map->results[0].path, system_.File("16807.dat"));
    EXPECT_EQ(map->results[1].path, resources_.File("medcoord.xmp"));
}

TEST_F(LoadAllTest, EmptyAndMissingFiles)
{
    resources_.Write("16807.dat", "");
    std::remove(resources_.File("medcoord.xmp").c_str());
    auto map = NewMap();
    map->LoadAll("VARIABLE", 1);
    EXPECT_TRUE(map->loaded);
    EXPECT_EQ(map->count, 0);
    ASSERT_EQ(map->results.size(), 2u);
    EXPECT_EQ(map->results[0].status, CoastFileStatus::CouldNotRead);
    EXPECT_EQ(chart::CoastNoticeText(map->results[0].status),
              "Fatal Error - Could not read coast file");
    EXPECT_EQ(map->results[1].status, CoastFileStatus::NotFound);
    EXPECT_EQ(chart::CoastNoticeText(map->results[1].status), "");
}

TEST(WorldMapTest, StoreFull)
{
    // A whole store of points: the last five lines find no room.
    const Loaded full = Load(Repeat("1XX2AB\r\n", chart::kCoastCapacity + 5), false);
    EXPECT_EQ(full.result, 0);
    EXPECT_EQ(full.status, CoastFileStatus::StoreFull);
    ASSERT_EQ(full.points.size(), static_cast<size_t>(chart::kCoastCapacity));
    EXPECT_EQ(full.points.back().lon, 2);

    // One place left: the tab format stores one point and stops; a file that
    // ends as the store fills up was read whole.
    TempFolder folder("isovane-coast");
    folder.Write("16807.dat", Repeat("\n", 20) + "1\t2\n" + Repeat("\n", 20) + "3\t4\n");
    folder.Write("one.xmp", "5XX6AB\r\n");
    auto map = std::make_unique<CWorldMap>();
    map->folder = folder.Slash();
    map->systemFolder = "";
    map->count = chart::kCoastCapacity - 1;
    EXPECT_EQ(map->LoadXFileSet("16807.dat"), 0);
    EXPECT_EQ(map->count, chart::kCoastCapacity);
    EXPECT_EQ(map->points[chart::kCoastCapacity - 1].lat, 2);
    map->count = chart::kCoastCapacity - 1;
    EXPECT_EQ(map->LoadYFileSet("one.xmp"), 1);
    EXPECT_EQ(map->count, chart::kCoastCapacity);
    // A ring whose two points kept fill the store finds no room to close.
    folder.Write("ring.dat", "1\t1\n" + Repeat("\n", 19) + "2\t2\n" + Repeat("\n", 20) + "1\t1\n");
    map->count = chart::kCoastCapacity - 2;
    EXPECT_EQ(map->LoadXFileSet("ring.dat"), 0);
    EXPECT_EQ(map->results.back().status, CoastFileStatus::StoreFull);
    EXPECT_EQ(map->count, chart::kCoastCapacity);
}

TEST(WorldMapTest, OversizedFileIsNotRead)
{
    TempFolder folder("isovane-coast");
    ASSERT_TRUE(WriteSparseFile(folder.File("locoord.xmp"), chart::kCoastFileLimit + 1, {}));
    auto map = std::make_unique<CWorldMap>();
    map->folder = folder.Slash();
    map->systemFolder = "";
    EXPECT_EQ(map->LoadYFileSet("locoord.xmp"), 0);
    EXPECT_EQ(map->results.back().status, CoastFileStatus::NoMemory);
    EXPECT_EQ(map->count, 0);
}

} // namespace
