/*
 * Checks the chart's pure text and layout helpers: window title, position text, record title,
 * course, speed and upload id texts, graticule layout and latitude labels. Each test feeds fixed
 * inputs and compares exact strings or pixel coordinates, so any change of spacing, rounding or
 * count shows at once. No state is shared between the tests.
 */
#include "ChartTexts.h"

#include <gtest/gtest.h>

using namespace chart;

TEST(ChartTexts, WindowTitleJoinsTheFileNameAsText)
{
    EXPECT_EQ(WindowTitle(""), "Isovane 10.02 ");
    // The percent signs must come back unchanged, which shows the file name is appended as plain
    // text rather than used as a format.
    EXPECT_EQ(WindowTitle("/tmp/a%s%n.grb"), "Isovane 10.02 /tmp/a%s%n.grb");
}

TEST(ChartTexts, PositionText)
{
    struct Case {
        double lat, lon;
        const char* text;
    } cases[] = {
        {50.5, -1.2, "50 30.0 North 1 12.0 West"},
        {-33.5, 151.25, "33 30.0 South 151 15.0 East "},
        {0, 0, "0  0.0 Equator 0  0.0 Prime Meridian"},
        {0, 180, "0  0.0 Equator 180  0.0 Prime Meridian"},
        {10, -180, "10  0.0 North 180  0.0 Prime Meridian"},
        {10, 190, "10  0.0 North 170  0.0 West"}, // brought into -180..180 first
        {-0.25, 10.5, "0 15.0 South 10 30.0 East "},
        {-10, -170, "10  0.0 South 170  0.0 West"}, // no "-0.0"
    };
    // Expected strings are exact. Minutes are padded to width four, so 0.0 leaves two spaces after
    // the degrees, and East keeps a trailing space.
    for (const Case& c : cases)
        EXPECT_EQ(PositionText(c.lat, c.lon), c.text) << c.lat << "," << c.lon;
}

TEST(ChartTexts, RecordTitle)
{
    const std::vector<std::string> five = {"Jan-01 00:00", "Jan-01 06:00", "Jan-01 12:00",
                                           "Jan-01 18:00", "Jan-02 00:00"};
    std::vector<std::string> eight = five;
    eight[1] = "Dec-31 06:00";
    eight.insert(eight.end(), {"Jan-02 06:00", "Jan-02 12:00", "Jan-02 18:00"});
    const std::vector<std::string> none;
    struct Case {
        bool loaded;
        const std::vector<std::string>& vectors;
        const std::vector<std::string>& scalars;
        int current;
        const char* title;
    } cases[] = {
        {false, none, none, 0, "NO GRIB LOADED"},
        {false, five, eight, 0, "NO GRIB LOADED"},
        {true, five, none, 2, "Jan-01 12:00"},
        {true, none, eight, 7, "Jan-02 18:00"},
        {true, five, eight, 0, "Jan-01 00:00 Matched overlay."},
        {true, five, eight, 1, "Jan-01 06:00 UNMATCHED!"},
        {true, five, eight, 7, " UNMATCHED!"}, // past the shorter list: no label read
        {true, none, eight, 8, ""},
        {true, five, none, -1, ""},
    };
    // With both lists present the label is read from the vector list, and Matched or UNMATCHED
    // reflects whether both lists hold the same label at that index. An index outside the list in
    // use gives an empty title.
    for (const Case& c : cases)
        EXPECT_EQ(RecordTitle(c.loaded, c.vectors, c.scalars, c.current), c.title) << c.current;
    // LabelAt returns an empty string past the end or on an empty list rather than failing.
    EXPECT_EQ(LabelAt(five, 4), "Jan-02 00:00");
    EXPECT_EQ(LabelAt(five, 5), "");
    EXPECT_EQ(LabelAt(none, 0), "");
}

TEST(ChartTexts, CourseSpeedAndUploadId)
{
    EXPECT_EQ(CogText(7.04), "COG: 7.0");
    EXPECT_EQ(CogText(245.66), "COG: 245.7");
    EXPECT_EQ(SogText(5.66), "SOG: 5.7");
    // Minute 7 at 14:07 is written without a leading zero.
    EXPECT_EQ(FtpIdText(2026, 2461389, 14, 7), "20262461389147.txt");
}

TEST(ChartTexts, GraticuleAtScale5)
{
    // Latitude 50: w = 77 pixels per degree of longitude at scale 1.
    const Graticule g = GraticuleLayout(5, 77, 10, -300);
    ASSERT_TRUE(g.visible);
    // One parallel every 5 degrees (120 px at scale 5), 90 N .. 80 S of the centre.
    ASSERT_EQ(g.parallelY.size(), 35u);
    // Index 18 is the centre: 18 parallels above at 120 px each give -2160, and 16 below give
    // 1920, making 35 in all.
    EXPECT_EQ(g.parallelY.front(), -2160);
    EXPECT_EQ(g.parallelY.back(), 1920);
    EXPECT_EQ(g.parallelY[17], -120);
    EXPECT_EQ(g.parallelY[18], 0);
    EXPECT_EQ(g.parallelY[19], 120);
    // n = 20 * (1024/77 + 2) = 300: meridians k = -60 .. 300, 77 px apart.
    ASSERT_EQ(g.meridianX.size(), 361u);
    EXPECT_EQ(g.meridianX.front(), -60 * 77);
    EXPECT_EQ(g.meridianX[61], 77);
    // Labelled while x + 11 <= 199: k = -60 .. 2.
    ASSERT_EQ(g.meridianLabels.size(), 63u);
    const ChartText& first = g.meridianLabels.front(); // k = -60: 10 - 300 = -290 = 70 E
    EXPECT_EQ(first.text, "70");
    EXPECT_EQ(first.x, -60 * 77 + 11);
    EXPECT_EQ(first.y, -265);
    // Each step of k adds 5 degrees to the label. k = 0 gives 10, k = -1 gives 5 at -77 + 11 =
    // -66, k = 2 gives 20, and k = -60 gives -290, written as 70.
    EXPECT_EQ(g.meridianLabels[59].text, "5");
    EXPECT_EQ(g.meridianLabels[59].x, -66);
    EXPECT_EQ(g.meridianLabels[60].text, "10");
    EXPECT_EQ(g.meridianLabels[60].x, 11);
    EXPECT_EQ(g.meridianLabels.back().text, "20");
    EXPECT_EQ(g.meridianLabels.back().x, 165);
}

TEST(ChartTexts, GraticuleByScale)
{
    const Graticule close = GraticuleLayout(2.5f, 120, 0, -300); // z = 0.5
    ASSERT_TRUE(close.visible);
    // At scale 2.5 with w = 120, parallels and meridians are both spaced 240 px.
    EXPECT_EQ(close.parallelY[19], 240);
    EXPECT_EQ(close.meridianX[1] - close.meridianX[0], 240);

    const Graticule wide = GraticuleLayout(10, 120, 0, -300);
    EXPECT_TRUE(wide.visible);
    EXPECT_FALSE(wide.meridianX.empty());
    EXPECT_TRUE(wide.meridianLabels.empty()); // no labels at scale 10 and above

    EXPECT_FALSE(GraticuleLayout(0.5f, 120, 0, -300).visible); // the test is s > 0.5

    const Graticule pole = GraticuleLayout(5, 0, 0, -300); // w = 0: one meridian
    ASSERT_EQ(pole.meridianX.size(), 1u);
    EXPECT_EQ(pole.meridianX[0], 0);
}

TEST(ChartTexts, LatitudeLabels)
{
    const std::vector<ChartText> labels = LatitudeLabels(50.9, 5, -400);
    // Labels run north to south, and the first is placed at the given offset plus 10.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, "55");
    EXPECT_EQ(labels[0].x, -390);
    EXPECT_EQ(labels[0].y, -150);
    EXPECT_EQ(labels[1].text, "50");
    EXPECT_EQ(labels[1].y, 5);
    EXPECT_EQ(labels[2].text, "45");
    EXPECT_EQ(labels[2].y, 150);

    EXPECT_EQ(LatitudeLabels(-33.7, 2.5f, 0)[0].text, "-28");
    EXPECT_EQ(LatitudeLabels(-33.7, 2.5f, 0)[2].y, 300);
    // Scale 10 gives no latitude labels, as with the meridian labels.
    EXPECT_TRUE(LatitudeLabels(50, 10, 0).empty());
}
