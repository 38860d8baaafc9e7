// Times the fleet layer's rebuild after a report file is read: the vessel
// keys taken from the store and each vessel's latest report and history
// worked out, at 1000 and 4000 reports of 17 vessels. Its cost must grow
// linearly: the ratio 4000 / 1000 is printed (target: within 5). For
// comparison, in the same run, the file's parse and the pairwise rule that
// compares every report with every other.
//   build/bench/fleet/fleet_bench [repeats]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "FleetReportFile.h"
#include "Fleet.h"
#include "Yotreps.h"

namespace {

std::vector<chart::FleetReportKey> Keys(const CYotreps& store)
{
    std::vector<chart::FleetReportKey> keys(store.count);
    for (int i = 0; i < store.count; ++i) {
        keys[i].name = store.names[i].utf8_string();
        keys[i].time = store.times[i].GetValue().GetValue();
    }
    return keys;
}

// The rule as stated, report against report.
int PairwiseLatest(const std::vector<chart::FleetReportKey>& r)
{
    const int n = static_cast<int>(r.size());
    int drawn = 0;
    for (int k = n - 1; k >= 0; --k) {
        bool latest = true;
        for (int j = 0; j < n && latest; ++j)
            if (r[j].name == r[k].name &&
                (r[j].time > r[k].time || (j > k && r[j].time == r[k].time)))
                latest = false;
        drawn += latest;
    }
    return drawn;
}

struct Figures {
    double firstRebuild, rebuild, parse, pairwise;
};

Figures Measure(int rows, int repeats)
{
    auto store = std::make_unique<CYotreps>();
    const wxString text = ReportFile(rows);
    Figures f{};
    f.parse = BestSeconds(repeats, [&] { store->ParseData(text); });
    if (store->count != rows) {
        std::fprintf(stderr, "parsed %d of %d rows\n", store->count, rows);
        std::exit(1);
    }
    std::size_t vessels = 0;
    f.firstRebuild = BestSeconds(1, [&] { vessels = chart::FleetVessels(Keys(*store)).size(); });
    f.rebuild = BestSeconds(repeats, [&] { vessels = chart::FleetVessels(Keys(*store)).size(); });
    const std::vector<chart::FleetReportKey> keys = Keys(*store);
    int drawn = 0;
    f.pairwise = BestSeconds(repeats, [&] { drawn = PairwiseLatest(keys); });
    if (vessels != 17 || drawn != 17) {
        std::fprintf(stderr, "vessels %zu, pairwise %d: expected 17\n", vessels, drawn);
        std::exit(1);
    }
    std::printf(
        "%5d reports: rebuild %8.3f ms (first %8.3f ms), parse %8.3f ms, pairwise rule %8.3f ms\n",
        rows, f.rebuild * 1e3, f.firstRebuild * 1e3, f.parse * 1e3, f.pairwise * 1e3);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const Figures small = Measure(1000, repeats);
    const Figures large = Measure(4000, repeats);
    std::printf("rebuild 4000 / 1000: %.2f (linear: 4; target within 5)\n",
                large.rebuild / small.rebuild);
    std::printf(
        "pairwise rule 4000 / 1000: %.2f; at 4000 the rebuild takes %.4f of the pairwise rule\n",
        large.pairwise / small.pairwise, large.rebuild / large.pairwise);
    return 0;
}
