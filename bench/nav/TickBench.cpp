// Times the chart view's heaviest tick with AIS on, the 15th of its cycle,
// as the running program meets it: the real application with its chart
// window and AIS list window (needs a display: run under xvfb-run), 300
// targets in the table and a 64 KB burst of their position reports waiting
// in the received text. The tick event goes to the view as the main frame
// passes it on, so the tick reads the clock, splits and decodes the burst,
// draws the dead-reckoned runs, asks for the chart to be redrawn and, with the
// list window shown, fills it and repaints it at once. The process runs the
// GUI event loop between the ticks, as the program does, and the repaint the
// tick asked for runs there: each tick is timed together with that repaint,
// and the repaints are counted. Printed as a share of the one-second tick
// period, with the list window hidden and shown, on an empty chart and on a
// chart with the STD coastlines and a GRIB file (barbs, colour map and
// contours shown): the first such tick after the window was shown or hidden,
// and the smallest, middle and largest of the repeats.
//
// Baseline, measured in the same run: a whole repaint of the same window,
// every layer of the chart drawn again (what the tick's repaint cost while
// any change of the targets drew the whole chart), and a plain scan of the
// 64 KB for line ends.
//
// Then the display-free part of the same work as a breakdown: decoding the
// burst and dead-reckoning every target with a time given by the bench (the
// real feed ../shared/data/nmea_ais/pyais/nmea_data_sample.txt repeated to
// 64 KB into a full table, and made-up reports of 30 and 300 vessels).
//
//   xvfb-run -a build-bench/bench/nav/nav_tick_bench [repeats]
// With ISOVANE_BENCH_SHORT=1 each figure is measured once or a few times.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/evtloop.h>
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "AIS.h"
#include "AisTracking.h"
#include "App.h"
#include "BenchTiming.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "MainFrame.h"
#include "WorldMap.h"

#include <time.h>

namespace {

const size_t kBurstBytes = 64 * 1024;
// The Ligurian Sea: coasts all round, inside the Mediterranean GRIB file.
const double kOwnLat = 43.0, kOwnLon = 7.0;

// Appends value as `bits` bits, most significant first.
void PutBits(std::vector<int>& bits, long long value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        bits.push_back(static_cast<int>((value >> i) & 1));
}

std::string WithCheckSum(const std::string& body)
{
    unsigned x = 0;
    for (size_t i = 1; i < body.size(); ++i)
        x ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", x);
    return body + tail;
}

// A type-1 position report in one sentence.
std::string PositionReport(int mmsi, int lat, int lon, int sog, int cog)
{
    std::vector<int> bits;
    PutBits(bits, 1, 6); // type
    PutBits(bits, 0, 2); // repeat
    PutBits(bits, mmsi, 30);
    PutBits(bits, 0, 4); // status
    PutBits(bits, 0, 8); // rate of turn
    PutBits(bits, sog, 10);
    PutBits(bits, 0, 1); // accuracy
    PutBits(bits, lon & 0xFFFFFFF, 28);
    PutBits(bits, lat & 0x7FFFFFF, 27);
    PutBits(bits, cog, 12);
    PutBits(bits, cog / 10, 9);
    PutBits(bits, 30, 6); // second
    bits.resize(168, 0);
    std::string payload;
    for (size_t i = 0; i < bits.size(); i += 6) {
        int v = 0;
        for (int k = 0; k < 6; ++k)
            v = v * 2 + bits[i + k];
        payload += static_cast<char>(v < 40 ? v + 48 : v + 56);
    }
    return WithCheckSum("!AIVDM,1,1,,A," + payload + ",0");
}

struct Vessel {
    int mmsi, lat, lon, sog, cog;
};

std::vector<Vessel> Fleet(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> offset(-300000, 300000); // half a degree
    std::uniform_int_distribution<int> sog(0, 300), cog(0, 3599);
    std::vector<Vessel> fleet;
    for (int i = 0; i < count; ++i)
        fleet.push_back({200000000 + i * 7919, static_cast<int>(kOwnLat * 600000) + offset(rng),
                         static_cast<int>(kOwnLon * 600000) + offset(rng), sog(rng), cog(rng)});
    return fleet;
}

// Position reports of the fleet, round and round, to 64 KB; each vessel
// `moved` 1/10000 minutes further north.
std::string SyntheticBurst(const std::vector<Vessel>& fleet, int moved = 0)
{
    std::string burst;
    for (size_t i = 0; burst.size() < kBurstBytes; ++i) {
        const Vessel& v = fleet[i % fleet.size()];
        burst += PositionReport(v.mmsi, v.lat + moved, v.lon, v.sog, v.cog) + "\r\n";
    }
    return burst;
}

std::string RealBurst(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (!l.empty())
            lines.push_back(l);
    }
    std::string burst;
    for (size_t i = 0; !lines.empty() && burst.size() < kBurstBytes; ++i)
        burst += lines[i % lines.size()] + "\r\n";
    return burst;
}

int UsedSlots(const CAIS& ais)
{
    int n = 0;
    while (n < CAIS::kTargets && ais.targets[n].mmsi != 0)
        ++n;
    return n;
}

double Percent(double seconds) { return seconds * 100; } // of the 1 s period

// ---------------------------------------------------------------- the view's tick

// A settings folder of the bench's own, so the program reads and writes
// nothing of the user's and asks nothing at start.
wxString BenchHome()
{
    const wxString home = wxFileName::CreateTempFileName("ticbench");
    wxRemoveFile(home);
    wxMkdir(home);
    wxMkdir(home + "/resources"); // no splash, no help book, no data files
    wxFFile settings(home + "/.KESTA1", "w");
    settings.Write("UTCCHeck=TRUE\nFTPACTIVE=FALSE\nAIS Active=FALSE\n");
    return home;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time of the calling thread, the GUI thread.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// The GUI event loop of the process, running as the program's runs between
// events: what it has waiting (window repaints among it) is dispatched.
class Loop {
public:
    Loop() : activate(&loop) {}

    // Dispatches until done() holds; false when the deadline passed first.
    template <class Done>
    bool Until(Done&& done, double seconds = 10)
    {
        const auto start = Clock::now();
        while (!done()) {
            if (SecondsSince(start) > seconds)
                return false;
            loop.DispatchTimeout(50);
        }
        return true;
    }
    // Dispatches until nothing has come for a tenth of a second (at most a
    // few seconds): the windows are drawn and nothing is left to do.
    void Settle()
    {
        const auto start = Clock::now();
        while (SecondsSince(start) < 5)
            if (loop.DispatchTimeout(100) < 0)
                return;
    }

private:
    wxGUIEventLoop loop;
    wxEventLoopActivator activate;
};

// One 15th tick: the handler, the repaint it asked for, and the CPU time of
// the GUI thread from the tick to the end of the repaint.
struct TickTime {
    double handler = 0, repaint = 0, cpu = 0;
    double ais = 0, blit = 0; // of the repaint: the targets drawn, the copies
    bool painted = false, chartDrawn = false;
    double Busy() const { return handler + repaint; }
};

struct TickSeries {
    TickTime first;
    std::vector<TickTime> repeats;
    std::vector<double> wholes; // whole repaints of the window, the table full
    bool allWhole = true;       // each of them drew every layer
    int rows = 0;
};

class ViewTicks {
public:
    ViewTicks(WXTervaloApp& app, Loop& loop) : app(app), loop(loop)
    {
        app.GetMainFrame()->ticker->Stop(); // the bench gives the ticks
        for (wxDocument* d : app.docManager->GetDocumentsVector())
            if ((doc = wxDynamicCast(d, WXTervaloDoc)))
                break;
        view = doc ? wxDynamicCast(doc->GetFirstView(), WXTervaloView) : nullptr;
        if (!view)
            return;
        view->Activate(true);
        view->aisActive = true; // no source: the burst is put where a read leaves it
        Place();
    }

    bool Ready() const { return view != nullptr && view->canvas != nullptr; }
    WXTervaloDoc& Doc() { return *doc; }
    WXTervaloView& View() { return *view; }

    // The own vessel where the fleet sails, at the scale AIS starts with.
    void Place()
    {
        doc->ownLat = kOwnLat;
        doc->ownLon = kOwnLon;
        doc->speed = 6;
        doc->course = 45;
        view->scale = 0.5f;
    }

    // The list window shown or hidden, the table full with the fleet; then
    // the first 15th tick and `repeats` more, each with its repaint.
    TickSeries Time(bool listShown, const std::vector<std::string>& bursts, int repeats)
    {
        view->aisReceiver.ClearAIS();
        Cycle(bursts[0]); // the fleet into the table
        if (listShown != view->AisListShown()) {
            wxCommandEvent command(wxEVT_MENU, ID_AIS_STATUS);
            view->ProcessEvent(command);
        }
        loop.Settle();
        TickSeries t;
        for (int i = 0, n = std::max(3, repeats / 3); i < n; ++i) {
            bool whole = false;
            t.wholes.push_back(WholeRepaint(&whole));
            t.allWhole = t.allWhole && whole;
        }
        size_t next = 1;
        t.first = Tick(bursts[next++ % bursts.size()]);
        for (int i = 0; i < repeats; ++i)
            t.repeats.push_back(Tick(bursts[next++ % bursts.size()]));
        t.rows = listShown ? view->aisListWindow->GetListctrl()->GetItemCount() : 0;
        return t;
    }

    wxSize WindowSize() const { return view->canvas->GetClientSize(); }

private:
    // A whole repaint of the window, every layer drawn again: the track
    // switched (no track is loaded, so the picture stays the same).
    double WholeRepaint(bool* drawn)
    {
        view->showTrack = !view->showTrack;
        const unsigned before = view->paintCount;
        view->canvas->Refresh();
        const bool painted = loop.Until([&] { return view->paintCount != before; });
        *drawn = painted && view->paintTimes.chartDrawn && view->paintTimes.aisDrawn;
        const double ms = view->paintTimes.total;
        loop.Settle();
        return ms / 1e3;
    }

    // The 15th tick of a cycle, with the burst received meanwhile waiting.
    void Cycle(const std::string& burst)
    {
        view->tickCount = 14;
        view->aisReceiver.receivedText = wxString(burst.data(), wxConvISO8859_1, burst.size());
        wxUpdateUIEvent tick(ID_VIEW_TICK); // as the main frame passes it on
        tick.SetEventObject(app.GetMainFrame());
        app.docManager->ProcessEvent(tick);
    }

    TickTime Tick(const std::string& burst)
    {
        TickTime t;
        const unsigned before = view->paintCount;
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        Cycle(burst);
        t.handler = SecondsSince(start);
        t.painted = loop.Until([&] { return view->paintCount != before; });
        t.cpu = ThreadCpuSeconds() - cpu;
        if (t.painted) {
            t.repaint = view->paintTimes.total / 1e3;
            t.ais = view->paintTimes.ais / 1e3;
            t.blit = view->paintTimes.blit / 1e3;
            t.chartDrawn = view->paintTimes.chartDrawn;
        }
        loop.Settle();
        return t;
    }

    WXTervaloApp& app;
    Loop& loop;
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

void PrintSeries(const char* chartName, const char* list, const TickSeries& t)
{
    std::vector<double> handler, repaint, busy, cpu, ais, blit;
    int painted = 0, chartDrawn = 0;
    for (const TickTime& r : t.repeats) {
        handler.push_back(r.handler);
        busy.push_back(r.Busy());
        cpu.push_back(r.cpu);
        if (r.painted) {
            ++painted;
            repaint.push_back(r.repaint);
            ais.push_back(r.ais);
            blit.push_back(r.blit);
        }
        chartDrawn += r.chartDrawn ? 1 : 0;
    }
    const Spread h = SpreadOf(handler), p = SpreadOf(repaint), b = SpreadOf(busy),
                 c = SpreadOf(cpu), w = SpreadOf(t.wholes);
    std::printf("  %-11s %-6s %4d %3d/%-3d %6.2f/%6.2f/%6.2f %6.2f/%6.2f/%6.2f "
                "%5.2f/%5.2f/%5.2f %% %6.2f %% %6.2f %% %7.2f %5.2f %5.2f\n",
                chartName, list, t.rows, painted, static_cast<int>(t.repeats.size()), h.min * 1e3,
                h.median * 1e3, h.max * 1e3, p.min * 1e3, p.median * 1e3, p.max * 1e3,
                Percent(b.min), Percent(b.median), Percent(b.max), Percent(t.first.Busy()),
                Percent(c.median), w.median * 1e3, p.median / w.median,
                (h.median + w.median) / b.median);
    std::printf("    of the repaint (medians): the targets drawn over the kept chart %.2f ms, "
                "copies %.2f ms\n",
                SpreadOf(ais).median * 1e3, SpreadOf(blit).median * 1e3);
    if (chartDrawn > 0)
        std::printf("    (%d of the repaints drew the whole chart)\n", chartDrawn);
    if (!t.allWhole)
        std::printf("    (a whole repaint did not draw every layer: its figure is wrong)\n");
}

// Both list states on the chart as it stands.
void TimeChart(ViewTicks& ticks, const char* chartName, const std::vector<std::string>& bursts,
               int repeats)
{
    for (bool shown : {false, true})
        PrintSeries(chartName, shown ? "shown" : "hidden", ticks.Time(shown, bursts, repeats));
}

// ---------------------------------------------------------------- the breakdown

chart::ChartGeom Geom()
{
    chart::ChartGeom g;
    g.centreLat = static_cast<float>(kOwnLat);
    g.centreLon = static_cast<float>(kOwnLon);
    g.scale = 0.5f;
    return g;
}

size_t DeadReckonAll(const CAIS& ais, const wxDateTime& now)
{
    const chart::ChartGeom geom = Geom();
    const OwnRun own = AdvanceOwnVessel(geom, kOwnLat, kOwnLon, 45, 6, 15);
    const TargetRuns runs = AdvanceTargets(geom, ais.targets, CAIS::kTargets, own.predLat,
                                           own.predLon, kOwnLat, kOwnLon, 15, now);
    return runs.runs.size() + (runs.anyClose ? 1 : 0);
}

// The display-free work of one tick with the bench's time; returns the
// number of runs drawn, so nothing is optimised away.
size_t DecodeAndReckon(CAIS& ais, const std::string& burst, const wxDateTime& now)
{
    ais.receivedText += wxString(burst.data(), wxConvISO8859_1, burst.size());
    std::vector<wxString> lines;
    TakeReceivedLines(ais.receivedText, lines);
    for (const wxString& line : lines)
        ais.Process(line, now);
    return DeadReckonAll(ais, now);
}

struct Timing {
    double first, repeat, deadReckoning;
    int slots;
};

// prefill: vessels put into the table before the first tick.
Timing TimeDecoding(const std::string& burst, const std::vector<Vessel>& prefill, int repeats)
{
    auto ais = std::make_unique<CAIS>();
    const wxDateTime now = wxDateTime::Now();
    for (const Vessel& v : prefill) {
        AisReport r;
        r.type = 1;
        r.mmsi = v.mmsi;
        r.lat = v.lat;
        r.lon = v.lon;
        r.sog = v.sog;
        r.cog = v.cog;
        ais->Store(r, now);
    }
    size_t sink = 0;
    Timing t{};
    t.first = BestSeconds(1, [&] { sink += DecodeAndReckon(*ais, burst, now); });
    t.repeat = BestSeconds(repeats, [&] { sink += DecodeAndReckon(*ais, burst, now); });
    t.deadReckoning = BestSeconds(repeats, [&] { sink += DeadReckonAll(*ais, now); });
    t.slots = UsedSlots(*ais);
    if (sink == 0)
        std::printf("(no runs)\n");
    return t;
}

void Print(const char* what, const Timing& t)
{
    std::printf("  %-32s %5d %9.3f ms %9.3f ms %8.3f %% %10.4f ms\n", what, t.slots, t.first * 1e3,
                t.repeat * 1e3, Percent(t.repeat), t.deadReckoning * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = ShortRun() ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const wxString home = BenchHome();
    wxSetEnv("HOME", home);
    wxSetEnv("ISOVANE_RESOURCES", home + "/resources");
    // The program's application object, as the view meets it in the program.
    auto* app = new WXTervaloApp;
    wxApp::SetInstance(app);
    int appArgc = 1; // the bench's own arguments are not the program's
    if (!wxEntryStart(appArgc, argv) || !app->CallOnInit()) {
        std::fprintf(stderr, "nav_tick_bench: no display (run under xvfb-run)\n");
        return 1;
    }

    const std::vector<Vessel> fleet30 = Fleet(30, 1), fleet300 = Fleet(300, 2);
    const std::string burst30 = SyntheticBurst(fleet30), burst300 = SyntheticBurst(fleet300);
    // The fleet moving on between bursts, so every row of the list changes.
    std::vector<std::string> moving;
    for (int step = 0; step < 4; ++step)
        moving.push_back(SyntheticBurst(fleet300, step * 600));

    // Baseline: one plain pass over the 64 KB counting line ends.
    // The data are reached through a pointer the compiler cannot follow, so
    // the scan is made each time.
    const char* volatile scanned = burst300.data();
    size_t ends = 0;
    const double scan = BestSeconds(std::max(repeats, 30), [&] {
        const char* data = scanned;
        ends = static_cast<size_t>(std::count(data, data + burst300.size(), '\n'));
    });

    std::printf("The view's 15th tick with AIS on: 300 targets, %zu bytes of their position "
                "reports\ndecoded, with the repaint it asks for run by the event loop (period "
                "1 s; target: tick\nand repaint below 1 %%). Baseline: a whole repaint of the same "
                "window, and a plain\nscan of the burst for line ends, %.4f ms (%zu ends).\n\n",
                burst300.size(), scan * 1e3, ends);
    Loop loop;
    ViewTicks ticks(*app, loop);
    if (!ticks.Ready()) {
        std::fprintf(stderr, "nav_tick_bench: the program made no chart window\n");
        return 1;
    }
    loop.Settle();
    const wxSize window = ticks.WindowSize();
    std::printf("Chart window %d x %d, scale 0.5; min / median / max of %d ticks (each after "
                "the one\nbefore was painted); tick = the handler, repaint = the chart's paint "
                "it asked for.\n",
                window.x, window.y, repeats);
    std::printf("  %-11s %-6s %4s %7s %20s %20s %23s %8s %8s %7s %5s %5s\n", "chart", "list",
                "rows", "paints", "tick (ms)", "repaint (ms)", "tick + repaint of 1 s", "first",
                "GUI CPU", "whole", "/whol", "befo/");
    std::printf("  %-11s %-6s %4s %7s %20s %20s %23s %8s %8s %7s %5s %5s\n", "", "", "", "", "", "",
                "", "", "(median)", "(ms)", "", "now");
    TimeChart(ticks, "empty", moving, repeats);

    // The STD coastlines the build converted and the Mediterranean file.
    auto store = std::make_unique<CWorldMap>();
    store->folder = ISOVANE_BUILD_RESOURCES "/";
    store->systemFolder = ISOVANE_BUILD_RESOURCES "/none/";
    store->resolution = "STD";
    store->LoadAll("VARIABLE", 1);
    CWorldMap* startupStore = app->worldMap;
    app->worldMap = store.get();
    const std::string grib =
        std::string(ISOVANE_SHARED_DATA_DIR) + "/grib/gfs_0p5_mediterranean_8param.grb";
    if (store->count == 0 || !ticks.Doc().OpenGrib(grib)) {
        std::printf("  (no coastlines in %s or no %s: the loaded chart is left out)\n",
                    ISOVANE_BUILD_RESOURCES, grib.c_str());
    } else {
        WXTervaloDoc& doc = ticks.Doc();
        doc.showVectors = doc.showColourMap = doc.showContours = true;
        doc.rebuildMap = true;
        ticks.Place();
        loop.Settle();
        TimeChart(ticks, "coast+GRIB", moving, repeats);
        // At scale 5 the colour map and its contours show under the barbs.
        ticks.View().scale = 5.0f;
        doc.rebuildMap = true;
        loop.Settle();
        TimeChart(ticks, "c+G scale 5", moving, repeats);
    }
    app->worldMap = startupStore;
    std::printf("  whole: a whole repaint of the window with the table full (median); /whol: the "
                "tick's repaint\n  over it; befo/now: the tick with a whole repaint, as every "
                "change of the targets drew\n  it, over the tick with its repaint now (medians)\n");

    std::printf("\nBreakdown without the view: decoding the burst and dead reckoning with a "
                "time given\n(first tick on a fresh table, best of the repeats, and the dead "
                "reckoning alone):\n");
    std::printf("  %-32s %5s %12s %12s %10s %13s\n", "burst", "slots", "first tick", "repeat",
                "of 1 s", "DR alone");
    const std::string real =
        RealBurst(std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/pyais/nmea_data_sample.txt");
    if (real.empty())
        std::printf("  %-32s (file missing)\n", "real feed, table full");
    else
        Print("real feed, table full (300)", TimeDecoding(real, fleet300, repeats));
    const Timing t30 = TimeDecoding(burst30, {}, repeats);
    const Timing t300 = TimeDecoding(burst300, {}, repeats);
    Print("made-up reports, 30 vessels", t30);
    Print("made-up reports, 300 vessels", t300);
    std::printf("  growth 30 -> 300 targets: dead reckoning x%.2f (10x targets); decoding / scan "
                "= %.0f\n",
                t300.deadReckoning / t30.deadReckoning, t300.repeat / scan);

    std::fflush(stdout);
    wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
    // Closing the last chart window would end the process through the
    // program's own stop; the figures are out, so it ends here.
    std::_Exit(0);
}
