#include "Document.h"

#include <algorithm>

#include "App.h"
#include "CommandIds.h"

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

WXTervaloDoc::WXTervaloDoc() = default;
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
    return OpenGrib(path);
}

bool WXTervaloDoc::IsModified() const
{
    return wxDocument::IsModified();
}

void WXTervaloDoc::Modify(bool modified)
{
    wxDocument::Modify(modified);
    UpdateAllViews();
}

int WXTervaloDoc::CurrentVectorIndex() const
{
    if (!loaded || currentRecord < 0 || currentRecord >= vectorLabelCount || currentRecord >= kMaxRecordLabels)
        return -1;
    const int index = vectorRecordIndex[currentRecord];
    const int count = std::min<int>(gribFields.vectorCount, static_cast<int>(gribFields.vectorRecords.GetCount()));
    return index >= 0 && index < count ? index : -1;
}

const WaveData* WXTervaloDoc::CurrentVectorRecord() const
{
    const int index = CurrentVectorIndex();
    return index < 0 ? nullptr : &gribFields.vectorRecords[index];
}

int WXTervaloDoc::CurrentBitmapIndex() const
{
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

bool WXTervaloDoc::OpenGrib(const wxString&)
{
    // GRIB loading: not yet part of the document.
    return false;
}

bool WXTervaloDoc::OpenYotreps(const wxString&)
{
    // Position reports: not yet part of the document.
    return false;
}

// Record stepping, layers, tools, position and requests: bound here, their
// work comes with the document's state.
void WXTervaloDoc::OnPlotNextgribrecord(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdatePlotNextgribrecord(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnPlotPreviousgibrecord(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdatePlotPreviousgibrecord(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnPlotGrib(wxCommandEvent&) {}
void WXTervaloDoc::OnPos(wxCommandEvent&) {}
void WXTervaloDoc::OnPlotVector(wxCommandEvent&) {}
void WXTervaloDoc::OnPlotBitmap(wxCommandEvent&) {}
void WXTervaloDoc::OnPlotContour(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdatePlotVector(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnUpdatePlotContour(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnUpdatePlotBitmap(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnPlotRequestgribfile(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateStack(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnStack(wxCommandEvent&) {}
void WXTervaloDoc::OnCOGSOG(wxCommandEvent&) {}
void WXTervaloDoc::OnPtr(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdatePtr(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnPlot(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdatePlot(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnDevid(wxCommandEvent&) {}
void WXTervaloDoc::OnYotreps(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateYotreps(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnYotdis(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateYotdis(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnUpdateDevid(wxUpdateUIEvent&) {}
void WXTervaloDoc::OnGribCombo(wxCommandEvent&) {}
void WXTervaloDoc::OnUpdateGrbcombo(wxUpdateUIEvent&) {}

void WXTervaloDoc::OnMRUFile(wxCommandEvent& event)
{
    // The entry is looked up when the command arrives, so a menu built
    // before the history changed still opens the file it shows.
    const wxString path = wxGetApp().HistoryFileForCommand(event.GetId());
    if (!path.empty())
        OnOpenDocument(path);
}
