// GRIB loading into a real chart window, and the document's commands: what
// the user sees in the record box, the layer switches, stacking, and every way
// a load can fail without harm.
#include "AppTestSupport.h"
#include "ChartFrame.h"
#include "CommandIds.h"
#include "Document.h"
#include "GuiTest.h"
#include "MemoryBudget.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/statusbr.h>

#include <bzlib.h>

#include <dlfcn.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace apptest;

namespace {

const wxString kData = ISOVANE_SHARED_DATA_DIR "/grib/";
const wxString kGribFixtures = ISOVANE_FIXTURES_DIR "/grib/";
const wxString kAppFixtures = ISOVANE_FIXTURES_DIR "/app/";
const wxString kMediterranean = kData + "gfs_0p5_mediterranean_8param.grb";
const wxString kTasmanWind = kData + "gfs_wind_1deg_tasman_sea.grb";
const wxString kNorthSeaWaves = kData + "wam_waves_north_sea_bitmap.grb";
const wxString kPressure = kGribFixtures + "prmsl_bitmap.grb";

// "%b-%d %H:00" of a UTC instant in local time, through wx's own formatting.
wxString LocalLabel(time_t utcSeconds) { return wxDateTime(utcSeconds).Format("%b-%d %H:00"); }

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartedApp();
        doc = NewChart();
        ASSERT_NE(doc, nullptr);
        combo = wxDynamicCast(FrameOf(doc)->FindWindow(ID_GRIB_COMBO), wxComboBox);
        ASSERT_NE(combo, nullptr);
        guitest::ClearAsked();
    }
    void TearDown() override
    {
        if (doc)
            CloseChart(doc);
    }

    void Command(int id) { SendCommand(doc, id); }
    bool Enabled(int id) { return CommandEnabled(doc, id); }
    bool Checked(int id) { return CommandChecked(doc, id); }
    std::vector<wxString> ComboItems() const
    {
        std::vector<wxString> items;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            items.push_back(combo->GetString(i));
        return items;
    }
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const auto& asked : guitest::AskedDialogs())
            captions.push_back(asked.caption);
        return captions;
    }
    // The state a reader of the document sees, to compare before and after.
    struct Snapshot {
        bool loaded;
        int vectorLabels, bitmapLabels, vectorCount, bitmapCount;
        wxString file;
        std::vector<wxString> items;
        bool operator==(const Snapshot& o) const
        {
            return loaded == o.loaded && vectorLabels == o.vectorLabels &&
                   bitmapLabels == o.bitmapLabels && vectorCount == o.vectorCount &&
                   bitmapCount == o.bitmapCount && file == o.file && items == o.items;
        }
    };
    Snapshot Take() const
    {
        return {doc->loaded,
                doc->vectorLabelCount,
                doc->bitmapLabelCount,
                doc->gribFields.vectorCount,
                doc->gribFields.bitmapCount,
                doc->gribFile,
                ComboItems()};
    }

    WXTervaloDoc* doc = nullptr;
    wxComboBox* combo = nullptr;
};

TEST_F(DocumentTest, RealFilesAndTheirBzip2TwinsGiveTheSameRecords)
{
    struct Case {
        wxString file;
        int vectorLabels;
        bool vectors, colourMap;
        int centreLat, centreLon;
    };
    const Case cases[] = {
        // 48N..25N, 30W..12E; wind u/v every 6 h from 06:00 on 14 Feb 2013 for 72 h
        {kMediterranean, 13, true, true, 36, -9},
        // 40S..10S, 130E..175E; wind only, 7 steps of 24 h
        {kTasmanWind, 7, true, false, -25, 152},
        // wave heights and directions, hourly; written 358 .. 6 across
        // Greenwich, which the whole-degree rule does not centre (not checked)
        {kNorthSeaWaves, 73, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(doc->OpenGrib(c.file));
        EXPECT_TRUE(guitest::AskedDialogs().empty());
        EXPECT_TRUE(doc->loaded);
        EXPECT_EQ(doc->vectorLabelCount, c.vectorLabels);
        EXPECT_EQ(doc->showVectors, c.vectors);
        EXPECT_EQ(doc->showColourMap, c.colourMap);
        if (c.colourMap) {
            EXPECT_TRUE(doc->showContours);
        }
        EXPECT_EQ(doc->currentRecord, 0);
        EXPECT_EQ(combo->GetSelection(), 0);
        // A fresh load lists one item for each step of the longer label list.
        EXPECT_EQ(static_cast<int>(combo->GetCount()),
                  std::max(doc->vectorLabelCount, doc->bitmapLabelCount));
        for (int i = 0; i < doc->vectorLabelCount; ++i)
            EXPECT_EQ(combo->GetString(i), doc->vectorLabels[i]);
        if (c.centreLat || c.centreLon) {
            EXPECT_EQ(doc->ownLat, c.centreLat);
            EXPECT_EQ(doc->ownLon, c.centreLon);
        }
        const Snapshot plain = Take();
        const std::vector<wxString> labels(doc->vectorLabels,
                                           doc->vectorLabels + doc->vectorLabelCount);

        const wxString twin = c.file + ".bz2";
        if (!wxFileExists(twin))
            continue;
        ASSERT_TRUE(doc->OpenGrib(twin));
        EXPECT_EQ(
            std::vector<wxString>(doc->vectorLabels, doc->vectorLabels + doc->vectorLabelCount),
            labels);
        Snapshot expanded = Take();
        expanded.file = plain.file;
        EXPECT_TRUE(expanded == plain);
    }

    ASSERT_TRUE(doc->OpenGrib(kMediterranean));
    EXPECT_EQ(doc->vectorLabels[0], LocalLabel(1360821600));  // 14 Feb 2013 06:00 UTC
    EXPECT_EQ(doc->vectorLabels[12], LocalLabel(1361080800)); // 72 h later
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    EXPECT_EQ(doc->vectorLabels[0], LocalLabel(1388124000)); // 27 Dec 2013 06:00 UTC
    EXPECT_FALSE(doc->showColourMap); // the earlier file's colour map is switched off
}

TEST_F(DocumentTest, Bzip2WorkFileLivesInThePrivateFolder)
{
    const wxString work = WorkFolder() + "wkfile.grb";
    ASSERT_TRUE(doc->OpenGrib(kMediterranean + ".bz2"));
    struct stat folder {};
    ASSERT_EQ(::stat(WorkFolder().fn_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_TRUE(wxFileExists(work));
    EXPECT_FALSE(wxFileExists(guitest::TestHome() + "/resources/wkfile.grb"));

    // A failed expansion is bad data, never the work file of the last load;
    // an expansion without GRIB data in it leaves no work file either.
    for (const char* bad : {"damaged_wind.grb.bz2", "truncated_wind.grb.bz2", "plain_wind.grb.bz2",
                            "empty.grb.bz2"}) {
        guitest::ClearAsked();
        EXPECT_FALSE(doc->OpenGrib(kGribFixtures + bad)) << bad;
        EXPECT_EQ(Captions(), std::vector<wxString>{"Bad Data"}) << bad;
        EXPECT_FALSE(wxFileExists(work)) << bad;
    }
    // A name ending in ".BZ2 " is expanded as well.
    const wxString upper = guitest::TestHome() + "/WIND.GRB.BZ2 ";
    ASSERT_TRUE(wxCopyFile(kMediterranean + ".bz2", upper));
    EXPECT_TRUE(doc->OpenGrib(upper));
    EXPECT_EQ(doc->vectorLabelCount, 13);
}

// Two instances that expand files at the same time: what the other writes
// into the work folder while this one expands never becomes this one's data.
// A load that fails leaves no expansion behind, of its own or of an earlier
// load.
TEST_F(DocumentTest, AnotherInstancesExpansionIsNeverReadAsThisOnes)
{
    ASSERT_TRUE(doc->OpenGrib(kMediterranean));
    const Snapshot own = Take();
    const std::string folder(WorkFolder().fn_str());
    const std::string kept = folder + "wkfile.grb";
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
    // The other instance: as soon as a file appears in the work folder, it
    // makes its own expansion (the North Sea waves) the work file there, as
    // a load of its own starts by doing.
    bool otherWrote = false;
    std::thread other([&] {
        pollfd created{watch, POLLIN, 0};
        alignas(inotify_event) char events[4096];
        if (::poll(&created, 1, 10000) != 1 || ::read(watch, events, sizeof events) <= 0)
            return;
        ::unlink(kept.c_str());
        wxFFile in(kNorthSeaWaves, "rb"), out(kept, "wb");
        std::vector<char> data(static_cast<size_t>(in.Length()));
        in.Read(data.data(), data.size());
        otherWrote = out.Write(data.data(), data.size()) == data.size();
    });
    const bool opened = doc->OpenGrib(kMediterranean + ".bz2");
    other.join();
    ::close(watch);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(otherWrote) << "the other instance saw no file made in the work folder";
    Snapshot loaded = Take();
    loaded.file = own.file;
    EXPECT_TRUE(loaded == own) << doc->gribFields.vectorCount << " vector and "
                               << doc->gribFields.bitmapCount << " scalar records";

    // What instances that ended during their loads left: removed once a day
    // old, never while another instance may still be loading.
    for (const char* name : {"wkfile.grb.stale1", "wkfile.grb.fresh1"})
        wxFFile(folder + name, "wb").Write("GRIB", 4);
    const timeval twoDaysAgo[2] = {{::time(nullptr) - 2 * 24 * 3600, 0},
                                   {::time(nullptr) - 2 * 24 * 3600, 0}};
    ASSERT_EQ(0, ::utimes((folder + "wkfile.grb.stale1").c_str(), twoDaysAgo));
    ASSERT_FALSE(doc->OpenGrib(kGribFixtures + "damaged_wind.grb.bz2"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"wkfile.grb.fresh1"});
}

TEST_F(DocumentTest, FilesWithoutGribDataAreBadData)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    for (const wxString& file :
         {kAppFixtures + "wind_uv_ll.grb.gz", kAppFixtures + "not_grib.grb"}) {
        SCOPED_TRACE(file);
        guitest::ClearAsked();
        EXPECT_FALSE(doc->OpenGrib(file));
        ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
        EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Bad Data");
        EXPECT_EQ(guitest::AskedDialogs()[0].message, "Could not find valid GRIB data in file");
        // The fields were being replaced: nothing of the earlier file is left.
        EXPECT_FALSE(doc->loaded);
        EXPECT_EQ(doc->vectorLabelCount, 0);
        EXPECT_EQ(doc->bitmapLabelCount, 0);
        EXPECT_EQ(doc->currentRecord, 0);
        EXPECT_EQ(combo->GetCount(), 0u);
        EXPECT_EQ(doc->CurrentVectorRecord(), nullptr);
        EXPECT_FALSE(Enabled(ID_NEXT_RECORD));
        EXPECT_EQ(
            std::count(std::begin(doc->vectorRecordIndex), std::end(doc->vectorRecordIndex), 0),
            kMaxRecordLabels); // no index of the earlier file is left behind
    }
    // The program goes on: the next good file loads.
    EXPECT_TRUE(doc->OpenGrib(kTasmanWind));
    EXPECT_EQ(doc->vectorLabelCount, 7);
}

TEST_F(DocumentTest, AFileThatCannotBeOpenedIsNamedAndChangesNothing)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const Snapshot before = Take();
    const wxString missing = guitest::TestHome() + "/no such file.grb";
    EXPECT_FALSE(doc->OpenGrib(missing));
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Message");
    EXPECT_TRUE(guitest::AskedDialogs()[0].message.Contains(missing));
    EXPECT_TRUE(Take() == before);
    // It still enters the recent files, on top.
    EXPECT_EQ(StartedApp().docManager->GetHistoryFile(0), missing);
}

TEST_F(DocumentTest, StackingWindOnPressureThenAThirdFileReplaces)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const std::vector<wxString> windItems = ComboItems();
    ASSERT_EQ(windItems.size(), 7u);

    Command(ID_STACK);
    EXPECT_TRUE(Checked(ID_STACK));
    ASSERT_TRUE(doc->OpenGrib(kPressure));
    EXPECT_FALSE(doc->stackNext);
    EXPECT_TRUE(doc->gribFields.hasWind);
    EXPECT_TRUE(doc->gribFields.hasPressure);
    EXPECT_EQ(doc->gribFields.vectorCount, 14);
    EXPECT_EQ(doc->gribFields.bitmapCount, 1);
    EXPECT_EQ(doc->vectorLabelCount, 7);
    EXPECT_EQ(doc->bitmapLabelCount, 1);
    EXPECT_TRUE(doc->showVectors);
    EXPECT_TRUE(doc->showColourMap);
    // The combo box keeps its items and receives the labels whose record
    // index has passed the items present: the wind labels of records 8, 10
    // and 12 (the view lists the label lists afresh when it draws).
    std::vector<wxString> stackedItems = windItems;
    stackedItems.insert(stackedItems.end(),
                        {doc->vectorLabels[4], doc->vectorLabels[5], doc->vectorLabels[6]});
    EXPECT_EQ(ComboItems(), stackedItems);
    EXPECT_NE(doc->CurrentVectorRecord(), nullptr);
    EXPECT_NE(doc->CurrentBitmapRecord(), nullptr);
    // Past the one pressure label the scalar layer has no record.
    Command(ID_NEXT_RECORD);
    EXPECT_EQ(doc->currentRecord, 1);
    EXPECT_NE(doc->CurrentVectorRecord(), nullptr);
    EXPECT_EQ(doc->CurrentBitmapRecord(), nullptr);

    // The third stacked file replaces everything, as a fresh load would.
    Command(ID_STACK);
    ASSERT_TRUE(doc->OpenGrib(kPressure));
    EXPECT_FALSE(doc->gribFields.hasWind);
    EXPECT_EQ(doc->gribFields.vectorCount, 0);
    EXPECT_EQ(doc->gribFields.bitmapCount, 1);
    EXPECT_FALSE(doc->showVectors);
    EXPECT_EQ(doc->CurrentVectorRecord(), nullptr);
    EXPECT_EQ(ComboItems(), std::vector<wxString>{doc->bitmapLabels[0]});
    EXPECT_EQ(doc->currentRecord, 0);
}

TEST_F(DocumentTest, AFailingStackedLoadKeepsTheEarlierFile)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const Snapshot before = Take();
    Command(ID_STACK);
    EXPECT_FALSE(doc->OpenGrib(kAppFixtures + "not_grib.grb"));
    EXPECT_EQ(Captions(), std::vector<wxString>{"Bad Data"});
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(doc->gribFile, kTasmanWind);
    // Nothing was stacked yet, so the next file is still the one stacked.
    ASSERT_TRUE(doc->OpenGrib(kPressure));
    EXPECT_TRUE(doc->gribFields.hasWind);
    EXPECT_EQ(doc->gribFields.bitmapCount, 1);
}

TEST_F(DocumentTest, StepsStopAtTheLongerListAndLayersComeOff)
{
    ASSERT_TRUE(doc->OpenGrib(kMediterranean));
    const int last = std::max(doc->vectorLabelCount, doc->bitmapLabelCount) - 1;
    ASSERT_GT(last, doc->vectorLabelCount);
    EXPECT_TRUE(Enabled(ID_NEXT_RECORD));
    EXPECT_TRUE(Enabled(ID_PREV_RECORD));
    Command(ID_PREV_RECORD);
    EXPECT_EQ(doc->currentRecord, 0);
    for (int i = 0; i < last + 5; ++i)
        Command(ID_NEXT_RECORD);
    EXPECT_EQ(doc->currentRecord, last);
    EXPECT_EQ(combo->GetSelection(), last);
    EXPECT_EQ(doc->CurrentVectorRecord(), nullptr); // past the wind steps: no barbs, no stray read
    EXPECT_NE(doc->CurrentBitmapRecord(), nullptr);
    EXPECT_TRUE(doc->rebuildMap);

    // The record box chooses a record.
    wxCommandEvent choose(wxEVT_COMBOBOX, ID_GRIB_COMBO);
    choose.SetInt(3);
    doc->rebuildMap = false;
    doc->ProcessEvent(choose);
    EXPECT_EQ(doc->currentRecord, 3);
    EXPECT_TRUE(doc->rebuildMap);

    // Colour map off also takes the contours; contours alone can come back.
    EXPECT_TRUE(Checked(ID_PLOT_BITMAP));
    Command(ID_PLOT_BITMAP);
    EXPECT_FALSE(doc->showColourMap);
    EXPECT_FALSE(doc->showContours);
    Command(ID_PLOT_CONTOUR);
    EXPECT_TRUE(doc->showContours);
    EXPECT_FALSE(doc->showColourMap);
    Command(ID_PLOT_BITMAP);
    EXPECT_TRUE(doc->showColourMap);
    EXPECT_TRUE(doc->showContours);
    Command(ID_PLOT_VECTOR);
    EXPECT_FALSE(doc->showVectors);
    EXPECT_FALSE(Checked(ID_PLOT_VECTOR));
}

TEST_F(DocumentTest, CancelledFileDialogChangesNothing)
{
    ASSERT_TRUE(doc->OpenGrib(kMediterranean));
    Command(ID_NEXT_RECORD);
    Command(ID_NEXT_RECORD);
    const Snapshot before = Take();
    const int record = doc->currentRecord;
    const bool vectors = doc->showVectors, map = doc->showColourMap, key = doc->showKey;
    const double parameter = doc->CurrentBitmapRecord()->parameter;
    const int commands[] = {ID_NEXT_RECORD, ID_PREV_RECORD,  ID_PLOT_VECTOR,
                            ID_PLOT_BITMAP, ID_PLOT_CONTOUR, ID_GRIB_COMBO};
    for (int id : commands)
        ASSERT_TRUE(Enabled(id)) << id;

    guitest::AnswerNext(wxID_CANCEL);
    Command(ID_OPEN_GRIB);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].className, "wxFileDialog");
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(doc->currentRecord, record);
    EXPECT_EQ(combo->GetSelection(), record);
    EXPECT_EQ(doc->showVectors, vectors);
    EXPECT_EQ(doc->showColourMap, map);
    EXPECT_EQ(doc->showKey, key);
    ASSERT_NE(doc->CurrentVectorRecord(), nullptr);
    ASSERT_NE(doc->CurrentBitmapRecord(), nullptr);
    EXPECT_EQ(doc->CurrentBitmapRecord()->parameter, parameter);
    for (int id : commands)
        EXPECT_TRUE(Enabled(id)) << id;
}

// The names the Open dialog's first filter (the one it starts with) shows,
// asked of the toolkit's own filter. Its functions are looked up in the
// running toolkit, whose headers the build does not need.
struct ToolkitFilterInfo { // the toolkit's GtkFileFilterInfo
    int contains;
    const char* filename;
    const char* uri;
    const char* displayName;
    const char* mimeType;
};
constexpr int kFilterByDisplayName = 1 << 2;

TEST_F(DocumentTest, FileDialogShowsGribFilesNamedInAnyCase)
{
    using CurrentFilter = void* (*)(void* chooser);
    using Accepts = int (*)(void* filter, const ToolkitFilterInfo* info);
    const auto currentFilter =
        reinterpret_cast<CurrentFilter>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filter"));
    const auto accepts = reinterpret_cast<Accepts>(dlsym(RTLD_DEFAULT, "gtk_file_filter_filter"));
    ASSERT_TRUE(currentFilter && accepts);

    const std::vector<std::string> grib = {
        "gfs.grb", "gfs.grib", "gfs.grb.bz2", "gfs.grib.bz2", "GFS.GRB", "GFS.GRIB", "GFS.GRB.BZ2",
        "gfs.bz2", "x.GRib",   "x.gRb",       "x.Grb.Bz2",    "x.bZ2",   "x.GriB"};
    const std::vector<std::string> other = {"route.txt", "fleet.trk", "gfs.grb.gz", "gfs.grbx",
                                            "grb",       "x.gr",      "x.bz"};
    std::vector<std::string> shown, hidden;
    guitest::AnswerNext([&](wxDialog& dialog) {
        void* filter = currentFilter(dialog.GetHandle());
        EXPECT_NE(filter, nullptr);
        for (const auto* names : {&grib, &other})
            for (const std::string& name : *names) {
                const ToolkitFilterInfo info{kFilterByDisplayName, nullptr, nullptr, name.c_str(),
                                             nullptr};
                (filter && accepts(filter, &info) ? shown : hidden).push_back(name);
            }
        return wxID_CANCEL;
    });
    Command(ID_OPEN_GRIB);
    EXPECT_EQ(shown, grib);
    EXPECT_EQ(hidden, other);
}

TEST_F(DocumentTest, NothingLoadedDisablesRecordAndLayerCommands)
{
    EXPECT_FALSE(doc->loaded);
    for (int id : {ID_NEXT_RECORD, ID_PREV_RECORD, ID_PLOT_VECTOR, ID_PLOT_BITMAP, ID_PLOT_CONTOUR,
                   ID_GRIB_COMBO})
        EXPECT_FALSE(Enabled(id)) << id;
    Command(ID_NEXT_RECORD);
    Command(ID_PLOT_VECTOR);
    Command(ID_PLOT_BITMAP);
    EXPECT_EQ(doc->currentRecord, 0);
    EXPECT_FALSE(doc->showVectors);
    EXPECT_FALSE(doc->showColourMap);
}

TEST_F(DocumentTest, DateLineCentres)
{
    ASSERT_TRUE(doc->OpenGrib(kAppFixtures + "dateline_170e_170w.grb"));
    // The centre is worked out from copies: the record keeps its corners.
    EXPECT_EQ(doc->gribFields.bitmapRecords[0].lo1, 170);
    EXPECT_EQ(doc->gribFields.bitmapRecords[0].lo2, -170);
    EXPECT_EQ(doc->ownLon, -180);
    // The same grid written 170 .. 190 needs no change and lies on 180 as well.
    ASSERT_TRUE(doc->OpenGrib(kGribFixtures + "fields_dateline.grb"));
    EXPECT_EQ(doc->ownLon, 180);
    // A global grid from 180 W is centred on Greenwich, not on the date line.
    ASSERT_TRUE(doc->OpenGrib(kAppFixtures + "global_from_180w.grb"));
    EXPECT_EQ(doc->gribFields.bitmapRecords[0].lo2, 177.5);
    EXPECT_EQ(doc->ownLon, 0);
}

TEST_F(DocumentTest, ReaderNoticesAreShownAsMessageBoxes)
{
    ASSERT_TRUE(doc->OpenGrib(kGribFixtures + "fields_wide_600x300.grb"));
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Message");
    EXPECT_EQ(guitest::AskedDialogs()[0].message,
              "More than 500x500 grid points. Only the first 500x500 will be displayed");
}

TEST_F(DocumentTest, SkippedMessagesAreToldInTheStatusBar)
{
    // One complex-packed message between a wind pair: the pair loads, and the
    // chart window's first status field names the file, the count and the
    // reason, with no box. A compressed copy is named as the user knows it,
    // not by the work file it is read from.
    wxStatusBar* status = FrameOf(doc)->GetStatusBar();
    ASSERT_NE(status, nullptr);
    const wxString mixed = kGribFixtures + "complex_among_good.grb";
    wxString octets;
    wxFFile in(mixed, "rb");
    ASSERT_TRUE(in.ReadAll(&octets, wxConvISO8859_1));
    const std::string plain(octets.mb_str(wxConvISO8859_1), octets.length());
    std::vector<char> packed(plain.size() * 2 + 600);
    unsigned int packedLength = static_cast<unsigned int>(packed.size());
    ASSERT_EQ(BZ2_bzBuffToBuffCompress(packed.data(), &packedLength,
                                       const_cast<char*>(plain.data()),
                                       static_cast<unsigned int>(plain.size()), 9, 0, 0),
              BZ_OK);
    const wxString twin = guitest::TestHome() + "/mixed.grb.bz2";
    wxFFile out(twin, "wb");
    ASSERT_EQ(out.Write(packed.data(), packedLength), packedLength);
    out.Close();

    struct Case {
        wxString file;
        int vectors;
        wxString told;
    } cases[] = {
        {mixed, 2, "complex_among_good.grb: 1 of 3 messages skipped (complex packing)"},
        {twin, 2, "mixed.grb.bz2: 1 of 3 messages skipped (complex packing)"},
        {kPressure, 0, ""}, // nothing skipped: nothing new said
    };
    for (const Case& c : cases) {
        status->SetStatusText("", 0);
        ASSERT_TRUE(doc->OpenGrib(c.file)) << c.file;
        EXPECT_EQ(doc->gribFields.vectorCount, c.vectors) << c.file;
        EXPECT_EQ(status->GetStatusText(0), c.told) << c.file;
        EXPECT_TRUE(guitest::AskedDialogs().empty()) << c.file;
    }
    wxRemoveFile(twin);
}

TEST_F(DocumentTest, NewDocumentTakesStoredValuesWithinRangeAndTheTrack)
{
    WXTervaloApp& app = StartedApp();
    const wxString folder = wxGetCwd();
    const wxString trackFolder = guitest::TestHome() + "/track";
    wxMkdir(trackFolder);
    ASSERT_TRUE(wxCopyFile(kAppFixtures + "route_crlf.txt", trackFolder + "/route.txt"));
    app.config->Write("LAT", "85");
    app.config->Write("LON", "-122.5");
    app.config->Write("Speed", "250");
    app.config->Write("Course", "360");
    wxSetWorkingDirectory(trackFolder);
    WXTervaloDoc* second = NewChart();
    wxSetWorkingDirectory(folder);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ownLat, 0);
    EXPECT_EQ(second->ownLon, -122.5);
    EXPECT_EQ(second->speed, 0);
    EXPECT_EQ(second->course, 360);
    EXPECT_EQ(second->trackCount, 3);
    EXPECT_NEAR(second->trackLat[1], -10.5, 1e-5);
    EXPECT_NEAR(second->trackLon[1], -20.25, 1e-5);
    EXPECT_EQ(second->trackLat[3], 0);
    EXPECT_TRUE(second->ptrMode);
    EXPECT_FALSE(second->loaded);
    for (const char* key : {"LAT", "LON", "Speed", "Course"})
        app.config->DeleteEntry(key);
    CloseChart(second);
}

TEST_F(DocumentTest, ToolsPositionAndRecentFiles)
{
    doc->plotPoints[0].lat = 10;
    doc->plotPointCount = 2;
    Command(ID_PLOTTER);
    EXPECT_TRUE(doc->plotMode);
    EXPECT_FALSE(doc->ptrMode);
    EXPECT_EQ(doc->plotPointCount, 0); // choosing a tool erases the drawn lines
    EXPECT_EQ(doc->plotPoints[0].lat, 0);
    doc->plotPoints[0].lat = 10;
    Command(ID_DIVIDER);
    EXPECT_TRUE(Checked(ID_DIVIDER));
    EXPECT_FALSE(Checked(ID_PLOTTER));
    EXPECT_EQ(doc->plotPoints[0].lat, 10); // no lines counted: only the tool changes
    Command(ID_POINTER);
    EXPECT_TRUE(Checked(ID_POINTER));
    EXPECT_FALSE(doc->devidMode);

    doc->ownLat = -33.5;
    doc->ownLon = 151.25;
    Command(ID_POSITION);
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Position");
    EXPECT_EQ(guitest::AskedDialogs()[0].message, "Lat:-33 -30.0 Lon 151 15.0 ");

    // A recent file opens into this document.
    ASSERT_TRUE(doc->OpenGrib(kPressure));
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    wxDocManager* manager = StartedApp().docManager;
    int entry = -1;
    for (size_t i = 0; i < manager->GetHistoryFilesCount(); ++i)
        if (manager->GetHistoryFile(i) == kPressure)
            entry = static_cast<int>(i);
    ASSERT_GE(entry, 0);
    Command(wxID_FILE1 + entry);
    EXPECT_EQ(doc->gribFile, kPressure);
    EXPECT_EQ(doc->GetFilename(), kPressure);
    EXPECT_TRUE(doc->gribFields.hasPressure);
}

TEST_F(DocumentTest, BoxesOfALoadStandOnTheChartWindowThatAsked)
{
    // A newer chart window is open; the older one asks.
    WXTervaloDoc* newer = NewChart();
    ASSERT_NE(newer, nullptr);
    guitest::ClearAsked();
    ASSERT_TRUE(doc->OpenGrib(kGribFixtures + "fields_wide_600x300.grb")); // the reader's notice
    EXPECT_FALSE(doc->OpenGrib(kAppFixtures + "not_grib.grb"));
    EXPECT_FALSE(doc->OpenGrib(guitest::TestHome() + "/no such file.grb"));
    Command(ID_POSITION);
    EXPECT_EQ(Captions(), (std::vector<wxString>{"Message", "Bad Data", "Message", "Position"}));
    const wxRect window = FrameOf(doc)->GetScreenRect();
    for (const guitest::AskedDialog& box : guitest::AskedDialogs()) {
        SCOPED_TRACE(box.message);
        EXPECT_EQ(box.parent, FrameOf(doc));
        ASSERT_FALSE(box.rect.IsEmpty());
        const wxPoint middle = box.rect.GetPosition() + box.rect.GetSize() / 2;
        const wxPoint windowMiddle = window.GetPosition() + window.GetSize() / 2;
        EXPECT_LE(std::abs(middle.x - windowMiddle.x), 1);
        EXPECT_LE(std::abs(middle.y - windowMiddle.y), 1);
    }
    CloseChart(newer);
}

TEST_F(DocumentTest, Bzip2ExpansionStopsAtOneGibibyte)
{
    // 3 KB that would expand to 4 GiB: a progress dialog while it expands,
    // then a box naming the file; no work file, the earlier file shown.
    const wxString bomb = kGribFixtures + "expands_to_4gib.bz2";
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const Snapshot before = Take();
    guitest::ClearAsked();
    EXPECT_FALSE(doc->OpenGrib(bomb));
    const std::vector<guitest::AskedDialog>& asked = guitest::AskedDialogs();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].caption, "Loading GRIB file");
    EXPECT_EQ(asked[0].parent, FrameOf(doc));
    EXPECT_EQ(asked[1].caption, "Bad Data");
    EXPECT_TRUE(asked[1].message.Contains(bomb));
    EXPECT_TRUE(asked[1].message.Contains("1 GiB"));
    EXPECT_EQ(asked[1].parent, FrameOf(doc));
    EXPECT_FALSE(wxFileExists(WorkFolder() + "wkfile.grb"));
    EXPECT_TRUE(Take() == before);
}

TEST_F(DocumentTest, ACancelledLoadLeavesTheEarlierFile)
{
    ASSERT_TRUE(doc->OpenGrib(kTasmanWind));
    const Snapshot before = Take();
    guitest::ClearAsked();
    guitest::CancelNextProgress();
    EXPECT_FALSE(doc->OpenGrib(kGribFixtures + "expands_to_4gib.bz2"));
    // The user's own cancel brings no box.
    ASSERT_EQ(guitest::AskedDialogs().size(), 1u);
    EXPECT_EQ(guitest::AskedDialogs()[0].caption, "Loading GRIB file");
    EXPECT_FALSE(wxFileExists(WorkFolder() + "wkfile.grb"));
    EXPECT_TRUE(Take() == before);
    EXPECT_TRUE(doc->loaded);
    EXPECT_NE(doc->CurrentVectorRecord(), nullptr);
}

TEST_F(DocumentTest, RunningOutOfMemoryIsBadDataAndKeepsTheEarlierFile)
{
    // 64 messages of 4096 x 4096 points, 500 x 500 of each kept: 128 MiB to
    // keep, where the process may map only 16 MiB more (the toolkit's threads
    // free and take address space of their own meanwhile, so the margin
    // stays wide).
    EXPECT_EXIT(
        {
            if (!doc->OpenGrib(kTasmanWind))
                std::exit(2);
            const Snapshot before = Take();
            guitest::ClearAsked();
            if (!testmemory::LimitAddressSpace(16 * 1024))
                std::exit(3);
            const bool loaded = doc->OpenGrib(kGribFixtures + "constant_4096x4096_x64.grb");
            const bool kept = Take() == before && doc->gribFields.vectorCount == 14;
            std::exit(!loaded && Captions() == std::vector<wxString>{"Bad Data"} && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// A work file that cannot be written (here: larger than the process may
// write) is no fault of the file: the box says what went wrong and where,
// and the earlier file stays.
TEST_F(DocumentTest, AFailedWriteOfTheWorkFileIsToldAsSuch)
{
    EXPECT_EXIT(
        {
            if (!doc->OpenGrib(kTasmanWind))
                std::exit(2);
            const Snapshot before = Take();
            guitest::ClearAsked();
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 64 * 1024;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                std::exit(3);
            const bool loaded = doc->OpenGrib(kMediterranean + ".bz2");
            const std::vector<guitest::AskedDialog> asked = guitest::AskedDialogs();
            const wxString folder = WorkFolder().BeforeLast('/');
            const bool told = asked.size() == 1 && asked[0].caption == "Message" &&
                              asked[0].message.Contains(folder) &&
                              asked[0].message.Contains("could not be expanded");
            std::exit(!loaded && told && Take() == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
