// The chart view's one-second tick: the animation step, the AIS feed kept
// and read, the dead reckoning of the own vessel and the AIS targets drawn
// straight onto the window, and the work of every 15th tick (decoding, the
// list window, the hourly upload, the GPS fix into the document). It never
// waits: the main frame passes it on every tick, whatever the GPS source
// does.
#include "AisTracking.h"
#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartTexts.h"
#include "ChartView.h"
#include "Document.h"
#include "Gpsi.h"
#include "LayerDc.h"
#include "RecordLabels.h"

#include <wx/brush.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include <vector>

namespace {

// Ticks in a cycle, and cycles between two upload checks (about an hour).
constexpr int kCycleTicks = 15;
constexpr int kUploadCycles = 240;
// Decimals of the degrees stored in "LAT" and "LON" (about 0.1 m).
constexpr int kPositionDecimals = 6;

} // namespace

void WXTervaloView::OnTimer(wxUpdateUIEvent&)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    ++tickCount;
    // The animation steps, and the rest goes on beside it: AIS is a
    // collision-avoidance aid, and the own run and the targets' are drawn
    // over the step's chart.
    if (animate)
        StepAnimation(*doc);
    if (aisActive) {
        KeepAisFeed();
        aisReceiver.ReadAIS();
        AdvancePosition(tickCount);
        AdvanceAIS(tickCount);
    }
    if (tickCount >= kCycleTicks)
        FinishCycle(*doc);
}

void WXTervaloView::StepAnimation(WXTervaloDoc& doc)
{
    const int record =
        AnimationNextRecord(doc.currentRecord, doc.vectorLabelCount, doc.bitmapLabelCount);
    doc.currentRecord = record;
    if (doc.HasScalarKind())
        doc.rebuildMap = true;
    if (doc.gribCombo && record >= 0 && static_cast<unsigned>(record) < doc.gribCombo->GetCount())
        doc.gribCombo->SetSelection(record);
    // Drawn at once: a repaint could wait behind the next tick.
    if (canvas) {
        wxClientDC dc(canvas);
        canvas->PrepareDC(dc);
        OnDraw(&dc);
        ShowPaintTexts();
    }
}

void WXTervaloView::FinishCycle(WXTervaloDoc& doc)
{
    if (aisActive) {
        wxCommandEvent none;
        OnAIS(none);
        if (AisListShown())
            FillAISDlg();
    }
    bool uploadNow = false;
    if (++uploadTickCount > kUploadCycles) {
        uploadTickCount = 0;
        uploadNow = uploadActive && aisActive;
    }
    tickCount = 0;
    CopyGpsFix(doc);
    // The upload waits for its server with events running, so it runs
    // after this tick has been handled: the ticks go on meanwhile, and a
    // view closed in the meantime takes its pending call with it.
    if (uploadNow)
        CallAfter(&WXTervaloView::AISFTPUp);
}

void WXTervaloView::CopyGpsFix(WXTervaloDoc& doc)
{
    AppShell* app = TheAppShell();
    if (!app || app->GpsPort() == "NONE")
        return;
    const CGpsi* gps = app->GpsReceiver();
    if (!gps)
        return;
    if (gps->fixValid && (gps->latHemi == "N" || gps->latHemi == "S")) {
        float lon = gps->lonDeg + gps->lonMin / 60;
        if (gps->lonHemi == "W" || gps->lonHemi == "w")
            lon = -lon;
        float lat = gps->latDeg + gps->latMin / 60;
        if (gps->latHemi == "S")
            lat = -lat;
        doc.ownLon = lon;
        doc.ownLat = lat;
    }
    wxFrame* frame = app->MainFrameWindow();
    const bool status =
        frame && frame->GetStatusBar() && frame->GetStatusBar()->GetFieldsCount() > 4;
    if (gps->fixValid) {
        doc.course = gps->course;
        doc.speed = gps->speed;
        cogText = wxString::FromUTF8(chart::CogText(doc.course));
        sogText = wxString::FromUTF8(chart::SogText(doc.speed));
        if (status)
            frame->SetStatusText("*GPS*", 4);
    } else if (status) {
        frame->SetStatusText("gps off", 4);
    }
    // Written every cycle, also without a fix, so the next start begins here.
    if (app->config) {
        app->config->Write("LAT", wxString::FromCDouble(doc.ownLat, kPositionDecimals));
        app->config->Write("LON", wxString::FromCDouble(doc.ownLon, kPositionDecimals));
    }
    // The colour map is resampled for the new position; a depth map shown
    // instead follows the centre by itself, and asking for the colour map
    // would switch it off.
    if (doc.HasScalarKind() && !depthMap)
        doc.rebuildMap = true;
    doc.UpdateAllViews();
}

// ---------------------------------------------------------------- dead reckoning

namespace {

const wxPen& PenOf(const WXTervaloView& view, TrackPen pen)
{
    switch (pen) {
    case TrackPen::Red:
        return *view.redPen;
    case TrackPen::Magenta:
        return *view.magentaPen;
    case TrackPen::Blue:
        break;
    }
    return *view.bluePen;
}

} // namespace

void WXTervaloView::AdvancePosition(int n)
{
    if (!canvas)
        return;
    chart::CentredClientDc client(canvas);
    AdvancePositionOn(client.dc, n);
}

void WXTervaloView::AdvanceAIS(int n)
{
    if (!canvas)
        return;
    chart::CentredClientDc client(canvas);
    AdvanceAISOn(client.dc, n, wxDateTime::Now());
}

void WXTervaloView::AdvancePositionOn(wxDC& dc, int n)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    const OwnRun run =
        AdvanceOwnVessel(Geom(), doc->ownLat, doc->ownLon, doc->course, doc->speed, n);
    predictedLat = run.predLat;
    predictedLon = run.predLon;
    if (!run.drawLine)
        return;
    dc.SetPen(PenOf(*this, run.pen));
    dc.DrawLine(chart::ToWx(run.line.a), chart::ToWx(run.line.b));
}

void WXTervaloView::AdvanceAISOn(wxDC& dc, int n, const wxDateTime& now)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    const TargetRuns runs =
        AdvanceTargets(Geom(), aisReceiver.targets, CAIS::kTargets, predictedLat, predictedLon,
                       doc->ownLat, doc->ownLon, n, now);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    for (const TargetRun& run : runs.runs) {
        if (run.closeApproach) {
            // Rings of 60 and 30 pixels around the target's prediction, and
            // the own vessel marked where it is now.
            dc.SetPen(*redPen);
            dc.DrawCircle(chart::ToWx(run.predicted), 30);
            dc.DrawCircle(chart::ToWx(run.predicted), 15);
            dc.SetPen(*bluePen);
            dc.DrawCircle(chart::ToWx(runs.ownMark), 15);
            DrawCross(&dc, chart::ToWx(runs.ownMark), *bluePen);
        }
        if (run.drawLine) {
            dc.SetPen(PenOf(*this, run.pen));
            dc.DrawLine(chart::ToWx(run.line.a), chart::ToWx(run.line.b));
        }
    }
}

void WXTervaloView::DrawCross(wxPoint point, const wxPen& pen)
{
    if (!canvas)
        return;
    chart::CentredClientDc client(canvas);
    DrawCross(&client.dc, point, pen);
}

// ---------------------------------------------------------------- line splitting

void WXTervaloView::OnAIS(wxCommandEvent&)
{
    std::vector<wxString> lines;
    TakeReceivedLines(aisReceiver.receivedText, lines);
    // The clock is read once for the whole burst.
    const wxDateTime now = wxDateTime::Now();
    for (const wxString& line : lines)
        aisReceiver.Process(line, now);
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}
