#pragma once
// The document of one chart window: the loaded weather fields, the record
// labels, the layer switches, the cursor tools, the own position, speed and
// course, and the vessel's recorded track.
#include <wx/docview.h>
#include <wx/datetime.h>

#include "NoticeSink.h"
#include "Pos.h"
#include "WindComponent.h"
#include "Yotreps.h"

class wxComboBox;

// The hint with which the document asks its views to resample the colour map
// at once (the map and contour commands), through UpdateAllViews; a view
// does only that on this hint.
class ResampleMapHint : public wxObject {};

// Room for the time labels of the records, and for the track and plot points.
constexpr int kMaxRecordLabels = 300;
constexpr int kMaxTrackPoints = 4000;
constexpr int kMaxPlotPoints = 4000;

class WXTervaloDoc : public wxDocument {
public:
    WXTervaloDoc();
    ~WXTervaloDoc() override;

    bool OnNewDocument() override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnOpenDocument(const wxString& path) override;
    bool IsModified() const override;
    void Modify(bool modified) override;

    // The current vector record: its index in gribFields.vectorRecords, or -1
    // (and null) when nothing is loaded or the current label is past the
    // vector labels. The same for the scalar (bitmap) record.
    int CurrentVectorIndex() const;
    const WaveData* CurrentVectorRecord() const;
    int CurrentBitmapIndex() const;
    const WaveData* CurrentBitmapRecord() const;

    // Loads a GRIB file (plain, or bzip2 when the name ends in "BZ2" in any
    // case) into this document, replacing the fields or, with stackNext,
    // adding to them; false when nothing was loaded. A load that takes more
    // than about a second shows its progress with Cancel; a cancelled load,
    // one that runs out of memory and a file that expands past 1 GiB leave
    // the earlier file in place. Does not redraw.
    bool OpenGrib(const wxString& path);
    // True when any scalar kind (pressure, temperature, precipitation and
    // waves, cloud, other) is loaded.
    bool HasScalarKind() const;
    // Reads a fleet position-report file into yotreps and shows the fleet.
    // A missing file shows the reports already held; an empty file changes
    // nothing; a file that cannot be read, or is far too large for a report
    // table, is told in a box and changes nothing. True when the fleet is
    // shown afterwards because of this call.
    bool OpenYotreps(const wxString& path);

    void OnPlotNextgribrecord(wxCommandEvent& event);
    void OnUpdatePlotNextgribrecord(wxUpdateUIEvent& event);
    void OnPlotPreviousgibrecord(wxCommandEvent& event);
    void OnUpdatePlotPreviousgibrecord(wxUpdateUIEvent& event);
    void OnPlotGrib(wxCommandEvent& event);
    void OnPos(wxCommandEvent& event);
    void OnPlotVector(wxCommandEvent& event);
    void OnPlotBitmap(wxCommandEvent& event);
    void OnPlotContour(wxCommandEvent& event);
    void OnUpdatePlotVector(wxUpdateUIEvent& event);
    void OnUpdatePlotContour(wxUpdateUIEvent& event);
    void OnUpdatePlotBitmap(wxUpdateUIEvent& event);
    void OnPlotRequestgribfile(wxCommandEvent& event);
    void OnUpdateStack(wxUpdateUIEvent& event);
    void OnStack(wxCommandEvent& event);
    void OnCOGSOG(wxCommandEvent& event);
    void OnPtr(wxCommandEvent& event);
    void OnUpdatePtr(wxUpdateUIEvent& event);
    void OnPlot(wxCommandEvent& event);
    void OnUpdatePlot(wxUpdateUIEvent& event);
    void OnDevid(wxCommandEvent& event);
    void OnYotreps(wxCommandEvent& event);
    void OnUpdateYotreps(wxUpdateUIEvent& event);
    void OnYotdis(wxCommandEvent& event);
    void OnUpdateYotdis(wxUpdateUIEvent& event);
    void OnUpdateDevid(wxUpdateUIEvent& event);
    void OnMRUFile(wxCommandEvent& event);
    void OnGribCombo(wxCommandEvent& event);
    void OnUpdateGrbcombo(wxUpdateUIEvent& event);

    bool showKey = false;
    wxString smtpHost;
    wxComboBox* gribCombo = nullptr;
    double course = 0;
    double speed = 0;
    CPos plotPoints[kMaxPlotPoints];
    int plotPointCount = 0;
    bool showYotTrack = true;
    bool devidMode = false;
    bool plotMode = false;
    bool ptrMode = true;
    int trackCount = 0;
    double ownLon = 0;
    double ownLat = 0;
    float trackLat[kMaxTrackPoints] = {};
    float trackLon[kMaxTrackPoints] = {};
    bool showYotreps = false;
    CYotreps yotreps; // the fleet's position reports (command 10060)
    bool thyrFile = false;
    bool stackNext = false;
    wxString gribFile;
    int loadCounter = 0;
    int bitmapLabelCount = 0;
    bool hasVectors = false;
    bool showVectors = false;
    bool showColourMap = false;
    bool showContours = false;
    bool rebuildMap = false;
    int vectorRecordIndex[kMaxRecordLabels] = {};
    int bitmapRecordIndex[kMaxRecordLabels] = {};
    wxString vectorLabels[kMaxRecordLabels];
    wxString bitmapLabels[kMaxRecordLabels];
    int vectorLabelCount = 0;
    int currentRecord = 0;
    bool loaded = false;
    wxTimeSpan utcOffset;
    wxString resourceFolder;
    CWindComponent gribFields;

private:
    // What a load has to tell the user, shown on this document's chart
    // window: boxes centred on it, status lines in its first status field.
    class WindowNotices : public NoticeSink {
    public:
        explicit WindowNotices(WXTervaloDoc& doc) : doc(doc) {}
        void Tell(const Notice& notice) override;

    private:
        WXTervaloDoc& doc;
    };

    // The record combo box of this document's chart window, or null.
    wxComboBox* FindGribCombo() const;
    // The chart window of this document: the parent of every box and dialog
    // its work raises.
    wxWindow* MessageParent() const;
    // A message box on this document's chart window, centred on it.
    int ShowBox(const wxString& text, const wxString& caption, long style) const;
    void ResetForFreshLoad();
    void ForgetLabels();
    void RebuildLabels();
    void CentreOnLoadedArea();
    void SelectCurrentRecordInCombo();
    void ChooseTool(bool pointer, bool plotter, bool dividers);

    WindowNotices windowNotices{*this};

    wxDECLARE_DYNAMIC_CLASS(WXTervaloDoc);
    wxDECLARE_EVENT_TABLE();
};
