#include "Contours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

using namespace chart;

namespace {

struct Recorded {
    std::vector<std::tuple<int, int, int, int>> segments;
    std::vector<std::tuple<int, int, std::string>> labels;
};

class RecordingSink : public ContourSink {
public:
    Recorded got;
    void Segment(int x1, int y1, int x2, int y2) override
    {
        got.segments.emplace_back(x1, y1, x2, y2);
    }
    void Label(int x, int y, const std::string& text) override
    {
        got.labels.emplace_back(x, y, text);
    }
};

// A full-size thinned grid filled by f(i, j), on the raster's coordinates.
std::unique_ptr<ContourGrid> Grid(double (*f)(int, int))
{
    auto g = std::make_unique<ContourGrid>();
    for (int i = 0; i < kContourCols; ++i) {
        g->x[i] = 10.0 * i;
        for (int j = 0; j < kContourRows; ++j)
            g->d[i][j] = f(i, j);
    }
    for (int j = 0; j < kContourRows; ++j)
        g->y[j] = 10.0 * j;
    return g;
}

ScalarFlags Flags(ScalarKind kind)
{
    ScalarFlags f;
    f.hasCloud = kind == ScalarKind::Cloud;
    f.hasOtherScalar = kind == ScalarKind::Other;
    f.hasTemperature = kind == ScalarKind::Temperature;
    f.hasPrecipWaves = kind == ScalarKind::PrecipWaves;
    f.hasPressure = kind == ScalarKind::PressureOrHeight;
    return f;
}

} // namespace

TEST(ContourGrid, SamplesEveryTenthPixelUnswapped)
{
    std::vector<double> values(1600 * 1200);
    for (int x = 0; x < 1600; ++x)
        for (int y = 0; y < 1200; ++y)
            values[x * 1200 + y] = x * 10000.0 + y;
    auto g = std::make_unique<ContourGrid>();
    SampleContourGrid(values.data(), *g);
    EXPECT_EQ(g->d[0][0], 0);
    EXPECT_EQ(g->d[3][7], 30 * 10000.0 + 70);
    EXPECT_EQ(g->d[159][119], 1590 * 10000.0 + 1190);
    EXPECT_EQ(g->x[159], 1590);
    EXPECT_EQ(g->y[119], 1190);
}

TEST(ContourLevels, PerKind)
{
    auto empty = Grid([](int, int) { return 0.0; });
    struct Case {
        ScalarKind kind;
        bool height;
        int valueMin, valueMax;
        size_t count;
        double first, second, last;
    } cases[] = {
        {ScalarKind::Cloud, false, 0, 100, 20, 1, 501, 9501},
        {ScalarKind::PrecipWaves, false, 0, 10, 99, 1, 2, 99},
        {ScalarKind::PressureOrHeight, false, 0, 0, 125, 80000, 80200, 104800},
        {ScalarKind::PressureOrHeight, true, 0, 0, 200, 4000, 4010, 5990},
        {ScalarKind::Other, false, 0, 1000, 200, 0, 5, 995},   // step 5
        {ScalarKind::Other, false, 0, 100, 200, 0, 0.5, 99.5}, // step 0.5, not 200 x 0
        {ScalarKind::Other, false, -1, 1, 200, -1, -0.995, -0.005},
        {ScalarKind::Other, false, 3, 700, 200, 3, 6, 600},      // step 3.485, truncated to 3
        {ScalarKind::Other, false, -3, 1, 200, -3, -2.98, 0.98}, // range 4, as the map spreads it
    };
    for (const Case& c : cases) {
        const std::vector<double> z =
            ContourLevels(Flags(c.kind), c.height, c.valueMin, c.valueMax, *empty);
        ASSERT_EQ(z.size(), c.count) << static_cast<int>(c.kind) << " " << c.valueMax;
        EXPECT_NEAR(z[0], c.first, 1e-4);
        EXPECT_NEAR(z[1], c.second, 1e-4);
        EXPECT_NEAR(z.back(), c.last, 1e-4);
        EXPECT_TRUE(std::is_sorted(z.begin(), z.end()));
    }
    EXPECT_TRUE(ContourLevels(ScalarFlags(), false, 0, 100, *empty).empty());
    EXPECT_TRUE(ContourLevels(Flags(ScalarKind::Other), false, 5, 5, *empty).empty());
}

TEST(ContourLevels, TemperatureFollowsTheData)
{
    // 270.3 K .. 285.7 K inside, 0 outside the field and one masked point.
    auto g = Grid([](int i, int j) {
        if (i < 20)
            return 0.0;
        if (i == 50 && j == 50)
            return 1.0e30;
        return 270.3 + (i - 20) * 15.4 / 139;
    });
    std::vector<double> z = ContourLevels(Flags(ScalarKind::Temperature), false, 0, 0, *g);
    ASSERT_EQ(z.size(), 15u);
    EXPECT_EQ(z.front(), 271);
    EXPECT_EQ(z.back(), 285);

    // More than 200 whole degrees: every second degree, at most 200 levels.
    g = Grid([](int i, int) { return 100.0 + i * 3.2; });
    z = ContourLevels(Flags(ScalarKind::Temperature), false, 0, 0, *g);
    ASSERT_EQ(z.size(), 200u);
    EXPECT_EQ(z[0], 100);
    EXPECT_EQ(z[1], 102);

    g = Grid([](int, int) { return 0.0; });
    EXPECT_TRUE(ContourLevels(Flags(ScalarKind::Temperature), false, 0, 0, *g).empty());
}

TEST(ContourLabels, TextPerKind)
{
    struct Case {
        ScalarKind kind;
        bool height;
        double level;
        const char* text;
    } cases[] = {
        {ScalarKind::PressureOrHeight, false, 101200, "1012"},
        {ScalarKind::PressureOrHeight, true, 5500, "5500"},
        {ScalarKind::Temperature, false, 280, "7"},
        {ScalarKind::Temperature, false, 263, "-10"},
        {ScalarKind::PrecipWaves, false, 12, "12"},
        {ScalarKind::Cloud, false, 501, "501"}, // only pressure is divided by 100
        {ScalarKind::Other, false, 350, "350"},
        {ScalarKind::Other, false, 0.5, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContourLabelText(c.level, ContourLabelRuleFor(Flags(c.kind), c.height)), c.text)
            << c.level;
}

TEST(Conrec, RampGivesAVerticalLine)
{
    // d[i][j] = i; level 3.5 runs along x = 35 through the cells i = 3.
    static double d[10][kContourRows];
    double x[10], y[10];
    for (int i = 0; i < 10; ++i) {
        x[i] = 10.0 * i;
        y[i] = 10.0 * i;
        for (int j = 0; j < 10; ++j)
            d[i][j] = i;
    }
    const double z[] = {3.5};
    RecordingSink sink;
    Contour(d, 0, 9, 0, 9, x, y, 1, z, ContourLabelRule::AsIs, sink);
    // The centre of each crossed cell lies on the level: two segments per cell,
    // centre to the bottom edge and centre to the top edge, rows from the top.
    ASSERT_EQ(sink.got.segments.size(), 18u);
    for (int row = 0; row < 9; ++row) {
        const int j = 8 - row;
        EXPECT_EQ(sink.got.segments[2 * row], std::make_tuple(35, 10 * j + 5, 35, 10 * j));
        EXPECT_EQ(sink.got.segments[2 * row + 1], std::make_tuple(35, 10 * j + 5, 35, 10 * j + 10));
    }
    EXPECT_TRUE(sink.got.labels.empty());
}

TEST(Conrec, CornersExactlyOnTheLevel)
{
    static double d[2][kContourRows];
    const double x[] = {0, 10};
    const double y[] = {0, 10};
    const double z[] = {1};
    // Corners 0 (0,0), 1 (10,0), 2 (10,10), 1 (0,10): level 1 runs along the
    // diagonal through two corners and the centre.
    d[0][0] = 0;
    d[1][0] = 1;
    d[1][1] = 2;
    d[0][1] = 1;
    RecordingSink sink;
    Contour(d, 0, 1, 0, 1, x, y, 1, z, ContourLabelRule::AsIs, sink);
    const std::vector<std::tuple<int, int, int, int>> want = {
        {5, 5, 10, 0}, {10, 0, 5, 5}, {5, 5, 0, 10}, {0, 10, 5, 5}};
    EXPECT_EQ(sink.got.segments, want);

    // A level that only touches the lowest corner draws nothing.
    d[0][0] = 1;
    d[1][0] = 2;
    d[1][1] = 3;
    d[0][1] = 2;
    RecordingSink touch;
    Contour(d, 0, 1, 0, 1, x, y, 1, z, ContourLabelRule::AsIs, touch);
    EXPECT_TRUE(touch.got.segments.empty());
}

TEST(Conrec, SkipsCellsOutsideTheLevelsAndEmptyLists)
{
    // Left half 0, right half 1000; levels 100..500 cross only the cells at
    // the step (i = 79), one segment per level and triangle side.
    auto g = Grid([](int i, int) { return i < 80 ? 0.0 : 1000.0; });
    const double z[] = {100, 300, 500};
    RecordingSink sink;
    Contour(g->d, 2, 158, 2, 118, g->x, g->y, 3, z, ContourLabelRule::AsIs, sink);
    ASSERT_FALSE(sink.got.segments.empty());
    for (const auto& s : sink.got.segments) {
        ASSERT_GE(std::get<0>(s), 790);
        ASSERT_LE(std::get<0>(s), 800);
        ASSERT_GE(std::get<2>(s), 790);
        ASSERT_LE(std::get<2>(s), 800);
    }
    RecordingSink none;
    Contour(g->d, 2, 158, 2, 118, g->x, g->y, 0, nullptr, ContourLabelRule::AsIs, none);
    EXPECT_TRUE(none.got.segments.empty());
    EXPECT_TRUE(none.got.labels.empty());
}

TEST(Conrec, LabelsAreThrottledAndKeptInTheMiddle)
{
    auto g = Grid([](int i, int) { return static_cast<double>(i); });
    // Level 30.5 lies left of cell 61, 150.5 in the 20 right-hand cells: never
    // labelled. Level 100.5 is labelled in the first row above the 20 bottom
    // rows (j = 97) and then every 6th row, at the first point of its first
    // segment, the cell centre (1005, 10j + 5).
    const double z[] = {30.5, 100.5, 150.5};
    RecordingSink sink;
    Contour(g->d, 2, 158, 2, 118, g->x, g->y, 3, z, ContourLabelRule::AsIs, sink);
    std::vector<std::tuple<int, int, std::string>> want;
    for (int j = 97; j >= 2; j -= 6)
        want.emplace_back(1005, 10 * j + 5, "100");
    EXPECT_EQ(sink.got.labels, want);
    EXPECT_EQ(sink.got.segments.size(), 3u * 2 * 116);

    // The first level is never written, but a due label at it still restarts
    // both counters: level 100.5 then never gets 6 rows.
    const double first[] = {70.5, 100.5};
    RecordingSink eaten;
    Contour(g->d, 2, 158, 2, 118, g->x, g->y, 2, first, ContourLabelRule::AsIs, eaten);
    EXPECT_TRUE(eaten.got.labels.empty());
}

TEST(Conrec, PressureLabelsInHectopascal)
{
    auto g = Grid([](int i, int) { return 100000.0 + 20 * i; });
    const double z[] = {100010, 102010};
    RecordingSink sink;
    Contour(g->d, 2, 158, 2, 118, g->x, g->y, 2, z,
            ContourLabelRuleFor(Flags(ScalarKind::PressureOrHeight), false), sink);
    ASSERT_FALSE(sink.got.labels.empty());
    EXPECT_EQ(std::get<2>(sink.got.labels[0]), "1020");
}

TEST(Conrec, MissingCornersLeaveTheirCellsOut)
{
    // Sea on the left (d = i), no value from column 100 on (land of a wave
    // field). The levels 10 and 70 cross the sea; nothing is drawn between the
    // last sea column and the land, whatever marks the missing value, and only
    // sea levels are labelled.
    static double missing;
    for (double m : {1.0e30, -1.0e30, 1.0e29, std::nan("")}) {
        missing = m;
        auto g = Grid([](int i, int) { return i < 100 ? static_cast<double>(i) : missing; });
        const double z[] = {10, 70, 150};
        RecordingSink sink;
        Contour(g->d, 2, 158, 2, 118, g->x, g->y, 3, z, ContourLabelRule::AsIs, sink);
        ASSERT_FALSE(sink.got.segments.empty()) << m;
        for (const auto& s : sink.got.segments) {
            ASSERT_TRUE(std::get<0>(s) == 100 || std::get<0>(s) == 700)
                << m << " x " << std::get<0>(s);
            ASSERT_EQ(std::get<2>(s), std::get<0>(s)) << m;
        }
        ASSERT_FALSE(sink.got.labels.empty()) << m;
        for (const auto& l : sink.got.labels)
            EXPECT_EQ(std::get<2>(l), "70") << m;
    }
}
