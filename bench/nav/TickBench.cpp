// Times the display-free work of one tick of the chart view with AIS on, the
// heaviest tick of the 15-tick cycle: a 64 KB burst of sentences waiting in
// the received text is split into lines and decoded into the target table,
// then the own vessel and every target are dead-reckoned and tested for a
// close approach. Printed as a share of the one-second tick period, beside a
// plain scan of the same 64 KB for line ends measured in the same run.
//
// Bursts: the real feed ../shared/data/nmea_ais/pyais/nmea_data_sample.txt,
// repeated to 64 KB, into a table already full with 300 targets; and made-up
// position reports of 30 and of 300 vessels, to show how the tick grows with
// the table. "first tick" is the first tick on a fresh table (the table
// fills), "repeat" the best of the ticks after it.
//   build/bench/nav/nav_tick_bench [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <wx/init.h>

#include "AIS.h"
#include "AisTracking.h"
#include "BenchTiming.h"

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

std::string SyntheticBurst(const std::vector<Vessel>& fleet)
{
    std::string burst;
    for (size_t i = 0; burst.size() < kBurstBytes; ++i) {
        const Vessel& v = fleet[i % fleet.size()];
        burst += PositionReport(v.mmsi, v.lat, v.lon, v.sog, v.cog) + "\r\n";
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

// One tick's work; returns the number of runs drawn, so nothing is optimised
// away.
size_t Tick(CAIS& ais, const std::string& burst, const wxDateTime& now)
{
    ais.receivedText += wxString(burst.data(), wxConvISO8859_1, burst.size());
    std::vector<wxString> lines;
    TakeReceivedLines(ais.receivedText, lines);
    for (const wxString& line : lines)
        ais.Process(line, now);
    return DeadReckonAll(ais, now);
}

int UsedSlots(const CAIS& ais)
{
    int n = 0;
    while (n < CAIS::kTargets && ais.targets[n].mmsi != 0)
        ++n;
    return n;
}

struct Timing {
    double first, repeat, deadReckoning;
    int slots;
};

// prefill: vessels put into the table before the first tick.
Timing TimeTicks(const std::string& burst, const std::vector<Vessel>& prefill, int repeats)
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
    t.first = BestSeconds(1, [&] { sink += Tick(*ais, burst, now); });
    t.repeat = BestSeconds(repeats, [&] { sink += Tick(*ais, burst, now); });
    t.deadReckoning = BestSeconds(repeats, [&] { sink += DeadReckonAll(*ais, now); });
    t.slots = UsedSlots(*ais);
    if (sink == 0)
        std::printf("(no runs)\n");
    return t;
}

double Percent(double seconds) { return seconds * 100; } // of the 1 s period

void Print(const char* what, const Timing& t)
{
    std::printf("%-34s %5d %9.3f ms %9.3f ms %8.3f %% %10.4f ms\n", what, t.slots, t.first * 1e3,
                t.repeat * 1e3, Percent(t.repeat), t.deadReckoning * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string real =
        RealBurst(std::string(ISOVANE_SHARED_DATA_DIR) + "/nmea_ais/pyais/nmea_data_sample.txt");
    const std::vector<Vessel> fleet30 = Fleet(30, 1), fleet300 = Fleet(300, 2);
    const std::string burst30 = SyntheticBurst(fleet30), burst300 = SyntheticBurst(fleet300);

    // Baseline: one plain pass over the 64 KB counting line ends.
    size_t ends = 0;
    const double scan =
        BestSeconds(repeats, [&] { ends += std::count(burst300.begin(), burst300.end(), '\n'); });

    std::printf("One tick with AIS: %zu bytes of sentences decoded, then dead reckoning and the\n"
                "close-approach test of every target (period 1 s; target: below 1 %%).\n\n",
                burst300.size());
    std::printf("%-34s %5s %12s %12s %10s %13s\n", "burst", "slots", "first tick", "repeat",
                "of 1 s", "DR alone");
    // The process's very first tick also pays one-time costs (symbols bound
    // on first call, the heap growing); the program has paid most of them
    // before its first tick, so they are shown apart.
    {
        auto fresh = std::make_unique<CAIS>();
        const wxDateTime now = wxDateTime::Now();
        const double first = BestSeconds(1, [&] { Tick(*fresh, burst300, now); });
        std::printf("%-34s %5d %9.3f ms\n", "process's first tick, 300 vessels", UsedSlots(*fresh),
                    first * 1e3);
    }
    Timing realTiming{};
    if (real.empty()) {
        std::printf("%-34s (file missing)\n", "real feed, table full");
    } else {
        realTiming = TimeTicks(real, fleet300, repeats);
        Print("real feed, table full (300)", realTiming);
    }
    const Timing t30 = TimeTicks(burst30, {}, repeats);
    const Timing t300 = TimeTicks(burst300, {}, repeats);
    Print("made-up reports, 30 vessels", t30);
    Print("made-up reports, 300 vessels", t300);

    std::printf("\ngrowth 30 -> 300 targets: tick x%.2f, dead reckoning x%.2f (10x targets)\n",
                t300.repeat / t30.repeat, t300.deadReckoning / t30.deadReckoning);
    std::printf("baseline: plain scan of the 64 KB for line ends %.4f ms (%zu ends); "
                "tick / scan = %.0f (300 vessels)\n",
                scan * 1e3, ends / static_cast<size_t>(repeats), t300.repeat / scan);
    return 0;
}
