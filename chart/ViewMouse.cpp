// The view's mouse tools: the cursor readout of the status bar, the
// measuring box of a divider or plotter drag, the line stored at its end,
// the boat details of a click on the fleet and the recentring of the chart.
// The numbers and texts come from chart_core (CursorReadout, MeasuringBox,
// Fleet); this file asks the document, the grids and the fields for their
// inputs and draws the results.
#include <wx/dcclient.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AppShell.h"
#include "ChartCanvas.h"
#include "ChartView.h"
#include "CommandIds.h"
#include "DepthPainter.h"
#include "Document.h"
#include "Fleet.h"
#include "LayerDc.h"
#include "MeasuringBox.h"
#include "SeaDepth.h"
#include "Settings.h"
#include "TextFormat.h"

namespace {

// The room for plotted points: a line is stored only while the count is at
// most this, so the store never holds more than 999 lines.
constexpr int kLastPlotPointCountStored = 1997;

// Whether two presses on window are near enough to be the two of a double
// click: within the toolkit's double-click distance, or 4 pixels where it
// does not say.
bool PressesPair(wxWindow* window, wxPoint a, wxPoint b)
{
    const auto within = [window](int apart, wxSystemMetric metric) {
        const int distance = wxSystemSettings::GetMetric(metric, window);
        return std::abs(apart) <= (distance > 0 ? distance : 4);
    };
    return within(a.x - b.x, wxSYS_DCLICK_X) && within(a.y - b.y, wxSYS_DCLICK_Y);
}

wxString FromUtf8(const std::string& text) { return wxString::FromUTF8(text); }

chart::CursorTool ToolOf(const WXTervaloDoc& doc)
{
    if (doc.devidMode)
        return chart::CursorTool::Divider;
    if (doc.plotMode)
        return chart::CursorTool::Plotter;
    return chart::CursorTool::Pointer;
}

} // namespace

wxPoint WXTervaloView::FromCanvasMiddle(wxPoint p) const
{
    const wxSize size = canvas ? canvas->GetClientSize() : wxSize(0, 0);
    return wxPoint(p.x - size.x / 2, p.y - size.y / 2);
}

void WXTervaloView::OnMouseMove(unsigned int, wxPoint p, wxMouseEvent& event)
{
    WXTervaloDoc* doc = Doc();
    if (!doc || !canvas)
        return;
    const wxSize size = canvas->GetClientSize();
    const wxPoint c = FromCanvasMiddle(p);
    const chart::CursorPosition pos = chart::ReadoutPosition(Geom(), c.x, c.y, left3d);

    readoutText =
        FromUtf8(chart::PositionReadout(pos, chart::ReadoutElevation(chart::ProgramGrid(), pos)));
    // A position that cannot be placed has no field values.
    if (pos.Finite())
        AppendFieldValues(*doc, pos);

    if (!event.Dragging())
        return;
    // The first drag after a paint is not taken: the press that starts a
    // drag often comes with a repaint of its own.
    if (skipDrag) {
        skipDrag = false;
        return;
    }
    dragging = true;
    chart::CentredClientDc client(canvas);
    client.dc.SetFont(chartFont);
    DrawMeasuringBox(client.dc, p, size);
}

void WXTervaloView::AppendFieldValues(WXTervaloDoc& doc, const chart::CursorPosition& pos)
{
    CWindComponent& fields = doc.gribFields;

    // The vector record on the chart reads by its own kind, whatever other
    // file is stacked beside it.
    const WaveData* vector = doc.showVectors ? doc.CurrentVectorRecord() : nullptr;
    const chart::VectorPart vectorPart =
        vector ? chart::VectorPartOf(vector->parameter) : chart::VectorPart::None;
    if (vectorPart != chart::VectorPart::None) {
        const int r = doc.CurrentVectorIndex();
        const int j = fields.FindVSub(r);
        if (j >= 0 && j < static_cast<int>(fields.vectorRecords.GetCount())) {
            const double u = fields.UVFact(fields.vectorRecords[r], pos.lat, pos.lon);
            const double v = fields.UVFact(fields.vectorRecords[j], pos.lat, pos.lon);
            const std::string part =
                chart::VectorReadout(u, v, vectorPart == chart::VectorPart::Wind);
            if (!part.empty()) {
                fieldText = FromUtf8(part);
                readoutText += fieldText;
            }
        }
    }

    const WaveData* scalar = doc.CurrentBitmapRecord();
    if (fields.hasScatterometer && scalar) {
        // The scatterometer's values are seconds before the valid time of the
        // vector record at the current index; without that record the title
        // stays as the paint left it.
        const int current = doc.currentRecord;
        if (current >= 0 && current < static_cast<int>(fields.vectorRecords.GetCount())) {
            const int seconds = fields.ScattsTime(*scalar, pos.lat, pos.lon);
            const wxDateTime when = fields.vectorRecords[current].validTime - doc.utcOffset -
                                    wxTimeSpan::Seconds(seconds);
            if (when.IsValid()) {
                titleText = when.Format("%b-%d %H:%M");
                if (chartFrame && chartFrame->GetStatusBar())
                    chartFrame->SetStatusText(titleText, 1);
            }
        }
    }

    if (!scalar)
        return;
    // The part of the record on the chart, by its own kind, as its colour
    // map and key show it; outside its grid it has no value to show.
    const std::string part =
        chart::ScalarReadout(scalar->parameter, chart::ScalarValueAt(*scalar, pos), doc.thyrFile);
    if (!part.empty()) {
        fieldText = FromUtf8(part);
        readoutText += fieldText;
    }
}

void WXTervaloView::DrawMeasuringBox(wxDC& dc, wxPoint p, wxSize size)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    const chart::Measurement m =
        chart::MeasureDrag({dragAnchor.x, dragAnchor.y}, {p.x, p.y}, scale);
    dc.SetBackground(*wxTheBrushList->FindOrCreateBrush(wxColour("white"), wxBRUSHSTYLE_SOLID));
    measureText = FromUtf8(chart::MeasureText(ToolOf(*doc), m));
    // The pointer draws no box.
    if (measureText.empty())
        return;
    const int left = chart::kMeasureBoxX - size.x / 2;
    const int top = chart::kMeasureBoxY - size.y / 2;
    dc.DrawRectangle(left, top, chart::kMeasureBoxWidth, chart::kMeasureBoxHeight);
    dc.DrawText(measureText, left, top);
}

void WXTervaloView::OnLButtonDown(unsigned int, wxPoint p)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    const wxPoint c = FromCanvasMiddle(p);
    lastPress = Press{p, chart::RecentrePosition(Geom(), c.x, c.y, left3d)};
    // A click on the fleet only tells about the boats there.
    if (doc->showYotreps && ShowBoatDetails(*doc, p))
        return;
    // A drag released outside the canvas never saw its release.
    dragging = false;
    if (doc->ptrMode)
        RecentreOn(lastPress->pos);
    dragAnchor = p;
}

bool WXTervaloView::ShowBoatDetails(WXTervaloDoc& doc, wxPoint p)
{
    const CYotreps& reports = doc.yotreps;
    const int count = std::min(std::max(reports.count, 0), CYotreps::kMaxReports);
    std::vector<chart::FleetReportKey> keys(count);
    for (int i = 0; i < count; ++i)
        keys[i].name = reports.names[i].utf8_string();
    std::vector<chart::ChartPoint> points;
    points.reserve(boatPoints.size());
    for (const wxPoint& b : boatPoints)
        points.push_back({b.x, b.y});

    const wxPoint c = FromCanvasMiddle(p);
    const std::vector<int> hits = chart::BoatHits(points, keys, {c.x, c.y});
    for (const int i : hits) {
        boatSearchStart = i + 1;
        // The name is text, never a format.
        const wxString when =
            reports.times[i].IsValid() ? reports.times[i].Format("%y/%m/%d  %H:%M") : wxString();
        const wxString text =
            reports.names[i] + FromUtf8(chart::Printf(" Sp %3.1f   ", reports.speed[i])) + when;
        wxMessageBox(text, "Message", wxOK | wxCENTRE, chartFrame);
    }
    return !hits.empty();
}

void WXTervaloView::OnLButtonUp(unsigned int, wxPoint p, wxMouseEvent&)
{
    WXTervaloDoc* doc = Doc();
    const bool dragged = dragging;
    dragging = false; // a pointer drag ends here too
    if (!doc || !canvas || doc->ptrMode || !dragged)
        return;
    chart::CentredClientDc client(canvas);
    const wxPoint end = p - client.middle;
    dragAnchor -= client.middle;
    client.dc.DrawLine(dragAnchor, end);

    // Past the store's room the line stays on the window until the next paint.
    if (doc->plotPointCount > kLastPlotPointCountStored || doc->plotPointCount < 0)
        return;
    for (const wxPoint& q : {dragAnchor, end}) {
        float lat = 0, lon = 0;
        PixToPos(q, &lat, &lon);
        doc->plotPoints[doc->plotPointCount].lat = lat;
        doc->plotPoints[doc->plotPointCount].lon = lon;
        ++doc->plotPointCount;
    }
}

void WXTervaloView::OnLButtonDblClk(unsigned int, wxPoint p)
{
    if (!Doc() || !canvas)
        return;
    // A double click is the second press of a pair. The first press may
    // have recentred the chart already (the pointer does) and its paint moved
    // the chart under the mouse: what was clicked is the position read at
    // that press.
    if (lastPress && PressesPair(canvas, p, lastPress->pixel)) {
        const chart::CursorPosition pos = lastPress->pos;
        lastPress.reset();
        RecentreOn(pos);
        return;
    }
    const wxPoint c = FromCanvasMiddle(p);
    RecentreOn(chart::RecentrePosition(Geom(), c.x, c.y, left3d));
}

void WXTervaloView::RecentreOn(const chart::CursorPosition& pos)
{
    WXTervaloDoc* doc = Doc();
    if (!doc || !canvas)
        return;
    // A chart that cannot place the cursor keeps its centre.
    if (!pos.Finite())
        return;
    doc->ownLat = pos.lat;
    doc->ownLon = pos.lon;
    if (AppShell* app = TheAppShell(); app && app->config) {
        WriteNumber(*app->config, "LAT", doc->ownLat);
        WriteNumber(*app->config, "LON", doc->ownLon);
    }
    if (depthMap) {
        // The depth map was made for the old centre: the render command
        // switches it off, with the colour map, and redraws.
        wxCommandEvent render(wxEVT_MENU, ID_RENDER);
        Render(render);
        return;
    }
    if (doc->HasScalarKind())
        doc->rebuildMap = true;
    doc->UpdateAllViews();
}
