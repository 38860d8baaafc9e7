/*
 * The document of a chart window: it reads a GRIB file, expanding a bzip2 one into a work file
 * first, and unpacks its records into gribFields. It then sorts them by valid time and builds the
 * labels the user steps through, also appended to the window's combo box. currentRecord picks a
 * label, and vectorRecordIndex and bitmapRecordIndex map that label to a record in the vector or
 * bitmap arrays. Menu and toolbar commands switch layers, tools and stacking, then tell the views
 * through UpdateAllViews. The constructor seeds own position, speed and course from the settings
 * and loads the saved track.
 */
#include "Document.h"
#include "GribRequestCommand.h"

#include <algorithm>

#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

#include <unistd.h>

#include "App.h"
#include "BZip.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "GribArea.h"
#include "MainFrame.h"
#include "OwnState.h"
#include "RecordLabels.h"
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
// The map and contour commands let the first view resample the field at
// once; without a view the next paint does.
void ResampleMapInFirstView(WXTervaloDoc* doc)
{
    doc->rebuildMap = true;
    // wxDynamicCast gives null for a view of another class, so only a WXTervaloView is drawn at
    // once.
    if (auto* view = wxDynamicCast(doc->GetFirstView(), WXTervaloView))
        view->DrawPressMap();
}

// Shown both when a bzip2 file cannot be expanded and when an opened file yields no records.
const char* const kBadDataText = "Could not find valid GRIB data in file";
const char* const kWorkFileName = "wkfile.grb";

// Matches on the ending, ignoring case and surrounding spaces: " chart.bz2 " and "CHART.BZ2" both
// count, and so does "chartbz2" with no dot.
bool NamesBzip2File(const wxString& path)
{
    wxString name = path.Upper();
    name.Trim(true).Trim(false);
    return name.EndsWith("BZ2");
}
} // namespace

WXTervaloDoc::WXTervaloDoc()
{
    // Without a WXTervaloApp, ReadOwnState is passed null, and utcOffset and resourceFolder keep
    // their defaults.
    WXTervaloApp* app = dynamic_cast<WXTervaloApp*>(wxTheApp);
    const OwnState own = ReadOwnState(app ? app->config : nullptr);
    ownLat = own.lat;
    ownLon = own.lon;
    speed = own.speed;
    course = own.course;
    if (app) {
        utcOffset = app->utcOffset;
        resourceFolder = app->resourceFolder;
    }
    // Zero counts make every record accessor report no record before the first load.
    gribFields.vectorCount = gribFields.bitmapCount = gribFields.extraCount = 0;

    // The tracker writes the track into the folder the program runs in.
    const std::vector<TrackPoint> track = ReadTrackFile("route.txt", kMaxTrackPoints);
    // trackCount is whatever ReadTrackFile returned; the points are copied into the parallel
    // trackLat and trackLon arrays.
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

// Nothing is written: saving only clears the modified flag, so the framework sees no unsaved
// changes.
bool WXTervaloDoc::OnSaveDocument(const wxString&)
{
    Modify(false);
    return true;
}

// The name is set before the file is read, so a failed load still leaves its title. Modify is this
// class's override and already updates the views. The UpdateAllViews after OpenGrib shows the
// loaded fields.
bool WXTervaloDoc::OnOpenDocument(const wxString& path)
{
    SetFilename(path, true);
    Modify(false);
    if (!OpenGrib(path))
        return false;
    UpdateAllViews();
    return true;
}

bool WXTervaloDoc::IsModified() const
{
    return wxDocument::IsModified();
}

void WXTervaloDoc::Modify(bool modified)
{
    // Every change of the flag also updates all views, including the Modify(false) calls from the
    // new, open and save paths.
    wxDocument::Modify(modified);
    UpdateAllViews();
}

int WXTervaloDoc::CurrentVectorIndex() const
{
    // Gives -1 when nothing is loaded or currentRecord is outside the vector labels.
    if (!loaded || currentRecord < 0 || currentRecord >= vectorLabelCount || currentRecord >= kMaxRecordLabels)
        return -1;
    const int index = vectorRecordIndex[currentRecord];
    // The smaller of vectorCount and the array's size bounds the mapped index. With vectorCount 5
    // and four stored records, a label mapping to index 4 gives -1.
    const int count = std::min<int>(gribFields.vectorCount, static_cast<int>(gribFields.vectorRecords.GetCount()));
    return index >= 0 && index < count ? index : -1;
}

const WaveData* WXTervaloDoc::CurrentVectorRecord() const
{
    const int index = CurrentVectorIndex();
    // Points into the array itself, so the pointer must not be kept across ResetForFreshLoad,
    // which empties it.
    return index < 0 ? nullptr : &gribFields.vectorRecords[index];
}

int WXTervaloDoc::CurrentBitmapIndex() const
{
    // The same checks as CurrentVectorIndex, against the bitmap labels, count and array.
    if (!loaded || currentRecord < 0 || currentRecord >= bitmapLabelCount || currentRecord >= kMaxRecordLabels)
        return -1;
    const int index = bitmapRecordIndex[currentRecord];
    const int count = std::min<int>(gribFields.bitmapCount, static_cast<int>(gribFields.bitmapRecords.GetCount()));
    return index >= 0 && index < count ? index : -1;
}

const WaveData* WXTervaloDoc::CurrentBitmapRecord() const
{
    const int index = CurrentBitmapIndex();
    return index < 0 ? nullptr : &gribFields.bitmapRecords[index];
}

bool WXTervaloDoc::HasScalarKind() const
{
    // Only scalar kinds count; wind, current, wave direction and scatterometer do not. It decides
    // whether the colour map and contour commands act.
    return gribFields.hasPressure || gribFields.hasTemperature || gribFields.hasPrecipWaves ||
           gribFields.hasCloud || gribFields.hasOtherScalar;
}

wxComboBox* WXTervaloDoc::FindGribCombo() const
{
    wxView* view = GetFirstView();
    wxWindow* frame = view ? view->GetFrame() : nullptr;
    // The combo is looked up by id in this document's own window. The result is null with no view
    // or frame, or when that id is not a wxComboBox.
    return frame ? wxDynamicCast(frame->FindWindow(ID_GRIB_COMBO), wxComboBox) : nullptr;
}

wxWindow* WXTervaloDoc::MessageParent() const
{
    wxView* view = GetFirstView();
    // Null while the document has no view.
    return view ? view->GetFrame() : nullptr;
}

void WXTervaloDoc::ForgetLabels()
{
    vectorLabelCount = 0;
    bitmapLabelCount = 0;
    // The combo box is left as it is; ResetForFreshLoad clears it separately.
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
    // The fields are about to be replaced: nothing of the earlier file may be
    // drawn under the new file's times, even if this load fails.
    if (gribCombo)
        gribCombo->Clear();
    CWindComponent& f = gribFields;
    f.hasWind = f.hasCurrent = f.hasWaveDirection = false;
    f.hasPressure = f.hasTemperature = f.hasPrecipWaves = f.hasCloud = false;
    f.hasOtherScalar = f.hasScatterometer = false;
    f.acceptScalars = true;
    f.vectorCount = f.bitmapCount = f.extraCount = 0;
    f.vectorRecords.Empty();
    f.bitmapRecords.Empty();
    f.extraRecords.Empty();
    showColourMap = false;
    // With loadCounter at zero, the next load is the one that may stack onto this one (see
    // OpenGrib).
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
        // NewComboItems is given the box's current count, and what it returns is only appended.
        // The box is emptied only by ResetForFreshLoad.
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
    WaveData* firstVector = gribFields.vectorCount > 0 && !gribFields.vectorRecords.IsEmpty()
                                ? &gribFields.vectorRecords[0] : nullptr;
    WaveData* firstBitmap = gribFields.bitmapCount > 0 && !gribFields.bitmapRecords.IsEmpty()
                                ? &gribFields.bitmapRecords[0] : nullptr;
    // Each layer shown gets DateLineFix on its first record's longitudes before the centre is
    // taken. Records are sorted by then, so first means earliest valid time.
    if (showVectors && firstVector)
        DateLineFix(firstVector->lo1, firstVector->lo2);
    if (showColourMap && firstBitmap)
        DateLineFix(firstBitmap->lo1, firstBitmap->lo2);
    // The colour map's area wins when it is shown; otherwise the first vector record decides.
    const WaveData* area = showColourMap ? firstBitmap : firstVector;
    // Scatterometer fields alone switch no layer on: the centre stays.
    if (!area)
        return;
    const ChartCentre centre = GridCentre(area->la1, area->lo1, area->la2, area->lo2);
    ownLat = centre.lat;
    ownLon = centre.lon;
}

void WXTervaloDoc::SelectCurrentRecordInCombo()
{
    // currentRecord can exceed the box's items, for example right after a reset emptied it, so the
    // selection is set only within range.
    if (gribCombo && currentRecord >= 0 && static_cast<unsigned>(currentRecord) < gribCombo->GetCount())
        gribCombo->SetSelection(currentRecord);
}

bool WXTervaloDoc::OpenGrib(const wxString& path)
{
    // Fetched on each open, as the window's combo may not have existed when the document was made.
    gribCombo = FindGribCombo();

    if (wxDocManager* manager = GetDocumentManager()) {
        bool known = false;
        // A path already in the history is not added a second time.
        for (size_t i = 0; i < manager->GetHistoryFilesCount() && !known; ++i)
            known = manager->GetHistoryFile(i) == path;
        if (!known)
            manager->AddFileToHistory(path);
    }

    // Expand and open before anything is replaced, so a file that cannot be
    // read leaves the loaded fields as they are.
    wxString readable = path;
    // A .bz2 file is expanded to wkfile.grb in the work folder, and the rest reads that. An empty
    // work folder or a Decompress result other than 1 ends here with the fields untouched.
    if (NamesBzip2File(path)) {
        const wxString folder = WorkFolder();
        readable = folder.empty() ? wxString() : folder + kWorkFileName;
        bool expanded = false;
        if (!readable.empty()) {
            // Made anew each time: never a leftover of an earlier file.
            ::unlink(readable.fn_str());
            CBZip bzip;
            expanded = bzip.Decompress(path, readable) == 1;
            if (!expanded)
                ::unlink(readable.fn_str());
        }
        if (!expanded) {
            wxMessageBox(kBadDataText, "Bad Data", wxOK | wxICON_STOP, MessageParent());
            return false;
        }
    }
    // Only a result of 1 counts as opened; anything else leaves the loaded fields in place.
    if (gribFields.OpenFile(readable) != 1) {
        wxMessageBox(wxString::Format("Could not open the file %s", path), "Message",
                     wxOK | wxCENTRE, MessageParent());
        return false;
    }

    const int previousLoadCounter = loadCounter;
    const wxString previousFile = gribFile;
    ++loadCounter;
    // Stacking needs the count to be 1 after the increment. After a fresh load the count is reset
    // to 0, so the next load with stackNext set reaches 1 and stacks. A third load reaches 2 and
    // replaces everything, so only one file stacks onto a fresh load.
    const bool stacking = stackNext && loadCounter <= 1;
    if (!stacking)
        ResetForFreshLoad();
    gribFile = path;

    // On a fresh load the reset has already run, so a failure here leaves an empty document rather
    // than the earlier file.
    if (gribFields.UnpackWaveData() != 1) {
        gribFields.CloseFile();
        if (stacking) {
            // Nothing was added: the earlier file is still what is shown.
            gribFile = previousFile;
            loadCounter = previousLoadCounter;
        }
        wxMessageBox(kBadDataText, "Bad Data", wxOK | wxICON_STOP, MessageParent());
        return false;
    }

    // Sorted before the labels are built, so labels and combo items run in valid-time order.
    SortByValidTime(gribFields.vectorRecords);
    SortByValidTime(gribFields.bitmapRecords);
    SortByValidTime(gribFields.extraRecords);

    // Matches anywhere in the whole path, folders included: "/data/THYR/a.grb" sets it.
    thyrFile = path.Lower().Contains("thyr");
    loaded = true;
    // Cleared only on success; after a failed stacked load the next attempt still stacks.
    stackNext = false;
    RebuildLabels();
    gribFields.CloseFile();

    // Each load with scalar fields switches the colour map, contours and key back on.
    if (HasScalarKind()) {
        rebuildMap = true;
        showColourMap = true;
        showContours = true;
        showKey = true;
    }
    SelectCurrentRecordInCombo();
    // Vectors are shown whenever any vector kind was loaded, whatever the user had toggled before.
    hasVectors = showVectors = gribFields.hasWind || gribFields.hasCurrent || gribFields.hasWaveDirection;
    // Runs after the layer flags are set, because the centre depends on showColourMap.
    CentreOnLoadedArea();
    return true;
}

bool WXTervaloDoc::OpenYotreps(const wxString&)
{
    // Position reports: not yet part of the document.
    return false;
}

void WXTervaloDoc::OnPlotNextgribrecord(wxCommandEvent&)
{
    // NextRecord is given both label counts. Only scalar fields need the map resampled.
    currentRecord = NextRecord(currentRecord, vectorLabelCount, bitmapLabelCount);
    if (HasScalarKind())
        rebuildMap = true;
    SelectCurrentRecordInCombo();
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdatePlotNextgribrecord(wxUpdateUIEvent& event)
{
    // The previous command shares this rule: both need a load with at least one label.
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
    if (!parent)
        parent = wxGetApp().GetMainFrame();
    wxFileDialog dialog(parent, "Open a Grib File", "", "",
                        "Grib files (*.grb;*.bz2) |*.bz2;*.grb|All Files (*.*)|*.*||", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK) {
        if (OpenGrib(dialog.GetPath()))
            UpdateAllViews();
    } else {
        // Cancelling marks the document not loaded, which disables the record, layer and combo
        // commands, though the fields stay in memory.
        loaded = false;
        UpdateAllViews();
    }
}

void WXTervaloDoc::OnPos(wxCommandEvent&)
{
    wxMessageBox(FormatOwnPosition(ownLat, ownLon), "Position", wxOK | wxICON_INFORMATION,
                 MessageParent());
}

void WXTervaloDoc::OnPlotVector(wxCommandEvent&)
{
    // Ignored when the loaded file has no vector kind.
    if (!hasVectors)
        return;
    showVectors = !showVectors;
    UpdateAllViews();
}

void WXTervaloDoc::OnPlotBitmap(wxCommandEvent&)
{
    if (!HasScalarKind())
        return;
    // Contours follow the colour map rather than keeping their own state.
    showColourMap = !showColourMap;
    showContours = showColourMap;
    ResampleMapInFirstView(this);
    UpdateAllViews();
}

void WXTervaloDoc::OnPlotContour(wxCommandEvent&)
{
    if (!HasScalarKind())
        return;
    showContours = !showContours;
    ResampleMapInFirstView(this);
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
    RequestGribForDocument(*this);
}

void WXTervaloDoc::OnUpdateStack(wxUpdateUIEvent& event)
{
    event.Check(stackNext);
}

void WXTervaloDoc::OnStack(wxCommandEvent&)
{
    // Only the flag changes; the next OpenGrib reads it.
    stackNext = !stackNext;
}

void WXTervaloDoc::OnCOGSOG(wxCommandEvent&) {}

// The three callers set exactly one mode each. Plot points are zeroed and the views updated only
// when some exist.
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

void WXTervaloDoc::OnPtr(wxCommandEvent&)
{
    ChooseTool(true, false, false);
}

void WXTervaloDoc::OnUpdatePtr(wxUpdateUIEvent& event)
{
    event.Check(ptrMode);
}

void WXTervaloDoc::OnPlot(wxCommandEvent&)
{
    ChooseTool(false, true, false);
}

void WXTervaloDoc::OnUpdatePlot(wxUpdateUIEvent& event)
{
    event.Check(plotMode);
}

void WXTervaloDoc::OnDevid(wxCommandEvent&)
{
    ChooseTool(false, false, true);
}

void WXTervaloDoc::OnUpdateDevid(wxUpdateUIEvent& event)
{
    event.Check(devidMode);
}

void WXTervaloDoc::OnYotreps(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateYotreps(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnYotdis(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateYotdis(wxUpdateUIEvent&) {}

void WXTervaloDoc::OnGribCombo(wxCommandEvent& event)
{
    // The event's selection is used, else the combo's own, and nothing happens when neither gives
    // one.
    const int selection = event.GetSelection() >= 0 ? event.GetSelection()
                          : gribCombo ? gribCombo->GetSelection() : wxNOT_FOUND;
    if (selection < 0)
        return;
    // Clamped to the last label slot. rebuildMap is set even when no scalar field is loaded.
    currentRecord = std::min(selection, kMaxRecordLabels - 1);
    rebuildMap = true;
    UpdateAllViews();
}

void WXTervaloDoc::OnUpdateGrbcombo(wxUpdateUIEvent& event)
{
    event.Enable(loaded);
}

void WXTervaloDoc::OnMRUFile(wxCommandEvent& event)
{
    // The entry is looked up when the command arrives, so a menu built
    // before the history changed still opens the file it shows.
    const wxString path = wxGetApp().HistoryFileForCommand(event.GetId());
    // Opens into this document rather than through the manager, so the file replaces, or stacks
    // onto, what this window shows.
    if (!path.empty())
        OnOpenDocument(path);
}
