// Time from OpenGrib to the filled record combo box, for a plain file and its
// bzip2 twin, against the bare field load (open, decode and file every
// message, sort) of the same file in the same run; for the twin the baseline
// also expands the file. Needs a display (run under xvfb-run).
//   document_bench [seconds] [file.grb]
// A short run (ISOVANE_BENCH_SHORT=1) makes one round.
#include "App.h"
#include "BZip.h"
#include "BenchTiming.h"
#include "CommandIds.h"
#include "Document.h"
#include "Settings.h"
#include "WindComponent.h"

#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class BenchView : public wxView {
public:
    void OnDraw(wxDC*) override {}
};

using Clock = std::chrono::steady_clock;

bool BareLoad(CWindComponent& fields, const wxString& path)
{
    fields.vectorCount = fields.bitmapCount = fields.extraCount = 0;
    if (fields.OpenFile(path) != 1)
        return false;
    const int filed = fields.UnpackWaveData();
    SortByValidTime(fields.vectorRecords);
    SortByValidTime(fields.bitmapRecords);
    SortByValidTime(fields.extraRecords);
    fields.CloseFile();
    return filed == 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The program's application object, as the document meets it in the
    // program; nothing else here names it, so without this wx would start no
    // GUI and the frame below could not be made.
    wxApp::SetInstance(new WXTervaloApp);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "document_bench: no display (run under xvfb-run)\n");
        return 1;
    }
    const double seconds = ShortRun() ? 0 : argc > 1 ? std::atof(argv[1]) : 2.0;
    const int leastRounds = Repeats(3);
    const wxString plain =
        argc > 2 ? wxString(argv[2])
                 : wxString(ISOVANE_SHARED_DATA_DIR "/grib/gfs_0p5_mediterranean_8param.grb");

    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    auto* combo = new wxComboBox(frame, ID_GRIB_COMBO, "", wxDefaultPosition, wxSize(140, -1), 0,
                                 nullptr, wxCB_DROPDOWN);
    auto* doc = new WXTervaloDoc;
    auto* view = new BenchView;
    view->SetFrame(frame);
    view->SetDocument(doc);

    CWindComponent fields;
    const wxString work = WorkFolder() + "bench.grb";
    // The four loads take turns in every round, so that neither the order
    // nor the allocator's state favours one of them; the best of each counts.
    struct Timed {
        wxString file;
        bool bz2;
        double document = 1e300, freshDocument = 1e300, bare = 1e300;
        unsigned items = 0;
        bool ok = true;
    };
    std::vector<Timed> timed;
    for (const wxString& file : {plain, plain + ".bz2"})
        if (wxFileExists(file)) // a file without a twin: the load would ask about it
            timed.push_back({file, file.EndsWith(".bz2")});
    auto time = [](const std::function<void()>& run) {
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int round = 0; Clock::now() < end || round < leastRounds; ++round) {
        for (Timed& t : timed) {
            t.document = std::min(t.document, time([&] { t.ok = doc->OpenGrib(t.file) && t.ok; }));
            t.items = combo->GetCount();
            // A new document's first load, as in a new chart window.
            auto* freshDoc = new WXTervaloDoc;
            auto* freshView = new BenchView;
            freshView->SetFrame(frame);
            freshView->SetDocument(freshDoc);
            t.freshDocument =
                std::min(t.freshDocument, time([&] { t.ok = freshDoc->OpenGrib(t.file) && t.ok; }));
            delete freshView; // and its document
            t.bare = std::min(t.bare, time([&] {
                                  if (t.bz2) {
                                      CBZip bzip;
                                      t.ok = bzip.Decompress(t.file, work) == 1 && t.ok;
                                  }
                                  t.ok = BareLoad(fields, t.bz2 ? work : t.file) && t.ok;
                              }));
        }
    }
    int status = 0;
    for (const Timed& t : timed) {
        if (!t.ok || t.items == 0) {
            std::fprintf(stderr, "document_bench: %s did not load\n",
                         static_cast<const char*>(t.file.utf8_str()));
            status = 1;
            continue;
        }
        std::printf("%s\n  OpenGrib to filled combo box: %.2f ms (%u items); a new document's "
                    "first: %.2f ms\n"
                    "  bare field load%s: %.2f ms\n  ratio document / bare: %.2f, new document / "
                    "bare: %.2f\n",
                    static_cast<const char*>(t.file.AfterLast('/').utf8_str()), t.document, t.items,
                    t.freshDocument, t.bz2 ? " with expansion" : "", t.bare, t.document / t.bare,
                    t.freshDocument / t.bare);
    }
    wxRemoveFile(work);
    delete view; // the document goes with its last view
    frame->Destroy();
    wxEntryCleanup();
    return status;
}
