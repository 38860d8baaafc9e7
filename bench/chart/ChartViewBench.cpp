// Times a repaint of the chart view on a memory DC, against a plain blit of a
// bitmap of the same size measured in the same run.
//
// The document holds a 500 x 500 pressure field (0.1 degree, centred on the
// own position) and shows it as a colour map; the first paint rebuilds the
// raster, every later paint rebuilds nothing. Timed at scale 4 and scale 1:
//  - repaint: OnDraw of the whole chart (sheet, raster, graticule, headers,
//    own vessel, a 200-point track) when nothing is rebuilt;
//  - the first paint at each scale (raster rebuilt or rescaled), for scale;
//  - blit: DrawBitmap of a bitmap of the window's size onto the same DC.
//
// Then the same on a real file, gfs_0p5_mediterranean_8param.grb, shown as a
// pressure chart with colour map, isobars and the 0.5-degree wind: at scale 5
// (map, contours and barbs; the raster drawn as it is), at scale 2 (the same,
// the raster enlarged) and at scale 0.5 (barbs at every node); beside each
// repaint the first paint (raster, contours and barbs drawn afresh for the
// window) and the barb layer of the whole field drawn alone, unclipped. Then
// the first paint after a record step (the next pressure and wind record), as
// stepping and the animation meet it, with where its time went: sampling,
// contouring (levels, CONREC and the lines drawn into the raster), barbs,
// making the raster ready to draw and scaling it, the blits, and the rest;
// its ratio to the step's own sampling, contouring and barbs.
//
// Last the coastlines of the STD resolution (the store loaded as at start-up
// from the files the build converted) on a chart of the Ligurian Sea with
// nothing else on it: a repaint with nothing changed, against the blit; and a
// full redraw of the coastline layer alone (layout and lines, as when the
// kept chart is drawn again) at scale 5 and at scale 0.5, beside the first
// paint after a change of the own position.
//   xvfb-run -a build-bench/bench/chart/chart_view_bench [width height]
#include <wx/app.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "App.h"
#include "BenchTiming.h"
#include "ChartView.h"
#include "CoastlinePainter.h"
#include "CommandIds.h"
#include "Document.h"
#include "WorldMap.h"

namespace {

// The baseline: a plain blit of a bitmap of the window's size onto the DC.
double PlainBlitSeconds(wxMemoryDC& dc, int width, int height, int repeats)
{
    wxBitmap picture(width, height, 24);
    {
        wxMemoryDC fill(picture);
        fill.SetBackground(*wxBLUE_BRUSH);
        fill.Clear();
    }
    return BestSeconds(repeats, [&] { dc.DrawBitmap(picture, 0, 0, false); });
}

using Clock = std::chrono::steady_clock;

void FillDocument(WXTervaloDoc& doc)
{
    auto field = std::make_unique<WaveData>();
    field->ni = 500;
    field->nj = 500;
    field->la1 = 60;
    field->la2 = 10.1;
    field->lo1 = -25;
    field->lo2 = 24.9;
    field->dj = 0.1;
    field->di = 0.1;
    field->parameter = 2;
    field->validTime = wxDateTime::Now() - wxTimeSpan::Hours(1);
    field->SizeData();
    for (int r = 0; r < 500; ++r)
        for (int c = 0; c < 500; ++c)
            field->data[r][c] = 100000 + 1500 * std::sin(r * 0.03) * std::cos(c * 0.02);
    doc.gribFields.bitmapRecords.Add(*field);
    doc.gribFields.bitmapCount = 1;
    doc.gribFields.hasPressure = true;
    doc.bitmapLabels[0] = "02-14 06:00";
    doc.bitmapRecordIndex[0] = 0;
    doc.bitmapLabelCount = 1;
    doc.loaded = true;
    doc.ownLat = 35;
    doc.ownLon = 0;
    doc.showColourMap = true;
    doc.rebuildMap = true;
    doc.trackCount = 200;
    for (int i = 0; i < doc.trackCount; ++i) {
        doc.trackLat[i] = 35 + i * 0.01f;
        doc.trackLon[i] = i * 0.01f;
    }
}

// The Mediterranean file as a pressure-and-wind chart: the fields decoded
// from the file, the pressure records and the 10 m wind records of the first
// two time steps under two labels, shown with colour map, contours and barbs,
// centred on the field.
bool LoadRealFile(WXTervaloDoc& doc, const char* path)
{
    CWindComponent& f = doc.gribFields;
    f.vectorCount = f.bitmapCount = f.extraCount = 0;
    if (f.OpenFile(path) != 1)
        return false;
    f.UnpackWaveData();
    f.CloseFile();
    int labels = 0;
    for (int i = 0; i < f.bitmapCount && labels < 2; ++i)
        if (f.bitmapRecords[i].parameter == 2)
            doc.bitmapRecordIndex[labels++] = i;
    if (labels < 2)
        return false;
    labels = 0;
    for (int i = 0; i < f.vectorCount && labels < 2; ++i)
        if (f.vectorRecords[i].parameter == 33 && f.FindVSub(i) >= 0)
            doc.vectorRecordIndex[labels++] = i;
    if (labels < 2)
        return false;
    f.hasTemperature = f.hasPrecipWaves = f.hasCloud = f.hasOtherScalar = false;
    f.hasPressure = true;
    for (int i = 0; i < 2; ++i)
        doc.bitmapLabels[i] = doc.vectorLabels[i] = wxString::Format("step %d", i);
    doc.bitmapLabelCount = doc.vectorLabelCount = 2;
    doc.currentRecord = 0;
    doc.loaded = true;
    doc.ownLat = 36;
    doc.ownLon = -9;
    doc.showVectors = doc.showColourMap = doc.showContours = true;
    doc.rebuildMap = true;
    return true;
}

// Where the first paint after a record step went, against the work the step
// itself asks for (sampling, contouring and barbs).
void PrintStepBreakdown(const WXTervaloView::PaintTimes& t)
{
    const double work = t.sampling + t.contouring + t.barbs;
    const double other = t.total - work - t.conversion - t.blit;
    std::printf("  first paint after a record step: %.1f ms = %.2fx its sampling, contouring and "
                "barbs (%.1f ms; "
                "target <= 5x)\n",
                t.total, t.total / work, work);
    std::printf(
        "    sampling %.1f ms, contouring %.1f ms, barbs %.1f ms, conversion and scaling %.1f ms, "
        "blit %.1f ms, the rest (graticule, texts, vessel) %.1f ms\n",
        t.sampling, t.contouring, t.barbs, t.conversion, t.blit, other);
}

// The STD coastlines on a chart of the Ligurian Sea: repaint and redraw.
void CoastlineCases(int width, int height)
{
    auto store = std::make_unique<CWorldMap>();
    store->folder = ISOVANE_BUILD_RESOURCES "/";
    store->systemFolder = ISOVANE_BUILD_RESOURCES "/none/";
    store->resolution = "STD";
    store->LoadAll("VARIABLE", 1);
    if (store->count == 0) {
        std::fprintf(stderr, "no coastlines in %s\n", ISOVANE_BUILD_RESOURCES);
        return;
    }
    wxGetApp().worldMap = store.get();

    auto* doc = new WXTervaloDoc;
    doc->ownLat = 43;
    doc->ownLon = 7;
    auto* view = new WXTervaloView;
    view->SetDocument(doc);
    wxBitmap target(width, height, 24);
    wxMemoryDC dc(target);
    const int repeats = 30;
    const double blit = PlainBlitSeconds(dc, width, height, repeats);
    std::printf("STD coastlines (%d points) around 43 N 7 E\nwindow %d x %d, plain blit %.3f ms\n",
                store->count, width, height, blit * 1e3);
    for (float scale : {5.0f, 0.5f}) {
        view->scale = scale;
        // A change the kept chart must follow: the whole chart is drawn again.
        doc->ownLat += 0.01;
        const auto first = Clock::now();
        view->OnDraw(&dc);
        const double firstPaint = std::chrono::duration<double>(Clock::now() - first).count();
        const double repaint = BestSeconds(repeats, [&] { view->OnDraw(&dc); });
        // The layer alone, on the window as the kept chart draws it.
        chart::ChartArea area;
        area.size = wxSize(width, height);
        area.left = -(width / 2);
        area.top = -(height / 2);
        area.geom = view->Geom();
        const chart::CoastlinePainter::Inputs in = chart::CoastlinePainter::Read(*view, *doc);
        dc.SetDeviceOrigin(width / 2, height / 2);
        const chart::LayerDc out(dc, wxRect(area.left, area.top, width, height));
        const double layer =
            BestSeconds(5, [&] { chart::CoastlinePainter::Paint(out, *view, area, in); });
        dc.SetDeviceOrigin(0, 0);
        std::printf("scale %g: repaint %.3f ms = %.2fx blit (target <= 2x); coastline layer "
                    "redrawn %.1f ms = %.0fx blit; first paint after a change %.1f ms\n",
                    scale, repaint * 1e3, repaint / blit, layer * 1e3, layer / blit,
                    firstPaint * 1e3);
    }
    dc.SelectObject(wxNullBitmap);
    view->SetDocument(nullptr);
    delete view;
    delete doc;
    wxGetApp().worldMap = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's application object, as the view meets it in the program;
    // nothing else here names it, so without this wx would start no GUI.
    wxApp::SetInstance(new WXTervaloApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    const int width = argc > 2 ? std::atoi(argv[1]) : 1024;
    const int height = argc > 2 ? std::atoi(argv[2]) : 768;
    {
        auto* doc = new WXTervaloDoc;
        FillDocument(*doc);
        auto* view = new WXTervaloView;
        view->SetDocument(doc);
        view->showTrack = true;

        wxBitmap target(width, height, 24);
        wxMemoryDC dc(target);
        const int repeats = 30;
        const double blit = PlainBlitSeconds(dc, width, height, repeats);
        std::printf("window %d x %d, plain blit %.3f ms\n", width, height, blit * 1e3);

        for (float scale : {4.0f, 1.0f}) {
            view->scale = scale;
            const auto first = Clock::now();
            view->OnDraw(&dc); // rebuilds what the scale needs
            const double rebuilt = std::chrono::duration<double>(Clock::now() - first).count();
            const double repaint = BestSeconds(repeats, [&] { view->OnDraw(&dc); });
            std::printf(
                "scale %g: repaint %.3f ms = %.2fx blit (first paint at this scale %.1f ms)\n",
                scale, repaint * 1e3, repaint / blit, rebuilt * 1e3);
        }
        dc.SelectObject(wxNullBitmap);
        view->SetDocument(nullptr);
        delete view;
        delete doc;
    }
    {
        // The real file: pressure map with isobars and the 0.5-degree wind.
        const char* path = ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb";
        auto* doc = new WXTervaloDoc;
        if (!LoadRealFile(*doc, path)) {
            std::fprintf(stderr, "cannot load %s\n", path);
            return 1;
        }
        auto* view = new WXTervaloView;
        view->SetDocument(doc);
        wxBitmap target(width, height, 24);
        wxMemoryDC dc(target);
        const int repeats = 30;
        const double blit = PlainBlitSeconds(dc, width, height, repeats);
        std::printf("%s\nwindow %d x %d, plain blit %.3f ms\n", path, width, height, blit * 1e3);
        struct Case {
            float scale;
            const char* what;
        } cases[] = {{5.0f, "map, isobars and barbs"},
                     {2.0f, "map enlarged 2.5 times, isobars and barbs"},
                     {0.5f, "barbs of every node (no map below scale 1)"}};
        for (const Case& c : cases) {
            view->scale = c.scale;
            doc->currentRecord = 0;
            doc->rebuildMap = true;
            const auto first = Clock::now();
            view->OnDraw(
                &dc); // rebuilds the raster, draws the contours into it, lays out the barbs
            const double drawn = std::chrono::duration<double>(Clock::now() - first).count();
            const double repaint = BestSeconds(repeats, [&] { view->OnDraw(&dc); });
            // The barb layer of the whole field, outside a paint (no clip: every
            // picked node is laid out and drawn, on the window or not).
            const double barbs = BestSeconds(5, [&] {
                dc.SetDeviceOrigin(width / 2, height / 2);
                view->DrawWindBarbs(&dc, doc->vectorRecordIndex[0],
                                    doc->gribFields.FindVSub(doc->vectorRecordIndex[0]));
                dc.SetDeviceOrigin(0, 0);
            });
            std::printf("scale %g, %s: repaint %.3f ms = %.2fx blit; first paint %.1f ms; barb "
                        "layer %.2f ms "
                        "= %.1fx blit (whole field, unclipped)\n",
                        c.scale, c.what, repaint * 1e3, repaint / blit, drawn * 1e3, barbs * 1e3,
                        barbs / blit);
            // A record step as the next- and previous-record commands make it,
            // then the first paint, as a user stepping or animating meets it
            // (the best of a few steps back and forth).
            WXTervaloView::PaintTimes best;
            best.total = 1e9;
            for (int i = 0, n = Repeats(6); i < n; ++i) {
                wxCommandEvent step(wxEVT_MENU, i % 2 == 0 ? ID_NEXT_RECORD : ID_PREV_RECORD);
                doc->ProcessEvent(step);
                view->OnDraw(&dc);
                if (view->paintTimes.total < best.total)
                    best = view->paintTimes;
            }
            PrintStepBreakdown(best);
        }
        dc.SelectObject(wxNullBitmap);
        view->SetDocument(nullptr);
        delete view;
        delete doc;
    }
    CoastlineCases(width, height);
    wxEntryCleanup();
    return 0;
}
