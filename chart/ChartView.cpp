#include "ChartView.h"

#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartTexts.h"
#include "CommandIds.h"
#include "Document.h"
#include "Contours.h"
#include "RasterMap.h"
#include "VesselTrack.h"
#include "WindBarbs.h"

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
    EVT_DROP_FILES(WXTervaloView::Drop)
    EVT_MENU(ID_ANIMATE, WXTervaloView::OnAnimate)
    EVT_UPDATE_UI(ID_ANIMATE, WXTervaloView::OnUpdateAnimate)
wxEND_EVENT_TABLE()

int WXTervaloView::dropDelayMs = 3000;

namespace {

constexpr int kBoatPoints = 4000;
constexpr int kChartFontPixels = 12;
constexpr int kSoundingFontPixels = 10;

// The chart fonts: the layout was made for texts this many pixels high.
wxFont ChartFontOfPixels(int pixels)
{
    return wxFont(wxSize(0, pixels), wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// Adds the time from its making to its end to a figure, in milliseconds.
class Stopwatch {
public:
    explicit Stopwatch(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~Stopwatch()
    {
        total_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

// A white bitmap of the raster's size, in its drawing form.
wxBitmap WhiteRaster()
{
    wxBitmap bitmap(chart::kRasterWidth, chart::kRasterHeight, 24);
    {
        wxMemoryDC white(bitmap);
        white.SetBackground(*wxWHITE_BRUSH);
        white.Clear();
    }
    return bitmap;
}

wxPoint ToWx(chart::ChartPoint p) { return wxPoint(p.x, p.y); }

// A text of a list control, or "" when the control or the item is missing.
wxString ComboItem(const wxComboBox* combo, int index)
{
    if (!combo || index < 0 || static_cast<unsigned>(index) >= combo->GetCount())
        return wxString();
    return combo->GetString(static_cast<unsigned>(index));
}

std::vector<std::string> Labels(const wxString* labels, int count)
{
    std::vector<std::string> out;
    count = std::clamp(count, 0, kMaxRecordLabels);
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back(labels[i].utf8_string());
    return out;
}

} // namespace

WXTervaloView::WXTervaloView()
{
    wxBusyCursor busy;
    chartFont = ChartFontOfPixels(kChartFontPixels);
    soundingFont = ChartFontOfPixels(kSoundingFontPixels);
    labelFont = ChartFontOfPixels(kChartFontPixels);

    darkGreenPen = new wxPen(wxColour(0, 50, 0), 1, wxPENSTYLE_SOLID);
    bluePen = new wxPen(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
    redPen = new wxPen(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID);
    magentaPen = new wxPen(wxColour(255, 0, 255), 1, wxPENSTYLE_SOLID);
    brownPen = new wxPen(wxColour(174, 87, 0), 1, wxPENSTYLE_SOLID);
    greenPen = new wxPen(wxColour(0, 128, 0), 1, wxPENSTYLE_SOLID);

    boatPoints.assign(kBoatPoints, wxPoint(0, 0));
    palette = std::make_unique<chart::Palette>();
    chart::DrawPalette(*palette); // the key can be shown before the first map
    valueGrid.assign(static_cast<size_t>(chart::kRasterWidth) * chart::kRasterHeight, chart::kMissingValue);
    raster = WhiteRaster();

    AppShell* app = TheAppShell();
    wxConfigBase* config = app ? app->config : nullptr;
    if (config) {
        // Only the exact upper-case word switches these on.
        if (config->Read("AIS Active", "FALSE") == "TRUE") {
            aisActive = true;
            // Opening a feed may wait for its server with events running;
            // the windows take no commands meanwhile, so nothing closes the
            // document this view is being made for.
            wxWindowDisabler noCommandsMeanwhile;
            aisReceiver.Open();  // reports a source it cannot open itself
            scale = 0.5f;
        }
        uploadActive = config->Read("FTPACTIVE", "FALSE") == "TRUE";
        if (config->Read("FTPID", "NONE") == "NONE") {
            const wxDateTime now = wxDateTime::Now();
            const std::string id = chart::FtpIdText(now.GetYear(), static_cast<int>(now.GetJulianDayNumber()),
                                                    now.GetHour(), now.GetMinute());
            config->Write("FTPID", wxString::FromUTF8(id));
        }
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
}

WXTervaloDoc* WXTervaloView::Doc() const
{
    return wxDynamicCast(GetDocument(), WXTervaloDoc);
}

chart::ChartGeom WXTervaloView::Geom() const
{
    chart::ChartGeom g;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    g.scale = scale;
    return g;
}

wxPoint WXTervaloView::PosToXY(float lat, float lon)
{
    return ToWx(Geom().PosToXY(lat, lon));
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

void WXTervaloView::OnTimer(wxUpdateUIEvent&)
{
    // Animation, AIS and the GPS copy run here on each tick.
}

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

void WXTervaloView::OnUpdateTrack(wxUpdateUIEvent& event)
{
    event.Check(showTrack);
}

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
    if (!layerOn || !(scale > 0.99f))
        return;
    // A raster sampled around another centre would be drawn misplaced.
    const bool moved = rasterBuilt && (rasterCentreLat != centreLat || rasterCentreLon != centreLon);
    if (!doc->rebuildMap && !moved)
        return;
    DrawPressMap(); // keeps the bookkeeping of what the raster holds
}

const wxBitmap& WXTervaloView::ScaledRaster(const chart::RasterBlit& blit)
{
    // At scale 5 the raster is drawn as it is.
    if (blit.srcX == 0 && blit.srcY == 0 && blit.srcW == chart::kRasterWidth && blit.srcH == chart::kRasterHeight &&
        blit.dstW == blit.srcW && blit.dstH == blit.srcH)
        return raster;
    if (scaledValid && scaledGeneration == rasterGeneration && scaledScale == scale)
        return scaledRaster;
    Stopwatch watch(paintTimes.conversion);
    scaledRaster = wxBitmap(std::max(1, blit.dstW), std::max(1, blit.dstH), 24);
    {
        wxMemoryDC to(scaledRaster);
        wxMemoryDC from;
        from.SelectObjectAsSource(raster);
        // Nearest-neighbour, so that raster pixels stay whole squares.
        if (wxGraphicsContext* gc = to.GetGraphicsContext())
            gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
        to.StretchBlit(0, 0, scaledRaster.GetWidth(), scaledRaster.GetHeight(), &from, blit.srcX, blit.srcY, blit.srcW,
                       blit.srcH);
    }
    scaledGeneration = rasterGeneration;
    scaledScale = scale;
    scaledValid = true;
    return scaledRaster;
}

void WXTervaloView::DrawRaster(wxDC* dc)
{
    if (WXTervaloDoc* doc = Doc(); doc && doc->showContours && !contoursDrawn) {
        // The contour lines are drawn into the stored raster itself, once per
        // rebuild.
        Stopwatch watch(paintTimes.contouring);
        wxMemoryDC memory(raster);
        DrawContours(&memory);
        contoursDrawn = true;
        ++rasterGeneration;
    }
    const chart::RasterBlit blit = chart::RasterBlitLayout(scale);
    if (!MayShow(blit.dstX, blit.dstY, blit.dstX + blit.dstW, blit.dstY + blit.dstH))
        return;
    const wxBitmap& scaled = ScaledRaster(blit);
    Stopwatch watch(paintTimes.blit);
    dc->DrawBitmap(scaled, blit.dstX, blit.dstY, false);
}

bool WXTervaloView::MayShow(int x1, int y1, int x2, int y2) const
{
    if (!clipping)
        return true;
    // Grown by one pixel for the pen's width.
    const int left = std::min(x1, x2) - 1, right = std::max(x1, x2) + 1;
    const int top = std::min(y1, y2) - 1, bottom = std::max(y1, y2) + 1;
    return right >= paintClip.GetLeft() && left <= paintClip.GetRight() && bottom >= paintClip.GetTop() &&
           top <= paintClip.GetBottom();
}

void WXTervaloView::DrawTextIfShown(wxDC* dc, const wxString& text, int x, int y)
{
    // A text runs right and down from its anchor; no glyph of the chart
    // fonts is wider than twice or taller than three times their pixel height
    // (asking the font for its size would measure a text each time).
    const int h = kChartFontPixels;
    if (MayShow(x, y, x + 2 * h * static_cast<int>(text.length()), y + 3 * h))
        dc->DrawText(text, x, y);
}

void WXTervaloView::DrawLineIfShown(wxDC* dc, wxPoint a, wxPoint b)
{
    if (!MayShow(a.x, a.y, b.x, b.y))
        return;
    if (clipping) {
        // The graticule's lines run thousands of pixels past the window and
        // the stroke costs by its length. A horizontal or vertical line cut
        // a few pixels outside the clip covers the same pixels inside it.
        const int margin = 2;
        if (a.x == b.x) {
            const int top = paintClip.GetTop() - margin, bottom = paintClip.GetBottom() + margin;
            a.y = std::clamp(a.y, top, bottom);
            b.y = std::clamp(b.y, top, bottom);
        } else if (a.y == b.y) {
            const int left = paintClip.GetLeft() - margin, right = paintClip.GetRight() + margin;
            a.x = std::clamp(a.x, left, right);
            b.x = std::clamp(b.x, left, right);
        }
    }
    dc->DrawLine(a, b);
}

// ---------------------------------------------------------------- slots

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
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    wxBusyCursor busy;
    chart::DrawPalette(*palette);
    doc->rebuildMap = false;

    {
        Stopwatch watch(paintTimes.sampling);
        const int index = doc->CurrentBitmapIndex();
        bool sampled = false;
        if (index >= 0) {
            // The samples are written straight into the pixels of a new
            // bitmap: the old one holds its drawing form, which would first be
            // turned back into pixels only to be overwritten.
            wxBitmap bitmap(chart::kRasterWidth, chart::kRasterHeight, 24);
            {
                wxNativePixelData pixels(bitmap);
                static_assert(wxNativePixelFormat::SizePixel == 3 && wxNativePixelFormat::RED == 0 &&
                                  wxNativePixelFormat::GREEN == 1 && wxNativePixelFormat::BLUE == 2,
                              "the raster is written as red, green and blue bytes");
                if (pixels) {
                    // The field is asked once per raster row and once per
                    // column: the same values as the collection's Pressure at
                    // every pixel.
                    const WaveData& record = doc->gribFields.bitmapRecords[index];
                    chart::RebuildRasterOfField(centreLat, centreLon, *palette, MapParamsOf(doc), doc->showColourMap,
                                                record, valueGrid.data(), &wxNativePixelData::Iterator(pixels).Red(),
                                                &heightMap, pixels.GetRowStride());
                    sampled = true;
                }
            }
            if (sampled)
                raster = bitmap;
        }
        if (!sampled) {
            // No scalar record for this label: nothing to sample or show.
            std::fill(valueGrid.begin(), valueGrid.end(), chart::kMissingValue);
            raster = WhiteRaster();
        }
    }
    {
        // Selecting the bitmap into a DC gives it its drawing form (where the
        // toolkit keeps one apart from the pixels), once per rebuild: the
        // contours are drawn into that form and every blit copies it.
        Stopwatch watch(paintTimes.conversion);
        wxMemoryDC drawable(raster);
    }

    // What the raster now holds.
    rasterBuilt = true;
    rasterCentreLat = centreLat;
    rasterCentreLon = centreLon;
    ++rasterGeneration;
    contoursDrawn = false;
}

namespace {

// Draws CONREC's segments and labels on the raster's memory DC.
class DcContourSink : public chart::ContourSink {
public:
    explicit DcContourSink(wxDC* dc) : dc_(dc) {}
    void Segment(int x1, int y1, int x2, int y2) override { dc_->DrawLine(x1, y1, x2, y2); }
    void Label(int x, int y, const std::string& text) override { dc_->DrawText(wxString::FromUTF8(text), x, y); }

private:
    wxDC* dc_;
};

} // namespace

void WXTervaloView::DrawContours(wxMemoryDC* dc)
{
    WXTervaloDoc* doc = Doc();
    if (!doc || !dc)
        return;
    const chart::MapParams params = MapParamsOf(doc);
    auto grid = std::make_unique<chart::ContourGrid>();
    chart::SampleContourGrid(valueGrid.data(), *grid);
    const std::vector<double> levels =
        chart::ContourLevels(params.flags, heightMap, params.valueMin, params.valueMax, *grid);
    DcContourSink sink(dc);
    chart::Contour(grid->d, 2, 158, 2, 118, grid->x, grid->y, static_cast<int>(levels.size()), levels.data(),
                   chart::ContourLabelRuleFor(params.flags, heightMap), sink);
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
    if (!doc || !dc)
        return;
    dc->SetPen(*wxBLACK_PEN);
    dc->SetBrush(*wxWHITE_BRUSH);
    dc->DrawRectangle(0, 0, 140, 400);
    dc->SetFont(labelFont);
    for (int y = 0; y < chart::kKeyStripLines; ++y) {
        const chart::Rgb c = chart::KeyStripColour(*palette, y);
        dc->SetPen(wxPen(wxColour(c.r, c.g, c.b), 1, wxPENSTYLE_SOLID));
        dc->DrawLine(0, y, 50, y);
    }
    const WaveData* record = doc->CurrentBitmapRecord();
    const chart::MapParams params = MapParamsOf(doc);
    dc->SetTextForeground(*wxBLACK);
    for (const chart::KeyLabel& label : chart::KeyLabels(params.flags, heightMap, params.valueMin, params.valueMax,
                                                         record ? record->parameter : 0))
        dc->DrawText(wxString::FromUTF8(label.text), label.x, label.y);
}
void WXTervaloView::DrawCoastlines(wxDC*) {}
void WXTervaloView::DrawSoundings(wxDC*) {}
void WXTervaloView::DrawDepthProfile(wxDC*) {}
void WXTervaloView::DrawWindBarbs(wxDC* dc, int u, int vPartner)
{
    WXTervaloDoc* doc = Doc();
    if (!doc || !dc)
        return;
    Stopwatch watch(paintTimes.barbs);
    CWindComponent& fields = doc->gribFields;
    const int count = static_cast<int>(fields.vectorRecords.GetCount());
    if (u < 0 || u >= count || vPartner < 0 || vPartner >= count)
        return;
    const WaveData& ur = fields.vectorRecords[u];
    const WaveData& vr = fields.vectorRecords[vPartner];
    const bool waveDirection = IsWaveDirection(ur.parameter);

    const chart::ChartGeom geom = Geom();
    const wxPen* pens[] = {greenPen, bluePen, magentaPen, redPen}; // in the order of chart::BarbPen
    // No barb reaches further from its node than this (shaft, pennant and
    // the dot), so nodes further above or below the clip are not laid out.
    const int reach = scale <= 5 ? 210 : 105;
    const bool rain = fields.extraCount > 0;
    chart::BarbWalk(ur, scale, [&](const chart::BarbNode& node) {
        if (!ur.HasCell(node.row, node.col) || !vr.HasCell(node.row, node.col))
            return;
        if (clipping) {
            const chart::ChartPoint p = geom.PosToXY(static_cast<float>(node.lat), static_cast<float>(node.lon));
            if (p.y < paintClip.GetTop() - reach || p.y > paintClip.GetBottom() + reach)
                return;
        }
        const chart::NodeWind wind =
            chart::WindOfComponents(ur.data[node.row][node.col], vr.data[node.row][node.col], waveDirection);
        chart::BarbInput in;
        in.speed = wind.speed;
        in.direction = wind.direction;
        in.hasCurrent = fields.hasCurrent;
        in.hasWaveDirection = fields.hasWaveDirection;
        in.raining = rain && fields.ScattsIsRaining(u, node.row, node.col);
        const chart::BarbShape shape = chart::BarbGlyph(geom, node.lat, node.lon, in);
        if (!shape.drawn)
            return;
        dc->SetPen(*pens[static_cast<int>(shape.pen)]);
        for (const chart::ChartLine& line : shape.lines)
            DrawLineIfShown(dc, ToWx(line.a), ToWx(line.b));
        for (const chart::ChartPoint& pixel : shape.dot)
            if (MayShow(pixel.x, pixel.y, pixel.x, pixel.y))
                dc->DrawPoint(pixel.x, pixel.y);
    });
}
void WXTervaloView::DrawFleet(wxDC*) {}
void WXTervaloView::DrawAisTargets(wxDC*) {}

// ---------------------------------------------------------------- painting

void WXTervaloView::DrawCross(wxDC* dc, wxPoint p, const wxPen& pen)
{
    dc->SetPen(pen);
    DrawLineIfShown(dc, wxPoint(p.x - 30, p.y), wxPoint(p.x + 30, p.y));
    DrawLineIfShown(dc, wxPoint(p.x, p.y - 30), wxPoint(p.x, p.y + 30));
}

void WXTervaloView::DrawSmallCross(wxDC* dc, wxPoint p, const wxPen& pen)
{
    dc->SetPen(pen);
    DrawLineIfShown(dc, wxPoint(p.x - 10, p.y), wxPoint(p.x + 10, p.y));
    DrawLineIfShown(dc, wxPoint(p.x, p.y - 10), wxPoint(p.x, p.y + 10));
}

void WXTervaloView::DrawHeader(wxDC* dc, WXTervaloDoc* doc, int x0, int y0, int meridianSpacing)
{
    // Graticule, every 5 degrees, with the meridians' longitudes at the top.
    const chart::Graticule grid =
        chart::GraticuleLayout(scale, meridianSpacing, static_cast<int>(doc->ownLon), y0);
    if (grid.visible) {
        for (int y : grid.parallelY)
            DrawLineIfShown(dc, wxPoint(-2400, y), wxPoint(2400, y));
        for (int x : grid.meridianX)
            DrawLineIfShown(dc, wxPoint(x, -400), wxPoint(x, 2400));
        for (const chart::ChartText& t : grid.meridianLabels)
            DrawTextIfShown(dc, wxString::FromUTF8(t.text), t.x, t.y);
    }

    // The current record's label, as the record box lists it.
    wxComboBox* combo = doc->gribCombo;
    if (!combo && chartFrame)
        combo = wxDynamicCast(chartFrame->FindWindow(ID_GRIB_COMBO), wxComboBox);
    DrawTextIfShown(dc, ComboItem(combo, doc->currentRecord), -320, y0 + 15);

    if (doc->plotPointCount > 0) {
        dc->SetPen(*darkGreenPen);
        const int count = std::min(doc->plotPointCount, kMaxPlotPoints);
        for (int i = 0; i + 1 < count; i += 2) {
            const CPos& a = doc->plotPoints[i];
            const CPos& b = doc->plotPoints[i + 1];
            DrawLineIfShown(dc, PosToXY(a.lat, a.lon), PosToXY(b.lat, b.lon));
        }
    }

    DrawTextIfShown(dc, wxString::FromUTF8(chart::PositionText(doc->ownLat, doc->ownLon)), -180, y0 + 15);
    for (const chart::ChartText& t : chart::LatitudeLabels(doc->ownLat, scale, x0))
        DrawTextIfShown(dc, wxString::FromUTF8(t.text), t.x, t.y);
}

WXTervaloView::BaseKey WXTervaloView::MakeBaseKey(WXTervaloDoc* doc, wxSize size, const VesselPlan& plan) const
{
    BaseKey key;
    key.plan = plan;
    key.loadCounter = doc->loadCounter;
    key.showTrack = showTrack;
    if (showTrack) {
        const int count = std::clamp(doc->trackCount, 0, kMaxTrackPoints);
        key.track.assign(doc->trackLat, doc->trackLat + count);
        key.track.insert(key.track.end(), doc->trackLon, doc->trackLon + count);
    }
    key.size = size;
    key.scale = scale;
    key.centreLat = centreLat;
    key.centreLon = centreLon;
    key.ownLat = doc->ownLat;
    key.ownLon = doc->ownLon;
    key.rasterShown = (doc->showColourMap || doc->showContours) && scale > 0.99f;
    key.rasterGeneration = key.rasterShown ? rasterGeneration : 0;
    key.contours = doc->showContours;
    key.soundings = showSoundings;
    key.depthMap = depthMap;
    wxComboBox* combo = doc->gribCombo;
    if (!combo && chartFrame)
        combo = wxDynamicCast(chartFrame->FindWindow(ID_GRIB_COMBO), wxComboBox);
    key.recordLabel = ComboItem(combo, doc->currentRecord);
    const int plotCount = std::clamp(doc->plotPointCount, 0, kMaxPlotPoints);
    key.plotted.reserve(plotCount * 2);
    for (int i = 0; i < plotCount; ++i) {
        key.plotted.push_back(doc->plotPoints[i].lat);
        key.plotted.push_back(doc->plotPoints[i].lon);
    }
    return key;
}

void WXTervaloView::DrawBaseLayers(wxDC* dc, WXTervaloDoc* doc, int x0, int y0, int meridianSpacing, bool sheet)
{
    // Sheet.
    if (sheet)
        dc->DrawRectangle(-2000, -2000, 4000, 4000);
    dc->SetPen(wxPen(wxColour(0, 255, 0), 1, wxPENSTYLE_SOLID));

    // Colour map or depth map, with its contours.
    if ((doc->showColourMap || doc->showContours) && scale > 0.99f)
        DrawRaster(dc);

    // Graticule, record label, plotted lines, position.
    DrawHeader(dc, doc, x0, y0, meridianSpacing);

    // Own vessel.
    const wxPoint own = PosToXY(static_cast<float>(doc->ownLat), static_cast<float>(doc->ownLon));
    dc->SetPen(*bluePen);
    if (MayShow(own.x - 15, own.y - 15, own.x + 15, own.y + 15))
        dc->DrawEllipse(own.x - 15, own.y - 15, 30, 30);
    DrawCross(dc, own, *bluePen);

    DrawCoastlines(dc);
    DrawSoundings(dc);
}

WXTervaloView::VesselPlan WXTervaloView::PlanVesselLayers(WXTervaloDoc* doc)
{
    VesselPlan plan;
    // The dead-reckoned own position at the time of the current record.
    if (doc->loaded && (doc->showVectors || doc->showColourMap || doc->showContours)) {
        const WaveData* record = doc->showVectors ? doc->CurrentVectorRecord() : doc->CurrentBitmapRecord();
        if (record && record->validTime.IsValid()) {
            // validTime is the field's instant, so no zone offset applies.
            const long long span = (record->validTime - wxDateTime::Now()).GetSeconds().GetValue();
            plan.deadReckoned = chart::DeadReckonedPosition(doc->ownLat, doc->ownLon, doc->course, doc->speed, span,
                                                            &plan.drLat, &plan.drLon);
        }
    }
    // The barbs' record and its v component. A record without its v
    // component loses only its barbs: the track, the fleet, the AIS targets
    // and the key are still drawn.
    if (doc->loaded && doc->showVectors) {
        const int u = doc->CurrentVectorIndex();
        if (u >= 0) {
            const int v = doc->gribFields.FindVSub(u);
            if (v >= 0) {
                plan.barbU = u;
                plan.barbV = v;
            }
        }
    }
    return plan;
}

void WXTervaloView::DrawVesselLayers(wxDC* dc, WXTervaloDoc* doc, const VesselPlan& plan)
{
    // The dead-reckoned own position.
    if (plan.deadReckoned) {
        const wxPoint from = PosToXY(static_cast<float>(doc->ownLat), static_cast<float>(doc->ownLon));
        const wxPoint to = PosToXY(static_cast<float>(plan.drLat), static_cast<float>(plan.drLon));
        dc->SetPen(*darkGreenPen);
        DrawLineIfShown(dc, from, to);
        DrawSmallCross(dc, to, *darkGreenPen);
    }
    // The wind barbs.
    if (plan.barbU >= 0)
        DrawWindBarbs(dc, plan.barbU, plan.barbV);
    // The recorded track.
    if (showTrack) {
        dc->SetPen(*magentaPen);
        const int count = std::clamp(doc->trackCount, 0, kMaxTrackPoints);
        const std::vector<double> lat(doc->trackLat, doc->trackLat + count);
        const std::vector<double> lon(doc->trackLon, doc->trackLon + count);
        for (const chart::ChartLine& line : chart::TrackLines(Geom(), lat.data(), lon.data(), count))
            DrawLineIfShown(dc, ToWx(line.a), ToWx(line.b));
    }
}

void WXTervaloView::OnDraw(wxDC* dc)
{
    WXTervaloDoc* doc = Doc();
    if (!dc || !doc)
        return;
    paintTimes = PaintTimes();
    Stopwatch paintWatch(paintTimes.total);

    // Title; the first drag after a paint is not taken.
    if (chartFrame) {
        const wxString title = wxString::FromUTF8(chart::WindowTitle(doc->gribFile.utf8_string()));
        if (chartFrame->GetTitle() != title)
            chartFrame->SetTitle(title);
    }
    skipDrag = true;

    // The record box is filled by the document when it loads; the label is
    // read from it below only when the item exists.

    // Centre.
    const chart::ChartGeom centre = chart::ChartCentre(doc->ownLat, doc->ownLon, scale);
    centreLat = centre.centreLat;
    centreLon = centre.centreLon;
    const int meridianSpacing = chart::MeridianSpacing(doc->ownLat);

    // Raster.
    RebuildRasterIfNeeded(doc);

    dc->SetFont(chartFont);

    const VesselPlan plan = PlanVesselLayers(doc);
    const bool profile = left3d || right3d;
    wxSize size = dc->GetSize();
    int x0 = -(size.x / 2);
    int y0 = -(size.y / 2);
    clipping = false;
    if (profile) {
        // The depth profile replaces the flat chart, in window coordinates.
        DrawDepthProfile(dc);
        DrawVesselLayers(dc, doc, plan);
    } else {
        // Origin in the middle; a printed page is fitted to 1280 x 1024.
        if (printing) {
            const int longest = std::max(size.x, size.y);
            if (longest > 0) {
                dc->SetUserScale(longest / 1280.0, longest / 1024.0);
                x0 = -(dc->DeviceToLogicalXRel(size.x) / 2);
                y0 = -(dc->DeviceToLogicalYRel(size.y) / 2);
            }
        }
        dc->SetDeviceOrigin(size.x / 2, size.y / 2);

        // Drawing calls wholly outside the clip are skipped; the clip box is
        // read after the origin moved, so it is in chart coordinates.
        wxRect box;
        dc->GetClippingBox(box);
        if (box.width > 0 && box.height > 0) {
            paintClip = box;
            clipping = true;
        }

        // The chart up to the track comes from one bitmap while none
        // of its inputs changed.
        const BaseKey key = MakeBaseKey(doc, size, plan);
        const bool sheet = !(animate && !doc->showVectors);
        dc->SetBackground(*wxWHITE_BRUSH);
        if (printing || !sheet || size.x <= 0 || size.y <= 0) {
            baseValid = false;
            DrawBaseLayers(dc, doc, x0, y0, meridianSpacing, sheet);
            DrawVesselLayers(dc, doc, plan);
        } else {
            if (!baseValid || !(key == baseKey)) {
                // Drawn whole (the paint's clip may be a part of the window).
                baseBitmap = wxBitmap(size.x, size.y, 24);
                wxMemoryDC base(baseBitmap);
                base.SetFont(chartFont);
                base.SetDeviceOrigin(size.x / 2, size.y / 2);
                // The bitmap is the whole window: what lies outside it is skipped.
                const bool wasClipping = clipping;
                const wxRect wasClip = paintClip;
                clipping = true;
                paintClip = wxRect(x0, y0, size.x, size.y);
                DrawBaseLayers(&base, doc, x0, y0, meridianSpacing, sheet);
                DrawVesselLayers(&base, doc, plan);
                clipping = wasClipping;
                paintClip = wasClip;
                base.SelectObject(wxNullBitmap);
                baseKey = key;
                // Contours drawn into the raster just now count as this raster.
                if (baseKey.rasterShown)
                    baseKey.rasterGeneration = rasterGeneration;
                baseValid = true;
            }
            {
                Stopwatch copying(paintTimes.blit);
                dc->DrawBitmap(baseBitmap, x0, y0, false);
            }
            // The pen as the last of those layers leaves it.
            dc->SetPen(showTrack ? *magentaPen : plan.deadReckoned ? *darkGreenPen : *bluePen);
        }
    }

    titleText = wxString::FromUTF8(chart::RecordTitle(doc->loaded, Labels(doc->vectorLabels, doc->vectorLabelCount),
                                                      Labels(doc->bitmapLabels, doc->bitmapLabelCount),
                                                      doc->currentRecord));

    cogText = wxString::FromUTF8(chart::CogText(doc->course));
    sogText = wxString::FromUTF8(chart::SogText(doc->speed));

    // The fleet and the AIS targets.
    if (doc->showYotreps)
        DrawFleet(dc);
    if (aisActive)
        DrawAisTargets(dc);

    // The key, in window coordinates.
    clipping = false;
    dc->SetDeviceOrigin(0, 0);
    DrawKey();
}
