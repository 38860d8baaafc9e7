// The view's part in drawing other vessels: the ship symbol, the fleet's
// colours and boat points, and the commands that switch the fleet's history.
#include <algorithm>

#include "ChartView.h"
#include "Document.h"
#include "Fleet.h"
#include "ShipSymbols.h"

// A null dc draws nothing; otherwise this forwards to the layered overload.
void WXTervaloView::DrawShip(wxDC* dc, wxPoint p, const wxPen& pen, float course, float lat,
                             float lon)
{
    if (dc)
        DrawShip(chart::LayerDc(*dc), p, pen, course, lat, lon);
}

void WXTervaloView::DrawShip(const chart::LayerDc& out, wxPoint p, const wxPen& pen, float course,
                             float lat, float lon)
{
    const chart::ShipCorners corners = chart::ShipShape(Geom(), course, lat, lon);
    const wxPoint first(corners.first.x, corners.first.y);
    const wxPoint second(corners.second.x, corners.second.y);
    // The pen is set even when the shape is not drawn, so the dc keeps it afterwards.
    out.Dc().SetPen(pen);
    if (!corners.drawn)
        return;
    // A triangle with its apex at p: two sides from the corners to p, then the base between the
    // corners.
    out.Line(first, p);
    out.Line(second, p);
    out.Line(second, first);
}

// Returns a colour and changes nothing: the fleet's RGB for index i, turned into a wxColour.
wxColour WXTervaloView::SetColour(int i)
{
    const chart::Rgb c = chart::FleetColour(i);
    return wxColour(c.r, c.g, c.b);
}

// Marks every boat point as not drawn, so until a paint sets a point again no click can land on
// that boat.
void WXTervaloView::ZeroYotHot()
{
    const wxPoint notDrawn(chart::kBoatNotDrawn.x, chart::kBoatNotDrawn.y);
    std::fill(boatPoints.begin(), boatPoints.end(), notDrawn);
}

void WXTervaloView::OnYotTrack(wxCommandEvent&)
{
    WXTervaloDoc* doc = Doc();
    if (!doc)
        return;
    // This flag lives in the document, not the view, so every view of it changes together.
    doc->showYotTrack = !doc->showYotTrack;
    doc->UpdateAllViews();
}

void WXTervaloView::OnUpdateYotTrack(wxUpdateUIEvent& event)
{
    WXTervaloDoc* doc = Doc();
    event.Check(doc && doc->showYotTrack);
}

void WXTervaloView::OnShowCross(wxCommandEvent&)
{
    showPositionHistory = !showPositionHistory;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateShowCross(wxUpdateUIEvent& event) { event.Check(showPositionHistory); }

void WXTervaloView::OnShowTrack(wxCommandEvent&)
{
    showVesselTracks = !showVesselTracks;
    if (GetDocument())
        GetDocument()->UpdateAllViews();
}

void WXTervaloView::OnUpdateShowTrack(wxUpdateUIEvent& event) { event.Check(showVesselTracks); }
