#pragma once
// The document of one chart window: the loaded weather fields, the record
// labels, the layer switches, the cursor tools and the own position. The
// command handlers below are bound now; their work is filled in with the
// document's state and the GRIB loading.
#include <wx/docview.h>

class WXTervaloDoc : public wxDocument {
public:
    WXTervaloDoc();
    ~WXTervaloDoc() override;

    bool OnNewDocument() override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnOpenDocument(const wxString& path) override;
    bool IsModified() const override;
    void Modify(bool modified) override;

    // Loads a GRIB file into this document; false when nothing was loaded.
    bool OpenGrib(const wxString& path);
    // Reads a position-report file into this document.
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

private:
    wxDECLARE_DYNAMIC_CLASS(WXTervaloDoc);
    wxDECLARE_EVENT_TABLE();
};
