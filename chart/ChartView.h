#pragma once
// The view of one chart window: owns the window objects of the chart, the
// chart geometry (scale and centre), the pens, fonts, palette and colour
// raster of the painting, and paints the chart in its layers.
//
// Each layer is a painter of its own (SheetPainter, ColourMapPainter, ...);
// OnDraw calls them in the layer order. The computing (geometry, texts,
// track, dead reckoning, raster layout) lives in chart_core; the painters
// ask it for numbers and draw them.
#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AIS.h"
#include "AisReportDialog.h"
#include "ChartArea.h"
#include "ChartGeometry.h"
#include "ChartSnapshot.h"
#include "ColourMap.h"
#include "ColourMapPainter.h"
#include "CursorReadout.h"
#include "FleetPainter.h"
#include "LayerDc.h"
#include "PaintTimes.h"
#include "TextSprites.h"

class MyCanvas;
class WXTervaloDoc;
class wxMemoryDC;

class WXTervaloView : public wxView {
public:
    WXTervaloView();
    ~WXTervaloView() override;

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint = nullptr) override;
    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow = true) override;

    // Chart pixel offset of a position from the centre; every layer goes
    // through this one.
    virtual wxPoint PosToXY(float lat, float lon);
    // Position of a chart pixel offset.
    void PixToPos(wxPoint p, float* lat, float* lon);
    // The geometry of the current centre and scale.
    chart::ChartGeom Geom() const;
    // Puts the centre where the scale shows the document's own position.
    void CentreOnOwnPosition(const WXTervaloDoc& doc);

    // Fixed zoom levels 10070 (1x, widest) to 10076 (7x, closest).
    void OnScaleZoom1x(wxCommandEvent& event);
    void OnScaleZoom2x(wxCommandEvent& event);
    void OnScaleZoom3x(wxCommandEvent& event);
    void OnScaleZoom4x(wxCommandEvent& event);
    void OnScaleZoom5x(wxCommandEvent& event);
    void OnScaleZoom6x(wxCommandEvent& event);
    void OnScaleZoom7x(wxCommandEvent& event);
    void OnUpdateScaleZoom1x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom2x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom3x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom4x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom5x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom6x(wxUpdateUIEvent& event);
    void OnUpdateScaleZoom7x(wxUpdateUIEvent& event);
    void OnZoomIn(wxCommandEvent& event);
    void OnZoomOut(wxCommandEvent& event);
    // Command 10037 "Show key": shows or hides the map key.
    void OnKey(wxCommandEvent& event);
    void OnUpdateKey(wxUpdateUIEvent& event);
    void OnTrack(wxCommandEvent& event);
    void OnUpdateTrack(wxUpdateUIEvent& event);
    void OnAnimate(wxCommandEvent& event);
    void OnUpdateAnimate(wxUpdateUIEvent& event);
    // Files dropped on the chart window: the first one is opened here.
    void Drop(wxDropFilesEvent& event);
    // Id 10042 is taken by the document's position command first; this row
    // stays behind it and does nothing.
    void OnSextant(wxCommandEvent& event);
    // The one-second tick 6002, passed on by the main frame on every tick:
    // steps the animation while it runs; with AIS on, reads the AIS source
    // and draws the dead-reckoned runs; and every 15th tick decodes, refills
    // the list window, counts towards the hourly upload and copies the GPS
    // fix into the document. It never waits.
    void OnTimer(wxUpdateUIEvent& event);

    // ---- AIS and the own vessel's dead reckoning (ViewAis.cpp, ViewTick.cpp) ----
    // The own vessel's run for n ticks of 4 minutes, drawn on the canvas;
    // sets predictedLat/predictedLon.
    void AdvancePosition(int n);
    // The AIS targets' runs for n ticks and the close-approach marks, on the
    // canvas (after AdvancePosition of the same tick).
    void AdvanceAIS(int n);
    // The same two on a DC whose origin is the chart centre.
    void AdvancePositionOn(wxDC& dc, int n);
    void AdvanceAISOn(wxDC& dc, int n, const wxDateTime& now);
    // A cross of +-30 pixels at point on the canvas.
    void DrawCross(wxPoint point, const wxPen& pen);
    // Decodes the complete lines received so far, then redraws all views.
    void OnAIS(wxCommandEvent& event);
    // Replays the file "ais.txt" of the working folder into the table.
    void OnReadAIS(wxCommandEvent& event);
    void OnClearAIS(wxCommandEvent& event);
    // Switches AIS off, or on through the source dialog.
    void OnAISEnable(wxCommandEvent& event);
    void OnUpdateAIS(wxUpdateUIEvent& event);
    // Shows or hides the AIS list window.
    void OnAISStatus(wxCommandEvent& event);
    void OnUpdateAISStatus(wxUpdateUIEvent& event);
    // Shows the target table's rows in the list window, in place of those
    // before (its columns and their widths stay).
    void FillAISDlg();
    // Whether the list window is shown (its close box hides it too).
    bool AisListShown() const;

    // ---- The hourly upload (ViewAisUpload.cpp) ----
    // Builds the three upload texts and stores them on the server of the
    // settings; failures are told in the status bar (kept in uploadNotice)
    // and go to the upload log. The waits let events run. Asked for while
    // another exchange runs or waits (ExchangeQueue), it waits its turn.
    void AISFTPUp();
    // The line of status field 0: the cursor readout, after the last
    // upload's failure while the next upload has not told its own result.
    wxString StatusLine() const;
    // Switches the upload off, or asks for consent and switches it on.
    void OnAISFTP(wxCommandEvent& event);
    void OnUpdateAISFTP(wxUpdateUIEvent& event);

    // ---- The mouse tools (ViewMouse.cpp), called by the canvas with the
    // event's logical position p in canvas pixels; flags are not used. ----
    // The cursor readout (readoutText, fieldText) and, while dragging with the
    // divider or the plotter, the measuring box.
    void OnMouseMove(unsigned int flags, wxPoint p, wxMouseEvent& event);
    // Boat details of the fleet reports under p, else pointer-tool
    // recentring; p becomes the drag anchor.
    void OnLButtonDown(unsigned int flags, wxPoint p);
    // The end of a divider or plotter drag: the line from the anchor to p,
    // stored in the document while it has room.
    void OnLButtonUp(unsigned int flags, wxPoint p, wxMouseEvent& event);
    // Recentres the chart (the document's own position) on the position
    // double-clicked: the one under the pair's first press, read before that
    // press recentred anything (a lone double click: the one under p).
    void OnLButtonDblClk(unsigned int flags, wxPoint p);

    // ---- The elevation grids (ViewDepth.cpp) ----
    // Command 10032: the depth/elevation map of the whole raster, or, while
    // it is shown, the map switched off.
    void Render(wxCommandEvent& event);
    void OnUpdateRender(wxUpdateUIEvent& event);
    // Commands 10033 (soundings), 10034 (left 3D plot), 10035 (right 3D plot).
    void OnViewSoundings(wxCommandEvent& event);
    void OnUpdateViewSoundings(wxUpdateUIEvent& event);
    void OnView3dplot(wxCommandEvent& event);
    void OnUpdateView3dplot(wxUpdateUIEvent& event);
    void OnViewRight3dplot(wxCommandEvent& event);
    void OnUpdateViewRight3dplot(wxUpdateUIEvent& event);
    // Paints the depth map at scale 5 around the current centre into the
    // raster, telling progress (1..70) when given; false without a grid.
    bool RenderDepthMap(const std::function<void(int step)>& progress = {});

    // ---- Printing (ViewPrint.cpp) ----
    // Commands 5010 (print), 5013 (print preview), 5011 (print setup).
    void OnPrint(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnPrintSetup(wxCommandEvent& event);
    // The chart's printout (a MyPrintout of the canvas); null without one.
    wxPrintout* OnCreatePrintout() override;

    // Pause before a dropped file is opened; tests shorten it.
    static int dropDelayMs;
    // A replay of "ais.txt" that runs this long shows its progress with
    // Cancel; tests shorten it.
    static long replayProgressAfterMs;

    // Crosses of +-30 and +-10 pixels at p in pen.
    void DrawCross(wxDC* dc, wxPoint p, const wxPen& pen);
    void DrawSmallCross(wxDC* dc, wxPoint p, const wxPen& pen);

    // ---- Other vessels: the YOTREPS fleet and the AIS targets ----
    // The ship triangle in pen with its apex at p, the chart point of (lat,
    // lon) in degrees, pointing along course (tenths of a degree).
    void DrawShip(wxDC* dc, wxPoint p, const wxPen& pen, float course, float lat, float lon);
    void DrawShip(const chart::LayerDc& out, wxPoint p, const wxPen& pen, float course, float lat,
                  float lon);
    // The colour of the i-th vessel drawn: a table of 17, then black.
    wxColour SetColour(int i);
    // Every boat point "not drawn" (99999, 99999).
    void ZeroYotHot();
    // 10062: the document's track history; 10063: position history; 10064:
    // vessel tracks. Each toggles and redraws; the updates check the items.
    void OnYotTrack(wxCommandEvent& event);
    void OnUpdateYotTrack(wxUpdateUIEvent& event);
    void OnShowCross(wxCommandEvent& event);
    void OnUpdateShowCross(wxUpdateUIEvent& event);
    void OnShowTrack(wxCommandEvent& event);
    void OnUpdateShowTrack(wxUpdateUIEvent& event);

    // ---- The colour map, its contours and key, and the barbs (their
    // painters draw them; these are the view's own entry points). ----
    // Samples the current scalar record into valueGrid and raster (at scale 5
    // around the current centre), and notes what the raster now holds (its
    // centre, a new generation, contours still to draw). Called by
    // RebuildRasterIfNeeded and by the document's map and contour commands.
    void DrawPressMap();
    // Contour lines of valueGrid, drawn on a DC in raster pixels; a paint
    // draws them into the raster once per rebuild (contoursDrawn says whether
    // that has happened).
    void DrawContours(wxMemoryDC* dc);
    // The map key, in window coordinates on the canvas (checks the canvas).
    void DrawKey();
    // The map key on a given DC (window coordinates); DrawKey's drawing.
    void DrawKeyOn(wxDC* dc);
    // Barbs of vector record u whose v component is record vPartner (both
    // valid indices of the document's vector list), on the whole DC.
    void DrawWindBarbs(wxDC* dc, int u, int vPartner);

    // ---- Raster bookkeeping ----
    // Rebuilds the raster when the document asks for it, or when it shows a
    // map sampled around another centre than the current one.
    void RebuildRasterIfNeeded(WXTervaloDoc* doc);
    // The raster scaled for the current scale, made once per (raster
    // generation, scale); the raster itself at scale 5.
    const wxBitmap& ScaledRaster(const chart::RasterBlit& blit);

    wxDocChildFrame* chartFrame = nullptr; // the chart window showing this view
    MyCanvas* canvas = nullptr;            // owned by chartFrame; null once closed
    CAIS aisReceiver;                      // the AIS receiver of this window
    bool showVesselTracks = true;          // command 10064
    bool showPositionHistory = false;      // command 10063
    wxPen* darkGreenPen = nullptr;         // (0, 50, 0)
    wxPen* bluePen = nullptr;              // (0, 0, 255)
    wxPen* redPen = nullptr;               // (255, 0, 0)
    wxPen* magentaPen = nullptr;           // (255, 0, 255)
    wxPen* brownPen = nullptr;             // (174, 87, 0)
    wxPen* greenPen = nullptr;             // (0, 128, 0)
    int uploadTickCount = 0;
    wxString uploadNotice;           // what went wrong in the last upload
    std::vector<wxPoint> boatPoints; // 4000, chart point of each report
    std::unique_ptr<chart::Palette> palette;
    chart::RampState ramp;
    bool showAisList = false; // the list window is shown (follows it)
    // Made by OnCreate, destroyed with the view; its parent, the chart window,
    // may destroy it first at the end of the run.
    wxWeakRef<CAISReport> aisListWindow;
    float scale = 5.0f;     // degrees of latitude per 120 pixels
    float centreLon = 0.0f; // set by every paint
    float centreLat = 0.0f;
    wxPoint dragAnchor{0, 0};
    wxFont chartFont; // 12 px, modern
    std::vector<double>
        valueGrid; // 1600 x 1200, pixel (x, y) at x*1200 + y; kMissingValue outside the field
    bool animate = false;
    bool skipDrag = true;
    int boatSearchStart = 0;
    float predictedLon = 0.0f;
    float predictedLat = 0.0f;
    bool uploadActive = false; // "FTPACTIVE"
    bool aisActive = false;    // "AIS Active"
    int tickCount = 0;         // ticks of the present 15-tick cycle
    bool depthMap = false;
    bool printing = false;
    bool showTrack = false; // command 10036
    bool heightMap = false; // the map shows a 500 hPa height
    wxString fieldText;     // the last field value of the readout
    wxString measureText;   // the measuring box's text, until the next paint
    bool dragging = false;
    wxBitmap raster;      // 1600 x 1200 RGB, white at start; drawn as it is at scale 5
    wxString readoutText; // status field 0
    wxString titleText;   // status field 1
    wxString cogText;     // status field 3
    wxString sogText;     // status field 2
    bool right3d = false;
    bool left3d = false;
    bool showSoundings = false;
    wxFont soundingFont; // 10 px
    wxFont labelFont;    // 12 px

    // What the raster holds: sampled around (rasterCentreLat, rasterCentreLon)
    // when rasterBuilt; rasterGeneration grows with every rebuild.
    bool rasterBuilt = false;
    float rasterCentreLat = 0.0f;
    float rasterCentreLon = 0.0f;
    unsigned rasterGeneration = 0;
    bool contoursDrawn = false;
    // True while a depth map renders: its progress lets paints run, and
    // these must not start a second render inside the first.
    bool renderingDepth = false;

    // Where the time of the last paint went, in milliseconds (the chart
    // benchmark prints it).
    using PaintTimes = chart::PaintTimes;
    PaintTimes paintTimes;
    // Paints made by OnDraw (the benchmarks wait for the repaint they asked for).
    unsigned paintCount = 0;

    // The colour-map inputs of the record shown: its own kind, and the value
    // range of the document's loaded fields.
    static chart::MapParams MapParamsOf(WXTervaloDoc* doc);

    // Puts the texts the last paint wrote (record title, speed, course) into
    // status fields 1-3 of the chart window; after every paint.
    void ShowPaintTexts();

private:
    // Parts of the tick.
    void StepAnimation(WXTervaloDoc& doc);
    void FinishCycle(WXTervaloDoc& doc);
    void CopyGpsFix(WXTervaloDoc& doc);
    // Opens the AIS source of the settings; true when it opened.
    bool OpenAisSource();
    void CloseAisSource();
    // Once a tick with AIS on: while the feed is down (its server closed
    // it, it never connected, or its serial device went away or was not
    // there at start-up), says so (status field, list window's title) and
    // takes one step towards connecting it (or opening the port) again,
    // never waiting, as the GPS source does.
    void KeepAisFeed();
    // The upload itself, when its turn has come; nothing while the upload
    // is switched off (it may have been since the upload was asked for).
    void SendAisUpload();
    // The list window's title says whether the TCP feed is down.
    void ShowAisFeedDown(bool down);
    // Moves the list window where it hides neither the own vessel nor a
    // target, unless it hides none where it is.
    void PlaceAisList();
    // The own vessel and the targets on the chart, as screen points.
    std::vector<wxPoint> AisListMarks();

    void SetZoomLevel(int commandId);
    void CheckZoomLevel(wxUpdateUIEvent& event, int commandId);
    WXTervaloDoc* Doc() const;
    // The cursor pixel p as an offset from the canvas's middle.
    wxPoint FromCanvasMiddle(wxPoint p) const;
    // The readout's field values at pos, appended to readoutText.
    void AppendFieldValues(WXTervaloDoc& doc, const chart::CursorPosition& pos);
    // The measuring box of a drag to p, drawn on dc (origin at the middle).
    void DrawMeasuringBox(wxDC& dc, wxPoint p, wxSize size);
    // Messages for the fleet reports under p; true when there was any.
    bool ShowBoatDetails(WXTervaloDoc& doc, wxPoint p);
    // Moves the chart centre (the document's own position) to pos.
    void RecentreOn(const chart::CursorPosition& pos);

    // The area of a flat chart: the origin moved to the middle of the DC,
    // and a printed page fitted to 1280 x 1024.
    chart::ChartArea CentreOrigin(wxDC* dc) const;
    // The whole DC in window coordinates (the 3D modes).
    chart::ChartArea WindowArea(wxDC* dc) const;
    // Skips what lies wholly outside the DC's clip, when it has one.
    static chart::LayerDc ClippedLayerDc(wxDC& dc);
    // The layers from the sheet to the AIS targets, in their order; in the
    // 3D modes the depth profile in place of the flat ones.
    void PaintChartLayers(const chart::LayerDc& out, WXTervaloDoc& doc,
                          const chart::ChartSnapshot& chart, bool profile);
    // The same without the AIS targets.
    void PaintLayersBelowAis(const chart::LayerDc& out, WXTervaloDoc& doc,
                             const chart::ChartSnapshot& chart, bool profile);
    // The same from the kept chart: the layers below the AIS targets drawn
    // anew when their inputs changed, the targets over them when theirs did.
    void PaintKeptChart(const chart::LayerDc& out, WXTervaloDoc& doc,
                        const chart::ChartSnapshot& chart);
    // A memory DC over a kept bitmap set as the window's DC is for a paint.
    void PrepareKeptDc(wxMemoryDC& dc, const chart::ChartArea& area) const;

    chart::ColourMapPainter colourMap; // keeps the scaled raster
    chart::FleetPainter fleet;         // keeps the vessels of the report file
    wxBitmap keptChart;                // the layers below the AIS targets, the window's size
    chart::ChartSnapshot keptSnapshot; // what keptChart was drawn from (its AIS part unused)
    bool keptValid = false;
    wxBitmap keptWithAis;              // keptChart with the AIS targets drawn over it
    chart::AisPainter::Inputs keptAis; // the targets keptWithAis shows
    bool keptWithAisValid = false;
    chart::TextSprites labelSprites; // the AIS targets' labels

    // The last left press: its pixel and the chart position under it, read
    // before the press recentred anything. A double click is the second
    // press of a pair, and means the position of the first.
    struct Press {
        wxPoint pixel;
        chart::CursorPosition pos;
    };
    std::optional<Press> lastPress;

    wxDECLARE_DYNAMIC_CLASS(WXTervaloView);
    wxDECLARE_EVENT_TABLE();
};
