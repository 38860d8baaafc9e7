#include "ChartView.h"

#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

#include "AisPainter.h"
#include "AisUpload.h"
#include "AppShell.h"
#include "BarbPainter.h"
#include "ChartCanvas.h"
#include "ChartTexts.h"
#include "CommandIds.h"
#include "CoastlinePainter.h"
#include "ContourPainter.h"
#include "DepthPainter.h"
#include "Document.h"
#include "HeaderPainter.h"
#include "PlottedLinesPainter.h"
#include "RasterMap.h"
#include "SheetPainter.h"
#include "VesselPainter.h"

wxIMPLEMENT_DYNAMIC_CLASS(WXTervaloView, wxView);

wxBEGIN_EVENT_TABLE(WXTervaloView, wxView)
    EVT_MENU(ID_POSITION, WXTervaloView::OnSextant)
    EVT_MENU(ID_ZOOM_1X, WXTervaloView::OnScaleZoom1x)
    EVT_UPDATE_UI(ID_ZOOM_1X, WXTervaloView::OnUpdateScaleZoom1x)
    EVT_MENU(ID_ZOOM_2X, WXTervaloView::OnScaleZoom2x)
    EVT_UPDATE_UI(ID_ZOOM_2X, WXTervaloView::OnUpdateScaleZoom2x)
    EVT_MENU(ID_ZOOM_3X, WXTervaloView::OnScaleZoom3x)
    EVT_UPDATE_UI(ID_ZOOM_3X, WXTervaloView::OnUpdateScaleZoom3x)
    EVT_MENU(ID_ZOOM_4X, WXTervaloView::OnScaleZoom4x)
    EVT_UPDATE_UI(ID_ZOOM_4X, WXTervaloView::OnUpdateScaleZoom4x)
    EVT_MENU(ID_ZOOM_5X, WXTervaloView::OnScaleZoom5x)
    EVT_UPDATE_UI(ID_ZOOM_5X, WXTervaloView::OnUpdateScaleZoom5x)
    EVT_MENU(ID_ZOOM_6X, WXTervaloView::OnScaleZoom6x)
    EVT_UPDATE_UI(ID_ZOOM_6X, WXTervaloView::OnUpdateScaleZoom6x)
    EVT_MENU(ID_ZOOM_7X, WXTervaloView::OnScaleZoom7x)
    EVT_UPDATE_UI(ID_ZOOM_7X, WXTervaloView::OnUpdateScaleZoom7x)
    EVT_MENU(ID_ZOOM_IN, WXTervaloView::OnZoomIn)
    EVT_MENU(ID_ZOOM_OUT, WXTervaloView::OnZoomOut)
    EVT_MENU(ID_SHOW_KEY, WXTervaloView::OnKey)
    EVT_UPDATE_UI(ID_SHOW_KEY, WXTervaloView::OnUpdateKey)
    EVT_MENU(ID_SHOW_TRACK, WXTervaloView::OnTrack)
    EVT_UPDATE_UI(ID_SHOW_TRACK, WXTervaloView::OnUpdateTrack)
    EVT_UPDATE_UI(ID_VIEW_TICK, WXTervaloView::OnTimer)
    EVT_MENU(ID_AIS_ENABLE, WXTervaloView::OnAISEnable)
    EVT_UPDATE_UI(ID_AIS_ENABLE, WXTervaloView::OnUpdateAIS)
    EVT_MENU(ID_AIS_STATUS, WXTervaloView::OnAISStatus)
    EVT_UPDATE_UI(ID_AIS_STATUS, WXTervaloView::OnUpdateAISStatus)
    EVT_MENU(ID_READ_AIS, WXTervaloView::OnReadAIS)
    EVT_MENU(ID_CLEAR_AIS, WXTervaloView::OnClearAIS)
    EVT_MENU(ID_AIS_FTP, WXTervaloView::OnAISFTP)
    EVT_UPDATE_UI(ID_AIS_FTP, WXTervaloView::OnUpdateAISFTP)
    EVT_DROP_FILES(WXTervaloView::Drop)
    EVT_MENU(ID_ANIMATE, WXTervaloView::OnAnimate)
    EVT_UPDATE_UI(ID_ANIMATE, WXTervaloView::OnUpdateAnimate)
    EVT_MENU(ID_RENDER, WXTervaloView::Render)
    EVT_UPDATE_UI(ID_RENDER, WXTervaloView::OnUpdateRender)
    EVT_MENU(ID_SOUNDINGS, WXTervaloView::OnViewSoundings)
    EVT_UPDATE_UI(ID_SOUNDINGS, WXTervaloView::OnUpdateViewSoundings)
    EVT_MENU(ID_LEFT_3D, WXTervaloView::OnView3dplot)
    EVT_UPDATE_UI(ID_LEFT_3D, WXTervaloView::OnUpdateView3dplot)
    EVT_MENU(ID_RIGHT_3D, WXTervaloView::OnViewRight3dplot)
    EVT_UPDATE_UI(ID_RIGHT_3D, WXTervaloView::OnUpdateViewRight3dplot)
    EVT_MENU(ID_PRINT, WXTervaloView::OnPrint)
    EVT_MENU(ID_PREVIEW, WXTervaloView::OnPrintPreview)
    EVT_MENU(ID_PRINT_SETUP, WXTervaloView::OnPrintSetup)
    EVT_MENU(ID_YOT_TRACK, WXTervaloView::OnYotTrack)
    EVT_UPDATE_UI(ID_YOT_TRACK, WXTervaloView::OnUpdateYotTrack)
    EVT_MENU(ID_SHOW_CROSS, WXTervaloView::OnShowCross)
    EVT_UPDATE_UI(ID_SHOW_CROSS, WXTervaloView::OnUpdateShowCross)
    EVT_MENU(ID_SHOW_VESSEL_TRACKS, WXTervaloView::OnShowTrack)
    EVT_UPDATE_UI(ID_SHOW_VESSEL_TRACKS, WXTervaloView::OnUpdateShowTrack)
wxEND_EVENT_TABLE()

int WXTervaloView::dropDelayMs = 3000;
long WXTervaloView::replayProgressAfterMs = 1000;

namespace {

constexpr int kBoatPoints = 4000;
constexpr int kSoundingFontPixels = 10;

// The chart fonts: the layout was made for texts this many pixels high.
wxFont ChartFontOfPixels(int pixels)
{
    return wxFont(wxSize(0, pixels), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

} // namespace

WXTervaloView::WXTervaloView()
{
    wxBusyCursor busy;
    chartFont = ChartFontOfPixels(chart::kChartFontPixels);
    soundingFont = ChartFontOfPixels(kSoundingFontPixels);
    labelFont = ChartFontOfPixels(chart::kChartFontPixels);

    darkGreenPen = new wxPen(wxColour(0, 50, 0), 1, wxPENSTYLE_SOLID);
    bluePen = new wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    redPen = new wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID);
    magentaPen = new wxPen(wxColour(255, 0, 255), 1, wxPENSTYLE_SOLID);
    brownPen = new wxPen(wxColour(174, 87, 0), 1, wxPENSTYLE_SOLID);
    greenPen = new wxPen(wxColour(0, 128, 0), 1, wxPENSTYLE_SOLID);

    boatPoints.assign(kBoatPoints, wxPoint(0, 0));
    palette = std::make_unique<chart::Palette>();
    chart::DrawPalette(*palette); // the key can be shown before the first map
    valueGrid.assign(static_cast<size_t>(chart::kRasterWidth) * chart::kRasterHeight,
                     chart::kMissingValue);
    raster = chart::WhiteRaster();

    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    if (config) {
        // Only the exact upper-case word switches these on.
        if (config->Read("AIS Active", "FALSE") == "TRUE") {
            aisActive = true;
            // AIS stays on whatever the outcome, so nothing waits for a TCP
            // server here: the window opens at once and the view's tick
            // connects the feed, telling in the status bar while it is down.
            aisReceiver.Open(false); // reports a source it cannot open itself
            scale = 0.5f;
        }
        uploadActive = config->Read("FTPACTIVE", "FALSE") == "TRUE";
        // The id names the upload's table on the server: made once, and made
        // anew when the stored one is no safe file name.
        KeepUploadId(*config, wxDateTime::Now());
    }
}

WXTervaloView::~WXTervaloView()
{
    delete darkGreenPen;
    delete bluePen;
    delete redPen;
    delete magentaPen;
    delete brownPen;
    delete greenPen;
    if (canvas)
        canvas->view = nullptr;
    if (aisListWindow)
        aisListWindow->Destroy();
}

WXTervaloDoc* WXTervaloView::Doc() const { return wxDynamicCast(GetDocument(), WXTervaloDoc); }

chart::ChartGeom WXTervaloView::Geom() const
{
    chart::ChartGeom g;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    g.scale = scale;
    return g;
}

void WXTervaloView::CentreOnOwnPosition(const WXTervaloDoc& doc)
{
    const chart::ChartGeom centre = chart::ChartCentre(doc.ownLat, doc.ownLon, scale);
    centreLat = centre.centreLat;
    centreLon = centre.centreLon;
}

wxPoint WXTervaloView::PosToXY(float lat, float lon)
{
    return chart::ToWx(Geom().PosToXY(lat, lon));
}

void WXTervaloView::PixToPos(wxPoint p, float* lat, float* lon)
{
    Geom().PixToPos({p.x, p.y}, lat, lon);
}

// ---------------------------------------------------------------- lifecycle

bool WXTervaloView::OnCreate(wxDocument* doc, long)
{
    AppShell* app = TheAppShell();
    wxCHECK_MSG(app, false, "a chart view needs the program's application");
    chartFrame = app->CreateChildFrame(doc, this, true);
    chartFrame->SetTitle("DrawingView");
    canvas = app->CreateCanvas(this, chartFrame);
    canvas->DragAcceptFiles(true);
    chartFrame->Show(true);
    // The list floats over its own chart window only, below every dialog.
    if (!aisListWindow)
        aisListWindow = new CAISReport(
            chartFrame, wxID_ANY, CAISReport::kTitle, wxPoint(40, 40), wxSize(20, 40),
            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxFRAME_FLOAT_ON_PARENT);
    Activate(true);
    app->viewCount++;
    return true;
}

bool WXTervaloView::OnClose(bool deleteWindow)
{
    if (!GetDocument()->Close())
        return false;
    if (canvas)
        canvas->view = nullptr;
    canvas = nullptr;

    if (chartFrame)
        chartFrame->SetTitle(wxTheApp->GetAppDisplayName());
    SetFrame(nullptr);
    Activate(false);

    if (AppShell* app = TheAppShell()) {
        app->viewCount--;
        if (app->viewCount < 1)
            app->StopProgram(); // writes history and configuration, ends with status 0
    }

    // The framework destroys a frame that closes itself; delete only when
    // asked, so the window is never destroyed twice.
    if (deleteWindow && chartFrame)
        chartFrame->Destroy();
    chartFrame = nullptr;
    return true;
}

void WXTervaloView::OnUpdate(wxView*, wxObject* hint)
{
    // The document's map and contour commands ask for the resampling alone;
    // the update that follows them redraws.
    if (dynamic_cast<ResampleMapHint*>(hint)) {
        DrawPressMap();
        return;
    }
    AppShell* app = TheAppShell();
    if (app && !app->pendingFile.empty()) {
        const wxString file = app->pendingFile;
        app->pendingFile.clear();
        if (WXTervaloDoc* doc = Doc()) {
            if (file.Contains(".trk") || file.Contains(".TRK"))
                doc->OpenYotreps(file);
            else
                doc->OpenGrib(file);
        }
    }
    // The window may have closed while its view is still updated.
    if (canvas)
        canvas->Refresh(true);
    DrawKey();
}

void WXTervaloView::Drop(wxDropFilesEvent& event)
{
    wxMilliSleep(dropDelayMs);
    if (event.GetNumberOfFiles() < 1 || !event.GetFiles())
        return;
    const wxString file = event.GetFiles()[0];
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    if (file.Contains(".trk") || file.Contains(".TRK")) {
        doc->OpenYotreps(file);
    } else if (!doc->OpenGrib(file)) {
        return;
    }
    OnUpdate(this, nullptr);
}

void WXTervaloView::OnSextant(wxCommandEvent&) {}

// ---------------------------------------------------------------- zoom

void WXTervaloView::SetZoomLevel(int commandId)
{
    scale = chart::ZoomLevelScale(commandId);
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::CheckZoomLevel(wxUpdateUIEvent& event, int commandId)
{
    event.Check(chart::ZoomLevelChecked(scale, commandId));
}

void WXTervaloView::OnScaleZoom1x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_1X); }
void WXTervaloView::OnScaleZoom2x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_2X); }
void WXTervaloView::OnScaleZoom3x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_3X); }
void WXTervaloView::OnScaleZoom4x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_4X); }
void WXTervaloView::OnScaleZoom5x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_5X); }
void WXTervaloView::OnScaleZoom6x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_6X); }
void WXTervaloView::OnScaleZoom7x(wxCommandEvent&) { SetZoomLevel(ID_ZOOM_7X); }
void WXTervaloView::OnUpdateScaleZoom1x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_1X); }
void WXTervaloView::OnUpdateScaleZoom2x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_2X); }
void WXTervaloView::OnUpdateScaleZoom3x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_3X); }
void WXTervaloView::OnUpdateScaleZoom4x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_4X); }
void WXTervaloView::OnUpdateScaleZoom5x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_5X); }
void WXTervaloView::OnUpdateScaleZoom6x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_6X); }
void WXTervaloView::OnUpdateScaleZoom7x(wxUpdateUIEvent& e) { CheckZoomLevel(e, ID_ZOOM_7X); }

void WXTervaloView::OnZoomIn(wxCommandEvent&)
{
    if (chart::ZoomIn(scale) && GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnZoomOut(wxCommandEvent&)
{
    if (chart::ZoomOut(scale) && GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnKey(wxCommandEvent&)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    doc->showKey = !doc->showKey;
    // Shown at once; hiding it takes the repaint the update asks for.
    DrawKey();
    doc->UpdateAllViews();
}

void WXTervaloView::OnUpdateKey(wxUpdateUIEvent& event)
{
    WXTervaloDoc* doc = Doc();
    event.Check(doc && doc->showKey);
}

void WXTervaloView::OnTrack(wxCommandEvent&)
{
    showTrack = !showTrack;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateTrack(wxUpdateUIEvent& event) { event.Check(showTrack); }

void WXTervaloView::OnAnimate(wxCommandEvent&)
{
    // The one-second tick steps and redraws while this is on.
    animate = !animate;
}

void WXTervaloView::OnUpdateAnimate(wxUpdateUIEvent& event)
{
    WXTervaloDoc* doc = Doc();
    event.Check(animate);
    event.Enable(doc && doc->loaded && (doc->bitmapLabelCount >= 1 || doc->vectorLabelCount >= 1));
}

// ---------------------------------------------------------------- raster

void WXTervaloView::RebuildRasterIfNeeded(WXTervaloDoc* doc)
{
    const bool layerOn = doc->showColourMap || doc->showContours;
    // A paint while a depth map renders shows the raster as it stands.
    if (!layerOn || !(scale > 0.99f) || renderingDepth)
        return;
    // A raster sampled around another centre would be drawn misplaced.
    const bool moved =
        rasterBuilt && (rasterCentreLat != centreLat || rasterCentreLon != centreLon);
    if (!doc->rebuildMap && !moved)
        return;
    if (depthMap && !doc->rebuildMap) {
        // The depth map follows the centre; a map command's resampling
        // below takes its place.
        RenderDepthMap();
        return;
    }
    depthMap = false;
    DrawPressMap(); // keeps the bookkeeping of what the raster holds
}

const wxBitmap& WXTervaloView::ScaledRaster(const chart::RasterBlit& blit)
{
    return colourMap.Scaled(*this, blit);
}

void WXTervaloView::ShowPaintTexts()
{
    if (!chartFrame)
        return;
    wxStatusBar* status = chartFrame->GetStatusBar();
    if (status && status->GetFieldsCount() >= 4) {
        status->SetStatusText(titleText, 1);
        status->SetStatusText(sogText, 2);
        status->SetStatusText(cogText, 3);
    }
}

chart::MapParams WXTervaloView::MapParamsOf(WXTervaloDoc* doc)
{
    const CWindComponent& f = doc->gribFields;
    chart::MapParams params;
    // The map, its key and its contours follow the kind of the record shown:
    // a file of pressure and temperature colours each by its own rule.
    if (const WaveData* record = doc->CurrentBitmapRecord()) {
        params.flags = ScalarFlagsOf(record->parameter);
    } else {
        params.flags.hasPressure = f.hasPressure;
        params.flags.hasTemperature = f.hasTemperature;
        params.flags.hasCloud = f.hasCloud;
        params.flags.hasOtherScalar = f.hasOtherScalar;
        params.flags.hasPrecipWaves = f.hasPrecipWaves;
    }
    params.thyrFile = doc->thyrFile;
    params.valueMin = f.valueMin;
    params.valueMax = f.valueMax;
    return params;
}

void WXTervaloView::DrawPressMap()
{
    if (WXTervaloDoc* doc = Doc())
        chart::ColourMapPainter::Rebuild(*this, *doc);
}

void WXTervaloView::DrawContours(wxMemoryDC* dc)
{
    WXTervaloDoc* doc = Doc();
    if (doc && dc)
        chart::ContourPainter::Paint(*dc, *this, *doc);
}

void WXTervaloView::DrawKey()
{
    // The window may have closed under a tick or an update.
    if (!canvas)
        return;
    WXTervaloDoc* doc = Doc();
    if (!doc || !doc->showKey)
        return;
    wxClientDC dc(canvas);
    DrawKeyOn(&dc);
}

void WXTervaloView::DrawKeyOn(wxDC* dc)
{
    WXTervaloDoc* doc = Doc();
    if (doc && dc)
        chart::ColourMapPainter::PaintKey(*dc, *this, *doc);
}

void WXTervaloView::DrawWindBarbs(wxDC* dc, int u, int vPartner)
{
    WXTervaloDoc* doc = Doc();
    if (!doc || !dc)
        return;
    chart::BarbPainter::Inputs barbs = chart::BarbPainter::Read(*this, *doc);
    barbs.u = u;
    barbs.v = vPartner;
    chart::ChartArea area;
    area.geom = Geom();
    chart::BarbPainter::Paint(chart::LayerDc(*dc), *this, *doc, area, barbs);
}

// ---------------------------------------------------------------- painting

void WXTervaloView::DrawCross(wxDC* dc, wxPoint p, const wxPen& pen)
{
    chart::LayerDc(*dc).Cross(p, pen, 30);
}

void WXTervaloView::DrawSmallCross(wxDC* dc, wxPoint p, const wxPen& pen)
{
    chart::LayerDc(*dc).Cross(p, pen, 10);
}

chart::ChartArea WXTervaloView::WindowArea(wxDC* dc) const
{
    chart::ChartArea area;
    area.size = dc->GetSize();
    area.geom = Geom();
    return area;
}

chart::LayerDc WXTervaloView::ClippedLayerDc(wxDC& dc)
{
    // Read after the origin moved, so the clip box is in chart coordinates.
    wxRect clip;
    dc.GetClippingBox(clip);
    return clip.width > 0 && clip.height > 0 ? chart::LayerDc(dc, clip) : chart::LayerDc(dc);
}

chart::ChartArea WXTervaloView::CentreOrigin(wxDC* dc) const
{
    chart::ChartArea area;
    area.size = dc->GetSize();
    area.left = -(area.size.x / 2);
    area.top = -(area.size.y / 2);
    area.geom = Geom();
    if (printing) {
        // The chart keeps its shape on paper: one scale on both axes, with
        // 1280 chart pixels across a landscape page and 1024 down a
        // portrait one.
        const int longest = std::max(area.size.x, area.size.y);
        if (longest > 0) {
            const double fit = longest / (area.size.x >= area.size.y ? 1280.0 : 1024.0);
            dc->SetUserScale(fit, fit);
            area.left = -(dc->DeviceToLogicalXRel(area.size.x) / 2);
            area.top = -(dc->DeviceToLogicalYRel(area.size.y) / 2);
        }
    }
    dc->SetDeviceOrigin(area.size.x / 2, area.size.y / 2);
    return area;
}

void WXTervaloView::PaintChartLayers(const chart::LayerDc& out, WXTervaloDoc& doc,
                                     const chart::ChartSnapshot& chart, bool profile)
{
    PaintLayersBelowAis(out, doc, chart, profile);
    chart::AisPainter::Paint(out, *this, chart.ais);
}

void WXTervaloView::PaintLayersBelowAis(const chart::LayerDc& out, WXTervaloDoc& doc,
                                        const chart::ChartSnapshot& chart, bool profile)
{
    using namespace chart;
    if (profile) {
        DepthProfilePainter::Paint(out, *this, doc, chart.area);
    } else {
        SheetPainter::PaintSheet(out, chart.sheet);
        colourMap.Paint(out, *this, chart.area, chart.colourMap); // with its contours
        SheetPainter::PaintGraticule(out, chart.area, chart.sheet);
        HeaderPainter::PaintRecordLabel(out, chart.area, chart.header);
        PlottedLinesPainter::Paint(out, *this, chart.plottedLines);
        HeaderPainter::PaintPosition(out, chart.area, chart.header);
        VesselPainter::PaintOwnVessel(out, *this, chart.vessel);
        CoastlinePainter::Paint(out, *this, chart.area, chart.coastlines);
        SoundingsPainter::Paint(out, *this, chart.area, chart.soundings);
    }
    VesselPainter::PaintDeadReckoned(out, *this, chart.vessel);
    BarbPainter::Paint(out, *this, doc, chart.area, chart.barbs);
    VesselPainter::PaintTrack(out, *this, chart.area, chart.vessel);
    fleet.Paint(out, *this, chart.fleet);
}

void WXTervaloView::PrepareKeptDc(wxMemoryDC& dc, const chart::ChartArea& area) const
{
    dc.SetFont(chartFont);
    dc.SetDeviceOrigin(area.size.x / 2, area.size.y / 2);
}

void WXTervaloView::PaintKeptChart(const chart::LayerDc& out, WXTervaloDoc& doc,
                                   const chart::ChartSnapshot& chart)
{
    const chart::ChartArea& area = chart.area;
    // Drawn whole (the paint's clip may be a part of the window); what lies
    // outside the window is skipped.
    const wxRect window(area.left, area.top, area.size.x, area.size.y);
    if (!keptValid || !chart.SameBelowAis(keptSnapshot)) {
        chart::Stopwatch drawing(paintTimes.chart);
        keptChart = wxBitmap(area.size.x, area.size.y, 24);
        wxMemoryDC kept(keptChart);
        PrepareKeptDc(kept, area);
        PaintLayersBelowAis(chart::LayerDc(kept, window), doc, chart, false);
        kept.SelectObject(wxNullBitmap);
        keptSnapshot = chart;
        keptValid = true;
        keptWithAisValid = false;
        paintTimes.chartDrawn = true;
    }
    // The targets come and go with every decoded burst: they are drawn over
    // a copy of the kept chart, which gives the pixels of drawing every
    // layer in one pass, and the chart below them is not drawn again. Their
    // labels, the same texts from burst to burst, are copied from sprites.
    const wxBitmap* shown = &keptChart;
    if (chart.ais.shown && !chart.ais.targets.empty()) {
        if (!keptWithAisValid || !(chart.ais == keptAis)) {
            chart::Stopwatch drawing(paintTimes.ais);
            if (!keptWithAis.IsOk() || keptWithAis.GetSize() != keptChart.GetSize())
                keptWithAis = wxBitmap(area.size.x, area.size.y, 24);
            wxMemoryDC over(keptWithAis);
            over.DrawBitmap(keptChart, 0, 0, false);
            PrepareKeptDc(over, area);
            chart::AisPainter::Paint(chart::LayerDc(over, window, &labelSprites), *this, chart.ais);
            over.SelectObject(wxNullBitmap);
            keptAis = chart.ais;
            keptWithAisValid = true;
            paintTimes.aisDrawn = true;
        }
        shown = &keptWithAis;
    }
    {
        chart::Stopwatch copying(paintTimes.blit);
        out.Dc().DrawBitmap(*shown, area.left, area.top, false);
    }
    out.Dc().SetPen(chart::VesselPainter::LastPen(*this, chart.vessel));
}

void WXTervaloView::OnDraw(wxDC* dc)
{
    WXTervaloDoc* doc = Doc();
    if (!dc || !doc)
        return;
    paintTimes = PaintTimes();
    ++paintCount;
    chart::Stopwatch paintWatch(paintTimes.total);

    chart::HeaderPainter::WriteWindowTitle(*this, *doc);
    skipDrag = true;     // the first drag after a paint is not taken
    measureText.clear(); // the paint covers the measuring box

    CentreOnOwnPosition(*doc);

    // The raster is sampled when the document asks for it, and the contours
    // are drawn into it once after that.
    const bool profile = left3d || right3d;
    RebuildRasterIfNeeded(doc);
    if (!profile && chart::ColourMapPainter::Shown(*this, *doc))
        chart::ContourPainter::DrawIntoRaster(*this, *doc);

    dc->SetFont(chartFont);
    const chart::ChartArea area = profile ? WindowArea(dc) : CentreOrigin(dc);
    const chart::LayerDc out = profile ? chart::LayerDc(*dc) : ClippedLayerDc(*dc);
    const chart::ChartSnapshot chart = chart::ChartSnapshot::Take(*this, *doc, area);
    // The flat chart up to the AIS targets comes from kept bitmaps while its
    // snapshot stays the same; a printed page, a chart without its sheet and
    // an empty window are drawn directly.
    if (profile || printing || !chart.sheet.sheet || area.size.x <= 0 || area.size.y <= 0)
        PaintChartLayers(out, *doc, chart, profile);
    else
        PaintKeptChart(out, *doc, chart);
    chart::HeaderPainter::WriteStatusTexts(*this, *doc);

    // The key, in window coordinates.
    dc->SetDeviceOrigin(0, 0);
    DrawKey();
}
