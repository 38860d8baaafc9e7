#include "Document.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/progdlg.h>
#include <wx/stopwatch.h>

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppShell.h"
#include "BZip.h"
#include "CogSogDialog.h"
#include "CogSogLimits.h"
#include "CommandIds.h"
#include "GribArea.h"
#include "OwnState.h"
#include "RecordLabels.h"
#include "ReportDialog.h"
#include "RouteTrack.h"
#include "Settings.h"

wxIMPLEMENT_DYNAMIC_CLASS(WXTervaloDoc, wxDocument);

wxBEGIN_EVENT_TABLE(WXTervaloDoc, wxDocument)
    EVT_MENU(ID_NEXT_RECORD, WXTervaloDoc::OnPlotNextgribrecord)
    EVT_UPDATE_UI(ID_NEXT_RECORD, WXTervaloDoc::OnUpdatePlotNextgribrecord)
    EVT_MENU(ID_PREV_RECORD, WXTervaloDoc::OnPlotPreviousgibrecord)
    EVT_UPDATE_UI(ID_PREV_RECORD, WXTervaloDoc::OnUpdatePlotPreviousgibrecord)
    EVT_MENU(ID_OPEN_GRIB, WXTervaloDoc::OnPlotGrib)
    EVT_MENU(ID_POSITION, WXTervaloDoc::OnPos)
    EVT_MENU(ID_PLOT_VECTOR, WXTervaloDoc::OnPlotVector)
    EVT_MENU(ID_PLOT_BITMAP, WXTervaloDoc::OnPlotBitmap)
    EVT_MENU(ID_PLOT_CONTOUR, WXTervaloDoc::OnPlotContour)
    EVT_UPDATE_UI(ID_PLOT_VECTOR, WXTervaloDoc::OnUpdatePlotVector)
    EVT_UPDATE_UI(ID_PLOT_CONTOUR, WXTervaloDoc::OnUpdatePlotContour)
    EVT_UPDATE_UI(ID_PLOT_BITMAP, WXTervaloDoc::OnUpdatePlotBitmap)
    EVT_MENU(ID_REQUEST_GRIB, WXTervaloDoc::OnPlotRequestgribfile)
    EVT_UPDATE_UI(ID_STACK, WXTervaloDoc::OnUpdateStack)
    EVT_MENU(ID_STACK, WXTervaloDoc::OnStack)
    EVT_MENU(ID_COG_SOG, WXTervaloDoc::OnCOGSOG)
    EVT_MENU(ID_POINTER, WXTervaloDoc::OnPtr)
    EVT_UPDATE_UI(ID_POINTER, WXTervaloDoc::OnUpdatePtr)
    EVT_MENU(ID_PLOTTER, WXTervaloDoc::OnPlot)
    EVT_UPDATE_UI(ID_PLOTTER, WXTervaloDoc::OnUpdatePlot)
    EVT_MENU(ID_DIVIDER, WXTervaloDoc::OnDevid)
    EVT_MENU(ID_YOTREPS, WXTervaloDoc::OnYotreps)
    EVT_UPDATE_UI(ID_YOTREPS, WXTervaloDoc::OnUpdateYotreps)
    EVT_MENU(ID_YOT_SUMMARY, WXTervaloDoc::OnYotdis)
    EVT_UPDATE_UI(ID_YOT_SUMMARY, WXTervaloDoc::OnUpdateYotdis)
    EVT_UPDATE_UI(ID_DIVIDER, WXTervaloDoc::OnUpdateDevid)
    EVT_MENU_RANGE(ID_FILE1, ID_FILE9, WXTervaloDoc::OnMRUFile)
    EVT_COMBOBOX(ID_GRIB_COMBO, WXTervaloDoc::OnGribCombo)
    EVT_UPDATE_UI(ID_GRIB_COMBO, WXTervaloDoc::OnUpdateGrbcombo)
wxEND_EVENT_TABLE()

namespace {
// The map and contour commands let the view resample the field at once;
// without a view the next paint does.
void ResampleMapInViews(WXTervaloDoc* doc)
{
    doc->rebuildMap = true;
    ResampleMapHint hint;
    doc->UpdateAllViews(nullptr, &hint);
}

const char* const kBadDataText = "Could not find valid GRIB data in file";
const char* const kWorkFileName = "wkfile.grb";

// The toolkit's filter tells case apart, and GRIB files come named in any
// mix of cases: each letter of an extension is matched in both. Any name
// ending in bz2 is opened as a compressed GRIB file.
const char* const kGribFileWildcard =
    "Grib files (*.grb;*.grib;*.bz2) |*.[gG][rR][bB];*.[gG][rR][iI][bB];*.[bB][zZ]2|"
    "All Files (*.*)|*.*||";

bool NamesBzip2File(const wxString& path)
{
    wxString name = path.Upper();
    name.Trim(true).Trim(false);
    return name.EndsWith("BZ2");
}

// The progress of one load, shown on the chart window that asked: nothing
// while the load is quick, a dialog with Cancel once it has taken about a
// second. Each step of the load (expanding, reading) asks through Step.
class LoadProgressDialog {
public:
    LoadProgressDialog(wxWindow* parent, const wxString& path)
        : parent(parent), name(wxFileName(path).GetFullName())
    {}

    LoadProgress Step(const wxString& what)
    {
        const wxString text = what + " " + name;
        return [this, text](std::uint64_t done, std::uint64_t total) {
            return Ask(text, done, total);
        };
    }

    // Takes the dialog down, before a box tells how the load ended.
    void Close() { dialog.reset(); }

private:
    static constexpr long kShowAfterMs = 1000;
    static constexpr long kUpdateEveryMs = 50;
    static constexpr int kRange = 1000;

    bool Ask(const wxString& text, std::uint64_t done, std::uint64_t total)
    {
        const long now = watch.Time();
        if (!dialog) {
            if (now < kShowAfterMs)
                return true;
            dialog = std::make_unique<wxProgressDialog>("Loading GRIB file", text, kRange, parent,
                                                        wxPD_APP_MODAL | wxPD_CAN_ABORT |
                                                            wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
        } else if (now - lastUpdate < kUpdateEveryMs) {
            return true;
        }
        lastUpdate = now;
        // The end of the range would close the dialog: the load is not over
        // until OpenGrib returns.
        const int value =
            total > 0 ? static_cast<int>(std::min(done, total) * (kRange - 1) / total) : 0;
        return dialog->Update(value, text);
    }

    wxWindow* parent;
    wxString name;
    wxStopWatch watch;
    long lastUpdate = 0;
    std::unique_ptr<wxProgressDialog> dialog;
};

// A work file is only ever kept when a load succeeded.
void RemoveWorkFile(const wxString& workFile)
{
    if (!workFile.empty())
        ::unlink(workFile.fn_str());
}

// Removes the work files of loads (below) that a program left when it ended
// during its load: those a day old or more, as no load takes that long and
// another instance may be loading now.
void RemoveStaleWorkFiles(const wxString& folder)
{
    const std::string prefix = std::string(kWorkFileName) + ".";
    const std::string path(folder.fn_str());
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat info {};
            if (name.compare(0, prefix.size(), prefix) == 0 &&
                ::lstat((path + name).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                info.st_mtime < dayAgo)
                ::unlink((path + name).c_str());
        }
        ::closedir(dir);
    }
}

// A new, empty file of one load's own in the work folder: "wkfile.grb."
// and a unique ending. Two instances expanding files at once then never
// write or read each other's expansion. Empty when it cannot be made.
wxString NewWorkFile(const wxString& folder)
{
    RemoveStaleWorkFiles(folder);
    std::string name = std::string(folder.fn_str()) + kWorkFileName + ".XXXXXX";
    const int fd = ::mkstemp(&name[0]);
    if (fd < 0)
        return wxString();
    ::close(fd);
    return wxString(name.c_str(), *wxConvFileName);
}
} // namespace

WXTervaloDoc::WXTervaloDoc()
{
    AppShell* app = TheAppShell();
    const OwnState own = ReadOwnState(app ? app->config : nullptr);
    ownLat = own.lat;
    ownLon = own.lon;
    speed = own.speed;
    course = own.course;
    if (app) {
        utcOffset = app->utcOffset;
        resourceFolder = app->resourceFolder;
    }
    gribFields.vectorCount = gribFields.bitmapCount = gribFields.extraCount = 0;
    // What a load has to tell the user appears on this document's window.
    gribFields.noticeSink = &windowNotices;

    // The tracker writes the track into the folder the program runs in.
    const std::vector<TrackPoint> track = ReadTrackFile("route.txt", kMaxTrackPoints);
    trackCount = static_cast<int>(track.size());
    for (int i = 0; i < trackCount; ++i) {
        trackLat[i] = track[i].lat;
        trackLon[i] = track[i].lon;
    }
}

WXTervaloDoc::~WXTervaloDoc() = default;

bool WXTervaloDoc::OnNewDocument()
{
    if (!wxDocument::OnNewDocument())
        return false;
    // A new document starts unmodified; Modify updates the views, which is
    // where a new view opens the file it was made for.
    Modify(false);
    return true;
}

bool WXTervaloDoc::OnSaveDocument(const wxString&)
{
    Modify(false);
    return true;
}

bool WXTervaloDoc::OnOpenDocument(const wxString& path)
{
    SetFilename(path, true);
    Modify(false);
    if (!OpenGrib(path))
        return false;
    UpdateAllViews();
    return true;
}

bool WXTervaloDoc::IsModified() const { return wxDocument::IsModified(); }

void WXTervaloDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    UpdateAllViews();
}

int WXTervaloDoc::CurrentVectorIndex() const
{
    if (!loaded || currentRecord < 0 || currentRecord >= vectorLabelCount ||
        currentRecord >= kMaxRecordLabels)
        return -1;
    const int index = vectorRecordIndex[currentRecord];
    const int count = std::min<int>(gribFields.vectorCount,
                                    static_cast<int>(gribFields.vectorRecords.GetCount()));
    return index >= 0 && index < count ? index : -1;
}

const WaveData* WXTervaloDoc::CurrentVectorRecord() const
{
    const int index = CurrentVectorIndex();
    return index < 0 ? nullptr : &gribFields.vectorRecords[index];
}

int WXTervaloDoc::CurrentBitmapIndex() const
{
    if (!loaded || currentRecord < 0 || currentRecord >= bitmapLabelCount ||
        currentRecord >= kMaxRecordLabels)
        return -1;
    const int index = bitmapRecordIndex[currentRecord];
    const int count = std::min<int>(gribFields.bitmapCount,
                                    static_cast<int>(gribFields.bitmapRecords.GetCount()));
    return index >= 0 && index < count ? index : -1;
}

const WaveData* WXTervaloDoc::CurrentBitmapRecord() const
{
    const int index = CurrentBitmapIndex();
    return index < 0 ? nullptr : &gribFields.bitmapRecords[index];
}

bool WXTervaloDoc::HasScalarKind() const
{
    return gribFields.hasPressure || gribFields.hasTemperature || gribFields.hasPrecipWaves ||
           gribFields.hasCloud || gribFields.hasOtherScalar;
}

wxComboBox* WXTervaloDoc::FindGribCombo() const
{
    wxView* view = GetFirstView();
    wxWindow* frame = view ? view->GetFrame() : nullptr;
    return frame ? wxDynamicCast(frame->FindWindow(ID_GRIB_COMBO), wxComboBox) : nullptr;
}

wxWindow* WXTervaloDoc::MessageParent() const
{
    wxView* view = GetFirstView();
    return view ? view->GetFrame() : nullptr;
}

void WXTervaloDoc::WindowNotices::Tell(const Notice& notice)
{
    if (notice.kind == Notice::Kind::Box) {
        doc.ShowBox(notice.text, notice.caption, notice.style);
        return;
    }
    auto* frame = wxDynamicCast(doc.MessageParent(), wxFrame);
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(notice.text, 0);
    else
        TellUser(notice); // no window yet: the program's sink
}

int WXTervaloDoc::ShowBox(const wxString& text, const wxString& caption, long style) const
{
    // The generic box places itself in the middle of its parent; a native
    // one is left to the window manager, which may put it anywhere.
    wxGenericMessageDialog box(MessageParent(), text, caption, style | wxCENTRE);
    return box.ShowModal();
}

void WXTervaloDoc::ForgetLabels()
{
    vectorLabelCount = 0;
    bitmapLabelCount = 0;
    currentRecord = 0;
    std::fill(std::begin(vectorRecordIndex), std::end(vectorRecordIndex), 0);
    std::fill(std::begin(bitmapRecordIndex), std::end(bitmapRecordIndex), 0);
    for (int i = 0; i < kMaxRecordLabels; ++i) {
        vectorLabels[i].clear();
        bitmapLabels[i].clear();
    }
}

void WXTervaloDoc::ResetForFreshLoad()
{
    // The fields have been replaced: nothing of the earlier file may be
    // drawn under the new file's times, even if the new file held no data.
    if (gribCombo)
        gribCombo->Clear();
    showColourMap = false;
    loadCounter = 0;
    loaded = false;
    ForgetLabels();
}

void WXTervaloDoc::RebuildLabels()
{
    ForgetLabels();
    const RecordLabels labels = MakeRecordLabels(gribFields.vectorRecords, gribFields.vectorCount,
                                                 gribFields.bitmapRecords, gribFields.bitmapCount);
    for (const RecordLabel& label : labels.vector) {
        vectorLabels[vectorLabelCount] = label.text;
        vectorRecordIndex[vectorLabelCount] = label.recordIndex;
        ++vectorLabelCount;
    }
    for (const RecordLabel& label : labels.bitmap) {
        bitmapLabels[bitmapLabelCount] = label.text;
        bitmapRecordIndex[bitmapLabelCount] = label.recordIndex;
        ++bitmapLabelCount;
    }
    if (gribCombo) {
        const std::vector<wxString> items = NewComboItems(labels, gribCombo->GetCount());
        if (!items.empty()) {
            wxArrayString texts;
            for (const wxString& item : items)
                texts.Add(item);
            gribCombo->Append(texts);
        }
    }
}

void WXTervaloDoc::CentreOnLoadedArea()
{
    const WaveData* firstVector = gribFields.vectorCount > 0 && !gribFields.vectorRecords.IsEmpty()
                                      ? &gribFields.vectorRecords[0]
                                      : nullptr;
    const WaveData* firstBitmap = gribFields.bitmapCount > 0 && !gribFields.bitmapRecords.IsEmpty()
                                      ? &gribFields.bitmapRecords[0]
                                      : nullptr;
    const WaveData* area = showColourMap ? firstBitmap : firstVector;
    // Scatterometer fields alone switch no layer on: the centre stays.
    if (!area)
        return;
    // Worked out from copies: the record keeps its own longitudes.
    const ChartCentre centre = LoadedAreaCentre(*area);
    ownLat = centre.lat;
    ownLon = centre.lon;
}

void WXTervaloDoc::SelectCurrentRecordInCombo()
{
    if (gribCombo && currentRecord >= 0 &&
        static_cast<unsigned>(currentRecord) < gribCombo->GetCount())
        gribCombo->SetSelection(currentRecord);
}

bool WXTervaloDoc::OpenGrib(const wxString& path)
{
    gribCombo = FindGribCombo();

    if (wxDocManager* manager = GetDocumentManager()) {
        bool known = false;
        for (size_t i = 0; i < manager->GetHistoryFilesCount() && !known; ++i)
            known = manager->GetHistoryFile(i) == path;
        if (!known)
            manager->AddFileToHistory(path);
    }

    LoadProgressDialog progress(MessageParent(), path);

    // Expand and open before anything is replaced, so a file that cannot be
    // read leaves the loaded fields as they are.
    wxString readable = path;
    wxString workFile, keptWorkFile;
    if (NamesBzip2File(path)) {
        const wxString folder = WorkFolder();
        BZipFailure failure = BZipFailure::CannotOpen;
        wxString writeFailure;
        if (!folder.empty()) {
            // The work file of the last load goes: a load that fails leaves
            // none, never one of an earlier file.
            keptWorkFile = folder + kWorkFileName;
            RemoveWorkFile(keptWorkFile);
            workFile = readable = NewWorkFile(folder);
        }
        if (!workFile.empty()) {
            CBZip bzip;
            bzip.Decompress(path, workFile, progress.Step("Expanding"));
            failure = bzip.failure;
            if (failure == BZipFailure::WriteFailed)
                writeFailure = bzip.WriteFailureText(path, workFile);
        }
        if (failure != BZipFailure::None) {
            progress.Close();
            RemoveWorkFile(workFile);
            if (failure == BZipFailure::TooLarge)
                ShowBox(wxString::Format(
                            "The file %s expands to more than 1 GiB, far beyond any GRIB file: "
                            "it was not loaded.",
                            path),
                        "Bad Data", wxOK | wxICON_STOP);
            else if (failure == BZipFailure::WriteFailed)
                // Not the file's fault: the user must not be told to throw
                // away a good forecast.
                ShowBox(writeFailure, "Message", wxOK | wxICON_STOP);
            else if (failure != BZipFailure::Cancelled)
                ShowBox(kBadDataText, "Bad Data", wxOK | wxICON_STOP);
            return false;
        }
    }
    if (gribFields.OpenFile(readable) != 1) {
        RemoveWorkFile(workFile);
        ShowBox(wxString::Format("Could not open the file %s", path), "Message", wxOK | wxCENTRE);
        return false;
    }

    const int loadNumber = loadCounter + 1;
    const bool stacking = stackNext && loadNumber <= 1;
    // The earlier records stay at hand until the new file has been read: a
    // cancelled load, or one that runs out of memory, leaves them in place.
    FieldsCheckpoint checkpoint(gribFields, !stacking);
    int filed = 0;
    try {
        filed = gribFields.UnpackWaveData(progress.Step("Reading"));
        if (gribFields.lastStop == LoadStop::None) {
            SortByValidTime(gribFields.vectorRecords);
            SortByValidTime(gribFields.bitmapRecords);
            SortByValidTime(gribFields.extraRecords);
        }
    } catch (const std::bad_alloc&) {
        gribFields.lastStop = LoadStop::OutOfMemory;
    }
    gribFields.CloseFile();
    progress.Close();
    const LoadStop stop = gribFields.lastStop;
    if (stop == LoadStop::None)
        gribFields.TellSkippedMessages(wxFileName(path).GetFullName());
    if (stop != LoadStop::None || (filed != 1 && stacking)) {
        // Nothing of this file is kept: the earlier file is still what is shown.
        checkpoint.Undo();
        RemoveWorkFile(workFile);
        if (stop != LoadStop::Cancelled)
            ShowBox(kBadDataText, "Bad Data", wxOK | wxICON_STOP);
        return false;
    }

    loadCounter = loadNumber;
    if (!stacking)
        ResetForFreshLoad();
    gribFile = path;
    if (filed != 1) {
        RemoveWorkFile(workFile);
        ShowBox(kBadDataText, "Bad Data", wxOK | wxICON_STOP);
        return false;
    }
    // This load's expansion is kept as the work file of the last load.
    if (!workFile.empty() && ::rename(workFile.fn_str(), keptWorkFile.fn_str()) != 0)
        RemoveWorkFile(workFile);

    thyrFile = path.Lower().Contains("thyr");
    loaded = true;
    stackNext = false;
    RebuildLabels();

    if (HasScalarKind()) {
        rebuildMap = true;
        showColourMap = true;
        showContours = true;
        showKey = true;
    }
    SelectCurrentRecordInCombo();
    hasVectors = showVectors =
        gribFields.hasWind || gribFields.hasCurrent || gribFields.hasWaveDirection;
    CentreOnLoadedArea();
    return true;
}

bool WXTervaloDoc::OpenYotreps(const wxString& path)
{
    switch (LoadYotrepsFile(path, yotreps)) {
    case YotrepsLoad::Empty:
        return false;
    case YotrepsLoad::TooLarge:
        ShowBox("The track file " + path + " is too large for a report table: it was not read.",
                "Bad Data", wxOK | wxICON_STOP);
        return false;
    case YotrepsLoad::Unreadable:
        ShowBox("The track file " + path + " could not be read.", "Bad Data", wxOK | wxICON_STOP);
        return false;
    case YotrepsLoad::Missing: // the reports already held are shown
    case YotrepsLoad::Parsed:
        break;
    }
    showYotreps = true;
    UpdateAllViews();
    return true;
}

void WXTervaloDoc::OnPlotNextgribrecord(wxCommandEvent&)
{
    currentRecord = NextRecord(currentRecord, vectorLabelCount, bitmapLabelCount);
    if (HasScalarKind())
        rebuildMap = true;
    SelectCurrentRecordInCombo();
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdatePlotNextgribrecord(wxUpdateUIEvent& event)
{
    event.Enable(loaded && (vectorLabelCount > 0 || bitmapLabelCount > 0));
}

void WXTervaloDoc::OnPlotPreviousgibrecord(wxCommandEvent&)
{
    currentRecord = PreviousRecord(currentRecord);
    if (HasScalarKind())
        rebuildMap = true;
    SelectCurrentRecordInCombo();
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdatePlotPreviousgibrecord(wxUpdateUIEvent& event)
{
    OnUpdatePlotNextgribrecord(event);
}

void WXTervaloDoc::OnPlotGrib(wxCommandEvent&)
{
    // The main frame is hidden, and a hidden parent is no parent for a
    // dialog; the chart window asking is the natural one.
    wxWindow* parent = MessageParent();
    if (!parent) {
        if (AppShell* app = TheAppShell())
            parent = app->MainFrameWindow();
    }
    wxFileDialog dialog(parent, "Open a Grib File", "", "", kGribFileWildcard, wxFD_OPEN);
    // Cancel leaves the document as it was: its records, the record on the
    // chart and the layers.
    if (dialog.ShowModal() == wxID_OK && OpenGrib(dialog.GetPath()))
        UpdateAllViews();
}

void WXTervaloDoc::OnPos(wxCommandEvent&)
{
    ShowBox(FormatOwnPosition(ownLat, ownLon), "Position", wxOK | wxICON_INFORMATION);
}

void WXTervaloDoc::OnPlotVector(wxCommandEvent&)
{
    if (!hasVectors)
        return;
    showVectors = !showVectors;
    UpdateAllViews();
}

void WXTervaloDoc::OnPlotBitmap(wxCommandEvent&)
{
    if (!HasScalarKind())
        return;
    showColourMap = !showColourMap;
    showContours = showColourMap;
    ResampleMapInViews(this);
    UpdateAllViews();
}

void WXTervaloDoc::OnPlotContour(wxCommandEvent&)
{
    if (!HasScalarKind())
        return;
    showContours = !showContours;
    ResampleMapInViews(this);
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdatePlotVector(wxUpdateUIEvent& event)
{
    event.Check(showVectors);
    event.Enable(loaded);
}

void WXTervaloDoc::OnUpdatePlotContour(wxUpdateUIEvent& event)
{
    event.Check(showContours);
    event.Enable(loaded);
}

void WXTervaloDoc::OnUpdatePlotBitmap(wxUpdateUIEvent& event)
{
    event.Check(showColourMap);
    event.Enable(loaded);
}

void WXTervaloDoc::OnPlotRequestgribfile(wxCommandEvent&)
{
    if (AppShell* app = TheAppShell())
        app->RequestGrib(*this);
}

void WXTervaloDoc::OnUpdateStack(wxUpdateUIEvent& event) { event.Check(stackNext); }

void WXTervaloDoc::OnStack(wxCommandEvent&) { stackNext = !stackNext; }

void WXTervaloDoc::OnCOGSOG(wxCommandEvent&)
{
    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    CCogSog dialog(app ? app->MainFrameWindow() : nullptr, wxID_ANY, "Enter Speed and Course");
    dialog.speed = config ? ReadNumber(*config, "Speed", 0) : 0;
    dialog.course = config ? ReadNumber(*config, "Course", 0) : 0;
    if (dialog.ShowModal() != wxID_OK)
        return;
    double course = dialog.course;
    double speed = dialog.speed;
    LimitCogSog(course, speed);
    this->course = course;
    this->speed = speed;
    if (config) {
        config->Write("Speed", wxString::FromCDouble(speed));
        config->Write("Course", wxString::FromCDouble(course));
    }
    UpdateAllViews();
}

void WXTervaloDoc::ChooseTool(bool pointer, bool plotter, bool dividers)
{
    ptrMode = pointer;
    plotMode = plotter;
    devidMode = dividers;
    if (plotPointCount <= 0)
        return;
    // Choosing a tool erases the lines drawn with the plot tool.
    for (CPos& point : plotPoints)
        point.lat = point.lon = 0;
    plotPointCount = 0;
    UpdateAllViews();
}

void WXTervaloDoc::OnPtr(wxCommandEvent&) { ChooseTool(true, false, false); }

void WXTervaloDoc::OnUpdatePtr(wxUpdateUIEvent& event) { event.Check(ptrMode); }

void WXTervaloDoc::OnPlot(wxCommandEvent&) { ChooseTool(false, true, false); }

void WXTervaloDoc::OnUpdatePlot(wxUpdateUIEvent& event) { event.Check(plotMode); }

void WXTervaloDoc::OnDevid(wxCommandEvent&) { ChooseTool(false, false, true); }

void WXTervaloDoc::OnUpdateDevid(wxUpdateUIEvent& event) { event.Check(devidMode); }

void WXTervaloDoc::OnYotreps(wxCommandEvent&)
{
    if (showYotreps) {
        showYotreps = false;
        UpdateAllViews();
        return;
    }
    // As for a GRIB file: the hidden main frame is no parent for a dialog,
    // so the chart window asking is the parent when there is one.
    wxWindow* parent = MessageParent();
    if (!parent) {
        if (AppShell* app = TheAppShell())
            parent = app->MainFrameWindow();
    }
    wxFileDialog dialog(parent, "Open a Track File", "", "",
                        "Track files (*.trk) |*.trk|All Files (*.*)|*.*||", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK)
        OpenYotreps(dialog.GetPath());
}

void WXTervaloDoc::OnUpdateYotreps(wxUpdateUIEvent& event) { event.Check(showYotreps); }

void WXTervaloDoc::OnYotdis(wxCommandEvent&)
{
    // The hidden main frame is no parent for a dialog: the chart window
    // asking is, when there is one.
    wxWindow* parent = MessageParent();
    if (!parent) {
        if (AppShell* app = TheAppShell())
            parent = app->MainFrameWindow();
    }
    CReport report(parent, wxID_ANY, "Vessel Tracking report", wxPoint(40, 40), wxSize(20, 40),
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    report.text = yotreps.text;
    report.ShowModal();
}

void WXTervaloDoc::OnUpdateYotdis(wxUpdateUIEvent& event) { event.Enable(showYotreps); }

void WXTervaloDoc::OnGribCombo(wxCommandEvent& event)
{
    const int selection = event.GetSelection() >= 0 ? event.GetSelection()
                          : gribCombo               ? gribCombo->GetSelection()
                                                    : wxNOT_FOUND;
    if (selection < 0)
        return;
    currentRecord = std::min(selection, kMaxRecordLabels - 1);
    rebuildMap = true;
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdateGrbcombo(wxUpdateUIEvent& event) { event.Enable(loaded); }

void WXTervaloDoc::OnMRUFile(wxCommandEvent& event)
{
    // The entry is looked up when the command arrives, so a menu built
    // before the history changed still opens the file it shows.
    AppShell* app = TheAppShell();
    const wxString path = app ? app->HistoryFileForCommand(event.GetId()) : wxString();
    if (!path.empty())
        OnOpenDocument(path);
}
