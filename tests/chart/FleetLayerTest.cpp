// The fleet and AIS layers of a real chart view painting into a memory DC:
// fleet report files read through the document, AIS targets decoded by the
// receiver from real captures. Probes are placed by positions worked out by
// hand (one degree is 24 px at scale 5 near the equator, 240 px at 0.5).
#include "../app/AppTestSupport.h"
#include "AISList.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/image.h>
#include <wx/textfile.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

using namespace apptest;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCx = kWidth / 2;
constexpr int kCy = kHeight / 2;
const wxPoint kNotDrawn(99999, 99999);

struct Colour {
    int r, g, b;
};
const Colour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kBlue{0, 0, 255}, kMagenta{255, 0, 255},
    kRed{255, 0, 0}, kDarkGreen{0, 50, 0};

wxImage Paint(WXTervaloView* view)
{
    wxBitmap bitmap(kWidth, kHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        view->OnDraw(&dc);
    }
    return bitmap.ConvertToImage();
}

// Whether a pixel within radius of window pixel (x, y) has the colour.
::testing::AssertionResult ColourNear(const wxImage& img, int x, int y, Colour c, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= img.GetWidth() || py >= img.GetHeight())
                continue;
            if (img.GetRed(px, py) == c.r && img.GetGreen(px, py) == c.g &&
                img.GetBlue(px, py) == c.b)
                return ::testing::AssertionSuccess();
        }
    return ::testing::AssertionFailure()
           << "no pixel (" << c.r << "," << c.g << "," << c.b << ") near (" << x << "," << y
           << "), centre is (" << int(img.GetRed(x, y)) << "," << int(img.GetGreen(x, y)) << ","
           << int(img.GetBlue(x, y)) << ")";
}

// Whether a pixel is colour c drawn at a coverage of at least 40 % over
// white, as a smoothed line leaves it.
bool TintOf(Colour c, int r, int g, int b)
{
    const int want[3] = {c.r, c.g, c.b}, got[3] = {r, g, b};
    int ch = 0;
    for (int i = 1; i < 3; ++i)
        if (255 - want[i] > 255 - want[ch])
            ch = i;
    if (want[ch] == 255)
        return false; // white has no tint
    const double a = (255.0 - got[ch]) / (255.0 - want[ch]);
    if (a < 0.4 || a > 1.05)
        return false;
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - (a * want[i] + (1 - a) * 255)) > 12)
            return false;
    return true;
}

// Pixels of a window rectangle that match.
int Count(const wxImage& img, const wxRect& r, const std::function<bool(int, int, int)>& match)
{
    int n = 0;
    for (int y = std::max(0, r.GetTop()); y <= std::min(img.GetHeight() - 1, r.GetBottom()); ++y)
        for (int x = std::max(0, r.GetLeft()); x <= std::min(img.GetWidth() - 1, r.GetRight()); ++x)
            n += match(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
    return n;
}

// One report row: times "hhmm", positions in whole degrees and minutes.
struct Row {
    const char* name;
    const char* time;
    int latDeg, latMin;
    char ns;
    int lonDeg, lonMin;
    char ew;
    int course;
    double speed;
};

// A file of the YOTREPS layout dated 21/03/2007, LF line ends.
wxString WriteReports(const std::vector<Row>& rows)
{
    wxString text =
        "YOTREPS\n21/03/2007\nNo|IDENT|Time|Position|Cse|Spd\n--|-----|----|--------|---|"
        "---\n";
    int no = 1;
    for (const Row& r : rows)
        text +=
            wxString::Format("%d|%s|%s|%02d %02d %c %03d %02d %c|%03d|%.2f\n", no++, r.name, r.time,
                             r.latDeg, r.latMin, r.ns, r.lonDeg, r.lonMin, r.ew, r.course, r.speed);
    const wxString path = guitest::TestHome() + "/fleet.trk";
    wxFFile file(path, "wb");
    file.Write(text.ToAscii(), text.length());
    return path;
}

class FleetLayerTest : public ChartWindowTest {
protected:
    void SetUp() override
    {
        ChartWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        doc->ownLat = doc->ownLon = 0; // centre 0, 0 at scale 5
    }
    void TearDown() override
    {
        ChartWindowTest::TearDown();
        ExpectNoDialogAsked();
    }
    // Window pixel of a chart point.
    static wxPoint Window(wxPoint p) { return wxPoint(kCx + p.x, kCy + p.y); }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        ASSERT_TRUE(view->ProcessEvent(event) || doc->ProcessEvent(event)) << id;
    }
    bool Checked(int id)
    {
        wxUpdateUIEvent event(id);
        if (!view->ProcessEvent(event))
            doc->ProcessEvent(event);
        return event.GetChecked();
    }
};

TEST_F(FleetLayerTest, EachVesselAtItsLatestReportInItsOwnColourAndTheEighteenthInBlack)
{
    // 18 vessels heading east at standstill, on a grid clear of the
    // graticule and the own vessel. Drawn from the last row up, so the
    // vessel of the first row is the eighteenth.
    const int lats[] = {7, 2, -2};
    const int lons[] = {-12, -7, -2, 2, 7, 12};
    std::vector<Row> rows;
    std::vector<wxString> names;
    for (int i = 0; i < 18; ++i) {
        names.push_back(wxString::Format("V%02d", i + 1));
        const int lat = lats[i / 6], lon = lons[i % 6];
        rows.push_back({nullptr, "1200", std::abs(lat), 0, lat < 0 ? 'S' : 'N', std::abs(lon), 0,
                        lon < 0 ? 'W' : 'E', 90, 0});
    }
    for (int i = 0; i < 18; ++i)
        rows[i].name = names[i].c_str();
    doc->OpenYotreps(WriteReports(rows));
    ASSERT_EQ(doc->yotreps.count, 18);
    ASSERT_TRUE(doc->showYotreps);

    const wxImage img = Paint(view);
    for (int i = 0; i < 18; ++i) {
        const int lat = lats[i / 6], lon = lons[i % 6];
        // 24 px a degree both ways at the equator's scale 5 (cos 0 = 1).
        ASSERT_EQ(view->boatPoints[i], wxPoint(24 * lon, -24 * lat)) << i;
        // Heading 90: the base corners lie 1 degree back on 280 and 260, the
        // base is the vertical side 24 px west of the apex.
        const wxPoint base = Window(view->boatPoints[i]) - wxPoint(24, 0);
        const int drawn = 17 - i; // drawing order
        const chart::Rgb c = chart::FleetColour(drawn);
        const Colour expected = drawn < 17 ? Colour{c.r, c.g, c.b} : kBlack;
        EXPECT_TRUE(ColourNear(img, base.x, base.y, expected)) << names[i];
    }
    // The table's ends, as written by hand.
    EXPECT_TRUE(ColourNear(img, kCx + 12 * 24 - 24, kCy - 2 * 24 * -1, {202, 2, 187})); // V18
    EXPECT_TRUE(ColourNear(img, kCx - 7 * 24 - 24, kCy - 7 * 24, {0, 128, 64}));        // V02
}

TEST_F(FleetLayerTest, LatestReportAndItsHistoryFollowTheSwitches)
{
    // ALPHA at 07 N 007 E at 10:00, at 07 N 007 W and 07 S 002 E both at
    // 12:00 (the later row wins), and at 04 S 002 E at 09:00 after them in
    // the file, 3 degrees (72 px) north of the latest report. Its history is
    // every other report, from the latest back in time: 07 N 007 W (12:00),
    // 07 N 007 E (10:00), 04 S 002 E (09:00). BRAVO alone at 02 N 012 E.
    doc->OpenYotreps(WriteReports({{"ALPHA", "1000", 7, 0, 'N', 7, 0, 'E', 90, 0},
                                   {"ALPHA", "1200", 7, 0, 'N', 7, 0, 'W', 90, 0},
                                   {"ALPHA", "1200", 7, 0, 'S', 2, 0, 'E', 90, 0},
                                   {"ALPHA", "0900", 4, 0, 'S', 2, 0, 'E', 90, 0},
                                   {"BRAVO", "1100", 2, 0, 'N', 12, 0, 'E', 90, 0}}));
    ASSERT_EQ(doc->yotreps.count, 5);
    const wxPoint latest(48, 168), history(48, 96), west(-168, -168), east(168, -168);
    // BRAVO's row is the last: it is drawn first, in the first colour.
    const Colour bravo{202, 2, 187}, alpha{178, 168, 4};
    // On the track's level leg, off the graticule of the chart's middle.
    const wxPoint line = Window(wxPoint(-60, -168));

    // New view and document: track history and vessel tracks on, position
    // history off.
    EXPECT_TRUE(Checked(ID_YOT_TRACK));
    EXPECT_TRUE(Checked(ID_SHOW_VESSEL_TRACKS));
    EXPECT_FALSE(Checked(ID_SHOW_CROSS));
    wxImage img = Paint(view);
    EXPECT_EQ(view->boatPoints[0], east);
    EXPECT_EQ(view->boatPoints[1], west);
    EXPECT_EQ(view->boatPoints[2], latest);
    EXPECT_EQ(view->boatPoints[3], history);
    EXPECT_EQ(view->boatPoints[4], wxPoint(288, -48));
    EXPECT_EQ(view->boatPoints[5], kNotDrawn);
    EXPECT_TRUE(ColourNear(img, Window(latest).x - 24, Window(latest).y, alpha));
    EXPECT_TRUE(ColourNear(img, line.x, line.y, alpha, 0));
    EXPECT_TRUE(ColourNear(img, Window({288, -48}).x - 24, Window({288, -48}).y, bravo));
    // The track runs latest, west, east, history: halfway along each leg.
    for (wxPoint halfway : {(latest + west) / 2, (east + history) / 2})
        EXPECT_GT(Count(img, wxRect(Window(halfway) - wxPoint(1, 1), wxSize(3, 3)),
                        [&](int r, int g, int b) { return TintOf(alpha, r, g, b); }),
                  0)
            << halfway.x;

    // Vessel tracks off: no history line, yet the history keeps its point.
    Command(ID_SHOW_VESSEL_TRACKS);
    EXPECT_FALSE(Checked(ID_SHOW_VESSEL_TRACKS));
    img = Paint(view);
    EXPECT_TRUE(ColourNear(img, line.x, line.y, kWhite, 0));
    EXPECT_EQ(view->boatPoints[3], history);

    // Tracks and position history: a small cross in the vessel's colour.
    Command(ID_SHOW_VESSEL_TRACKS);
    Command(ID_SHOW_CROSS);
    EXPECT_TRUE(Checked(ID_SHOW_CROSS));
    img = Paint(view);
    EXPECT_TRUE(ColourNear(img, Window(history).x + 8, Window(history).y, alpha, 0));
    EXPECT_TRUE(ColourNear(img, line.x, line.y, alpha, 0));

    // Track history off (the document's switch): no history at all.
    Command(ID_YOT_TRACK);
    EXPECT_FALSE(Checked(ID_YOT_TRACK));
    EXPECT_FALSE(doc->showYotTrack);
    img = Paint(view);
    for (int k : {0, 1, 3})
        EXPECT_EQ(view->boatPoints[k], kNotDrawn) << k;
    EXPECT_TRUE(ColourNear(img, line.x, line.y, kWhite, 0));
    EXPECT_TRUE(ColourNear(img, Window(history).x + 8, Window(history).y, kWhite, 0));

    // The fleet hidden (10060 while shown): nothing drawn, and no boat point
    // is left for a click to find.
    Command(ID_YOTREPS);
    ASSERT_FALSE(doc->showYotreps);
    img = Paint(view);
    EXPECT_TRUE(ColourNear(img, Window(latest).x - 24, Window(latest).y, kWhite, 0));
    EXPECT_EQ(std::count(view->boatPoints.begin(), view->boatPoints.end(), kNotDrawn), 4000);
}

TEST_F(FleetLayerTest, SpeedLineColourBySpeed)
{
    struct Case {
        const char* name;
        double speed;
        Colour line;
    } cases[] = {
        {"STILL", 0.05, kWhite}, {"SLOW", 3, kBlue}, {"SIX", 6, kMagenta}, {"EIGHT", 8, kRed}};
    std::vector<Row> rows;
    int lon = -12;
    for (const Case& c : cases) {
        rows.push_back(
            {c.name, "1200", 2, 0, 'N', std::abs(lon), 0, lon < 0 ? 'W' : 'E', 90, c.speed});
        lon += 5;
    }
    doc->OpenYotreps(WriteReports(rows));
    const wxImage img = Paint(view);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // East along the parallel, 12 px a knot: 20 px out lies on every
        // line from 3 knots.
        const wxPoint p = Window(view->boatPoints[i]);
        const wxRect probe(p.x + 18, p.y - 2, 5, 5);
        for (Colour pen : {kBlue, kMagenta, kRed}) {
            const bool expected =
                pen.r == cases[i].line.r && pen.g == cases[i].line.g && pen.b == cases[i].line.b;
            EXPECT_EQ(
                Count(img, probe, [pen](int r, int g, int b) { return TintOf(pen, r, g, b); }) > 0,
                expected)
                << cases[i].name << " " << pen.r << "," << pen.g << "," << pen.b;
        }
    }
}

// ---------------------------------------------------------------- AIS

const char* const kCaptures[] = {ISOVANE_SHARED_DATA_DIR "/nmea_ais/gpsd/sample.aivdm",
                                 ISOVANE_SHARED_DATA_DIR "/nmea_ais/gpsd/ais-raw-messages.log"};

// Pixels of the label's black text (grey when smoothed); the symbols are
// coloured.
bool TextInk(int r, int g, int b)
{
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r < 170;
}

TEST_F(FleetLayerTest, AisTargetsByAgeAndKind)
{
    // The table as the receiver fills it from real feeds.
    CAIS& ais = view->aisReceiver;
    ais.ClearAIS();
    const wxDateTime heard = wxDateTime::Now();
    for (const char* capture : kCaptures) {
        wxTextFile file;
        ASSERT_TRUE(file.Open(capture)) << capture;
        for (size_t i = 0; i < file.GetLineCount(); ++i)
            ais.Process(file[i], heard);
    }
    // Targets of each kind, their speeds as an independent decoder read
    // them.
    auto find = [&](int mmsi) {
        for (const CAIS::AISLog& t : ais.targets)
            if (t.mmsi == mmsi)
                return t;
        ADD_FAILURE() << "no target " << mmsi;
        return CAIS::AISLog{};
    };
    const CAIS::AISLog fast = find(371798000), medium = find(310398000), slow = find(374766000),
                       still = find(440348000), base = find(3669702), named = find(249971000);
    ASSERT_EQ(fast.sog, 123);
    ASSERT_EQ(medium.sog, 98);
    ASSERT_EQ(slow.sog, 31);
    ASSERT_EQ(still.sog, 0);
    ASSERT_TRUE(IsBaseStation(base));
    ASSERT_EQ(named.name.Strip(wxString::both), "CHRYSOPIGI");

    enum Symbol { None, SmallCross, Cross, RedShip, GreenShip, DarkGreenShip };
    struct Case {
        const char* what;
        CAIS::AISLog target;
        int minutes; // since last heard
        int cog;
        Symbol symbol;
        int labelDy; // 1: no label
    } cases[] = {
        {"over 10 knots", fast, 0, 0, RedShip, 0},
        {"over 5 knots", medium, 1, 0, GreenShip, 0},
        {"slow", slow, 0, 1800, DarkGreenShip, -10},
        {"named", named, 0, 900, DarkGreenShip, 0},
        {"still", still, 0, 0, Cross, 0},
        {"3 minutes", fast, 3, 1800, None, -10},
        {"5 minutes", fast, 5, 2700, None, -10},
        {"6 minutes", fast, 6, 0, None, 1},
        {"base station", base, 0, 0, SmallCross, 0},
        {"base station an hour ago", base, 60, 0, None, 0},
    };
    view->aisActive = true;
    view->scale = 0.5f; // centred on the own position exactly
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target alone in the table, heard that long ago; the own
        // vessel half a degree (120 px) north of it.
        ais.targets[0] = c.target;
        ais.targets[0].cog = c.cog;
        ais.targets[0].lastSeen = wxDateTime::Now() - wxTimeSpan::Seconds(60 * c.minutes + 20);
        ais.targets[1].mmsi = 0;
        doc->ownLat = chart::AisDegrees(c.target.lat) + 0.5;
        doc->ownLon = chart::AisDegrees(c.target.lon);
        const wxImage img = Paint(view);
        const wxPoint p =
            Window(view->PosToXY(chart::AisDegrees(c.target.lat), chart::AisDegrees(c.target.lon)));
        ASSERT_LT(std::abs(p.y - (kCy + 120)), 2);
        ASSERT_LT(std::abs(p.x - kCx), 2);

        const wxRect around(p.x - 35, p.y - 35, 71, 71);
        const int red =
            Count(img, around, [](int r, int g, int b) { return r > 150 && g < 100 && b < 100; });
        const int green = Count(
            img, around, [](int r, int g, int b) { return g >= 90 && g > r + 40 && g > b + 40; });
        const int darkGreen = Count(
            img, around, [](int r, int g, int b) { return g < 90 && g > r + 15 && g > b + 15; });
        EXPECT_EQ(red > 0, c.symbol == RedShip);
        EXPECT_EQ(green > 0, c.symbol == GreenShip);
        const bool darkGreenSymbol =
            c.symbol == DarkGreenShip || c.symbol == Cross || c.symbol == SmallCross;
        EXPECT_EQ(darkGreen > 0, darkGreenSymbol);
        // The crosses by their vertical arms (the label lies right of them).
        EXPECT_EQ(ColourNear(img, p.x, p.y - 8, kDarkGreen, 0),
                  c.symbol == Cross || c.symbol == SmallCross);
        EXPECT_EQ(ColourNear(img, p.x, p.y - 20, kDarkGreen, 0), c.symbol == Cross);

        // The label at (p.x + 4, p.y + dy): 12 px text.
        const int above = Count(img, wxRect(p.x + 6, p.y - 8, 80, 6), TextInk);
        const int below = Count(img, wxRect(p.x + 6, p.y + 4, 80, 6), TextInk);
        EXPECT_EQ(above > 0, c.labelDy == -10) << above;
        EXPECT_EQ(below > 0, c.labelDy == 0) << below;
    }
}

TEST_F(FleetLayerTest, AisLabelIsTheNameAsWrittenOrTheMmsi)
{
    // The label drawn is the same ink as the text drawn on its own: a name
    // of blanks (a static report without a name) shows the MMSI, and a name
    // with format characters shows as written.
    CAIS& ais = view->aisReceiver;
    ais.ClearAIS();
    const wxDateTime now = wxDateTime::Now();
    ais.targets[0].mmsi = 244740981;
    ais.targets[0].lat = 600000; // 1 N 1 E
    ais.targets[0].lon = 600000;
    ais.targets[0].sog = 0;
    ais.targets[0].cog = 0;
    ais.targets[0].lastSeen = now;
    ais.targets[1].mmsi = 0;
    view->aisActive = true;
    view->scale = 0.5f;
    doc->ownLat = 1.5;
    doc->ownLon = 1;
    for (const auto& [name, label] :
         {std::pair<wxString, wxString>{"                    ", "244740981"},
          {"%s%n%x", "%s%n%x"}}) {
        ais.targets[0].name = name;
        const wxImage img = Paint(view);
        const wxPoint p = Window(view->PosToXY(1, 1));
        // The same text on a white sheet, where the painter puts it.
        wxBitmap alone(kWidth, kHeight, 24);
        {
            wxMemoryDC dc(alone);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(view->labelFont);
            dc.DrawText(label, p.x + 4, p.y);
        }
        const wxImage expected = alone.ConvertToImage();
        const wxRect box(p.x + 5, p.y + 1, 120, 12); // right of the cross's arm
        int ink = 0, differ = 0;
        for (int y = box.GetTop(); y <= box.GetBottom(); ++y)
            for (int x = box.GetLeft(); x <= box.GetRight(); ++x) {
                const bool want =
                    TextInk(expected.GetRed(x, y), expected.GetGreen(x, y), expected.GetBlue(x, y));
                ink += want;
                differ += want != TextInk(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
            }
        EXPECT_GT(ink, 20) << label;
        EXPECT_EQ(differ, 0) << label;
    }
}

} // namespace

TEST_F(FleetLayerTest, NothingIsDrawnAcrossTheChartAtItsEdge)
{
    // At 50 N 0.5 E and 2x (scale 50) the whole world is 555 px wide and the
    // chart's edges lie on 180 degrees, 277 px either side of the centre.
    // ALPHA sails east over 180 (history from 179 W, now at 179.8 E with a
    // speed line of 2 kn, 10 degrees of arc, on); BRAVO on 179.95 W heads
    // east, its stern over 180; two plotted lines cross 180. All of it lies
    // at the edges: nothing crosses the middle of the chart.
    doc->ownLat = 50;
    doc->ownLon = 0.5;
    view->scale = 50;
    doc->OpenYotreps(WriteReports({{"ALPHA", "1000", 60, 0, 'N', 179, 0, 'W', 270, 0},
                                   {"ALPHA", "1200", 60, 0, 'N', 179, 48, 'E', 90, 2},
                                   {"BRAVO", "1100", 65, 0, 'N', 179, 57, 'W', 90, 0}}));
    ASSERT_EQ(doc->yotreps.count, 3);
    const double plotted[][2] = {{70, 179}, {70, -179}, {55, -178}, {57, 178}};
    for (int i = 0; i < 4; ++i) {
        doc->plotPoints[i].lat = plotted[i][0];
        doc->plotPoints[i].lon = plotted[i][1];
    }
    doc->plotPointCount = 4;
    const wxImage img = Paint(view);
    ASSERT_EQ(view->centreLon, 0.0f);

    // Ink other than the graticule's green, in rows 55 N to 70 N.
    const auto ink = [](int r, int g, int b) {
        return !(r == 255 && g == 255 && b == 255) && !(g == 255 && r == b);
    };
    const int top = kCy - 60, height = 55;
    // Both sides of the middle, clear of the own vessel.
    EXPECT_EQ(Count(img, wxRect(kCx - 200, top, 168, height), ink), 0);
    EXPECT_EQ(Count(img, wxRect(kCx + 32, top, 168, height), ink), 0);
    // The vessels and lines are there, at both edges.
    EXPECT_GT(Count(img, wxRect(kCx + 240, top, 80, height), ink), 20);
    EXPECT_GT(Count(img, wxRect(kCx - 320, top, 80, height), ink), 20);
}
