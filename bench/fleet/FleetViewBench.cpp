// Times a repaint of a chart showing a fleet of 4000 reports of 17 vessels
// (their latest reports first in the file, the rest drawn as their tracks)
// and a full table of 300 AIS targets,
// with nothing changed since the last paint, against a plain blit of a
// bitmap of the same size onto the same DC, measured in the same run.
// Beside it, as a user meets them: the first paint after the report file is
// read (vessels worked out, the kept chart drawn afresh with every layer) and
// the first paint after the AIS table changed (a target heard again).
//   xvfb-run -a build-bench/bench/fleet/fleet_view_bench [width height]
#include <wx/app.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "App.h"
#include "BenchTiming.h"
#include "ChartView.h"
#include "Document.h"
#include "FleetReportFile.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsOf(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// 300 targets around (18 S, 108 W), all heard within the last five minutes:
// still, slow, fast; a third of them known by name, the rest by MMSI.
void FillTargets(CAIS& ais, const wxDateTime& now)
{
    ais.ClearAIS();
    for (int t = 0; t < CAIS::kTargets; ++t) {
        CAIS::AISLog& slot = ais.targets[t];
        slot.mmsi = 235000000 + t;
        slot.lat = static_cast<int>((-18.0 + (t % 20 - 10) * 0.6) * 600000);
        slot.lon = static_cast<int>((-108.0 + (t / 20 - 7) * 0.6) * 600000);
        slot.sog = (t % 4) * 40;
        slot.cog = (t * 130) % 3600;
        slot.name = t % 3 == 0 ? wxString::Format("TARGET %d", t) : wxString();
        slot.firstSeen = now;
        slot.lastSeen = now - wxTimeSpan::Minutes(t % 5);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The program's application object, as the view meets it in the program.
    wxApp::SetInstance(new WXTervaloApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    const int width = argc > 2 ? std::atoi(argv[1]) : 1024;
    const int height = argc > 2 ? std::atoi(argv[2]) : 768;
    {
        auto* doc = new WXTervaloDoc;
        doc->ownLat = -18;
        doc->ownLon = -108;
        auto* view = new WXTervaloView;
        view->SetDocument(doc);
        view->aisActive = true;
        FillTargets(view->aisReceiver, wxDateTime::Now());

        wxBitmap target(width, height, 24);
        wxMemoryDC dc(target);
        const int repeats = 30;
        wxBitmap picture(width, height, 24);
        {
            wxMemoryDC fill(picture);
            fill.SetBackground(*wxBLUE_BRUSH);
            fill.Clear();
        }
        const double blit = BestSeconds(repeats, [&] { dc.DrawBitmap(picture, 0, 0, false); });
        std::printf("window %d x %d, plain blit %.3f ms\n", width, height, blit * 1e3);

        // The chart before the file: the window's first paint.
        view->OnDraw(&dc);
        const wxString file = ReportFile(4000, true);
        doc->yotreps.count = 0;
        doc->yotreps.ParseData(file);
        doc->showYotreps = true;
        if (doc->yotreps.count != 4000) {
            std::fprintf(stderr, "parsed %d of 4000 reports\n", doc->yotreps.count);
            return 1;
        }
        const double afterFile = SecondsOf([&] { view->OnDraw(&dc); });
        const double repaint = BestSeconds(repeats, [&] { view->OnDraw(&dc); });
        int drawn = 0;
        for (const wxPoint& p : view->boatPoints)
            drawn += p != wxPoint(99999, 99999);
        std::printf("4000 reports of 17 vessels (%d drawn), 300 AIS targets, scale %g\n", drawn,
                    view->scale);
        std::printf("repaint, nothing changed: %.3f ms = %.2fx blit (target within 2x)\n",
                    repaint * 1e3, repaint / blit);

        // A target heard within the last minute and two minutes ago in turn:
        // its symbol, and so the snapshot, changes.
        double afterAis = 1e9;
        for (int i = 0, n = Repeats(6); i < n; ++i) {
            view->aisReceiver.targets[1].lastSeen =
                wxDateTime::Now() - wxTimeSpan::Minutes(i % 2 == 0 ? 2 : 0);
            afterAis = std::min(afterAis, SecondsOf([&] { view->OnDraw(&dc); }));
        }
        std::printf("first paint after the report file was read: %.2f ms; after the AIS table "
                    "changed: %.2f ms (best of 6)\n",
                    afterFile * 1e3, afterAis * 1e3);

        dc.SelectObject(wxNullBitmap);
        view->SetDocument(nullptr);
        delete view;
        delete doc;
    }
    wxEntryCleanup();
    return 0;
}
