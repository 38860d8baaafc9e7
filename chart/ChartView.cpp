#include "ChartView.h"

#include "App.h"
#include "ChartCanvas.h"
#include "CommandIds.h"
#include "Document.h"
#include "MainFrame.h"

wxIMPLEMENT_DYNAMIC_CLASS(WXTervaloView, wxView);

wxBEGIN_EVENT_TABLE(WXTervaloView, wxView)
    EVT_MENU(ID_POSITION, WXTervaloView::OnSextant)
    EVT_UPDATE_UI(ID_VIEW_TICK, WXTervaloView::OnTimer)
wxEND_EVENT_TABLE()

WXTervaloView::WXTervaloView() = default;

WXTervaloView::~WXTervaloView()
{
    if (canvas)
        canvas->view = nullptr;
}

void WXTervaloView::OnDraw(wxDC*)
{
    // The chart layers are painted here.
}

void WXTervaloView::OnUpdate(wxView*, wxObject*)
{
    WXTervaloApp& app = wxGetApp();
    if (!app.pendingFile.empty()) {
        const wxString file = app.pendingFile;
        app.pendingFile.clear();
        auto* doc = wxDynamicCast(GetDocument(), WXTervaloDoc);
        if (doc) {
            if (file.Contains(".trk") || file.Contains(".TRK"))
                doc->OpenYotreps(file);
            else
                doc->OpenGrib(file);
        }
    }
    if (canvas)
        canvas->Refresh(true);
}

bool WXTervaloView::OnCreate(wxDocument* doc, long)
{
    WXTervaloApp& app = wxGetApp();
    chartFrame = app.CreateChildFrame(doc, this, true);
    chartFrame->SetTitle("DrawingView");
    canvas = app.GetMainFrame()->CreateCanvas(this, chartFrame);
    chartFrame->Show(true);
    Activate(true);
    app.viewCount++;
    return true;
}

bool WXTervaloView::OnClose(bool deleteWindow)
{
    if (!GetDocument()->Close())
        return false;
    if (canvas)
        canvas->view = nullptr;
    canvas = nullptr;

    WXTervaloApp& app = wxGetApp();
    if (chartFrame)
        chartFrame->SetTitle(app.GetAppDisplayName());
    SetFrame(nullptr);
    Activate(false);

    app.viewCount--;
    if (app.viewCount < 1)
        app.StopProgram(); // writes history and configuration, ends with status 0

    // The framework destroys a frame that closes itself; delete only when
    // asked, so the window is never destroyed twice.
    if (deleteWindow && chartFrame)
        chartFrame->Destroy();
    chartFrame = nullptr;
    return true;
}

void WXTervaloView::OnSextant(wxCommandEvent&) {}

void WXTervaloView::OnTimer(wxUpdateUIEvent&)
{
    // Animation, AIS and the GPS copy run here on each tick.
}
