// Times the chart view's heaviest tick with AIS on, the 15th of its cycle,
// as the running program meets it: the real application with its chart
// window and AIS list window (needs a display: run under xvfb-run), 300
// targets in the table and a 64 KB burst of their position reports waiting
// in the received text. The tick event goes to the view as the main frame
// passes it on, so the tick reads the clock, splits and decodes the burst,
// draws the dead-reckoned runs, asks for the chart to be redrawn and, with the
// list window shown, fills it and repaints it at once. Printed as a share of
// the one-second tick period, with the list window hidden and shown: the
// first such tick after the window was shown beside the best of the repeats.
//
// Then the display-free part of the same work as a breakdown: decoding the
// burst and dead-reckoning every target with a time given by the bench (the
// real feed ../shared/data/nmea_ais/pyais/nmea_data_sample.txt repeated to
// 64 KB into a full table, and made-up reports of 30 and 300 vessels).
//
// Baseline, measured in the same run: a plain scan of the 64 KB for line ends.
//   xvfb-run -a build-bench/bench/nav/nav_tick_bench [repeats]
// With ISOVANE_BENCH_SHORT=1 each figure is measured once.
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
#include <wx/ffile.h>
#include <wx/listctrl.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "AIS.h"
#include "AisTracking.h"
#include "App.h"
#include "BenchTiming.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "Document.h"
#include "MainFrame.h"

namespace {

const size_t kBurstBytes = 64 * 1024;
const double kOwnLat = 50.0, kOwnLon = -1.0;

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

void RunPendingEvents()
{
    for (int i = 0; i < 3; ++i) {
        while (wxTheApp->Pending())
            wxTheApp->Dispatch();
        wxTheApp->ProcessIdle();
    }
}

struct ViewTimes {
    double first = 0, repeat = 0;
    int rows = 0;
};

class ViewTicks {
public:
    explicit ViewTicks(WXTervaloApp& app) : app(app)
    {
        app.GetMainFrame()->ticker->Stop(); // the bench gives the ticks
        for (wxDocument* d : app.docManager->GetDocumentsVector())
            if ((doc = wxDynamicCast(d, WXTervaloDoc)))
                break;
        view = doc ? wxDynamicCast(doc->GetFirstView(), WXTervaloView) : nullptr;
        if (!view)
            return;
        view->Activate(true);
        doc->ownLat = kOwnLat;
        doc->ownLon = kOwnLon;
        doc->speed = 6;
        doc->course = 45;
        view->aisActive = true; // no source: the burst is put where a read leaves it
        view->scale = 0.5f;     // as with AIS on at the start, and the list shown or hidden
    }

    bool Ready() const { return view != nullptr; }

    // The list window shown or hidden, the table full with the fleet; then
    // the first 15th tick and the best of `repeats` more.
    ViewTimes Time(bool listShown, const std::vector<std::string>& bursts, int repeats)
    {
        view->aisReceiver.ClearAIS();
        Cycle(bursts[0]); // the fleet into the table
        if (listShown != view->AisListShown()) {
            wxCommandEvent command(wxEVT_MENU, ID_AIS_STATUS);
            view->ProcessEvent(command);
        }
        RunPendingEvents();
        ViewTimes t;
        size_t next = 1;
        t.first = BestSeconds(1, [&] { Cycle(bursts[next++ % bursts.size()]); });
        RunPendingEvents();
        t.repeat = 1e9;
        for (int i = 0; i < repeats; ++i) {
            t.repeat =
                std::min(t.repeat, BestSeconds(1, [&] { Cycle(bursts[next++ % bursts.size()]); }));
            RunPendingEvents(); // the chart's repaint, outside the tick
        }
        t.rows = listShown ? view->aisListWindow->GetListctrl()->GetItemCount() : 0;
        return t;
    }

private:
    // The 15th tick of a cycle, with the burst received meanwhile waiting.
    void Cycle(const std::string& burst)
    {
        view->tickCount = 14;
        view->aisReceiver.receivedText = wxString(burst.data(), wxConvISO8859_1, burst.size());
        wxUpdateUIEvent tick(ID_VIEW_TICK); // as the main frame passes it on
        tick.SetEventObject(app.GetMainFrame());
        app.docManager->ProcessEvent(tick);
    }

    WXTervaloApp& app;
    WXTervaloDoc* doc = nullptr;
    WXTervaloView* view = nullptr;
};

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
    RunPendingEvents();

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
        ends += static_cast<size_t>(std::count(data, data + burst300.size(), '\n'));
    });

    std::printf("The view's 15th tick with AIS on: 300 targets, %zu bytes of their position "
                "reports\ndecoded (period 1 s; target: below 1 %%). Baseline: a plain scan of "
                "the burst for\nline ends, %.4f ms (%zu ends).\n\n",
                burst300.size(), scan * 1e3, ends / static_cast<size_t>(std::max(repeats, 30)));
    ViewTicks ticks(*app);
    if (!ticks.Ready()) {
        std::fprintf(stderr, "nav_tick_bench: the program made no chart window\n");
        return 1;
    }
    std::printf("  %-22s %5s %12s %12s %10s %10s\n", "list window", "rows", "first tick", "repeat",
                "of 1 s", "/ scan");
    for (bool shown : {false, true}) {
        const ViewTimes t = ticks.Time(shown, moving, repeats);
        std::printf("  %-22s %5d %9.3f ms %9.3f ms %8.3f %% %10.0f\n", shown ? "shown" : "hidden",
                    t.rows, t.first * 1e3, t.repeat * 1e3, Percent(t.repeat), t.repeat / scan);
    }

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
