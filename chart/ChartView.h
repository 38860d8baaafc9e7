#pragma once
// The view of one chart window: owns the window objects of the chart and,
// with the painting layers, everything drawn on it.
#include <wx/docview.h>

class MyCanvas;

class WXTervaloView : public wxView {
public:
    WXTervaloView();
    ~WXTervaloView() override;

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow = true) override;

    // Id 10042 is taken by the document's position command first; this row
    // stays behind it and does nothing.
    void OnSextant(wxCommandEvent& event);
    // The one-second tick 6002, passed on by the main frame.
    void OnTimer(wxUpdateUIEvent& event);

    wxDocChildFrame* chartFrame = nullptr; // the chart window showing this view
    MyCanvas* canvas = nullptr;            // owned by chartFrame
    int tickCount = 0;                     // one-second ticks of the view

private:
    wxDECLARE_DYNAMIC_CLASS(WXTervaloView);
    wxDECLARE_EVENT_TABLE();
};
