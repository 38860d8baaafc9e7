#include "ColourMapPainter.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/rawbmp.h>
#include <wx/utils.h>

#include <algorithm>

#include "ChartView.h"
#include "Document.h"
#include "PaintTimes.h"
#include "RasterMap.h"

namespace chart {

wxBitmap WhiteRaster()
{
    wxBitmap bitmap(kRasterWidth, kRasterHeight, 24);
    {
        wxMemoryDC white(bitmap);
        white.SetBackground(*wxWHITE_BRUSH);
        white.Clear();
    }
    return bitmap;
}

ColourMapPainter::Inputs ColourMapPainter::Read(const WXTervaloView& view, const WXTervaloDoc& doc)
{
    Inputs in;
    in.shown = Shown(view, doc);
    in.rasterGeneration = in.shown ? view.rasterGeneration : 0;
    return in;
}

bool ColourMapPainter::Shown(const WXTervaloView& view, const WXTervaloDoc& doc)
{
    return (doc.showColourMap || doc.showContours) && view.scale > 0.99f;
}

void ColourMapPainter::Rebuild(WXTervaloView& view, WXTervaloDoc& doc)
{
    wxBusyCursor busy;
    DrawPalette(*view.palette);
    doc.rebuildMap = false;

    {
        Stopwatch watch(view.paintTimes.sampling);
        const int index = doc.CurrentBitmapIndex();
        bool sampled = false;
        if (index >= 0) {
            // The samples are written straight into the pixels of a new
            // bitmap: the old one holds its drawing form, which would first be
            // turned back into pixels only to be overwritten.
            wxBitmap bitmap(kRasterWidth, kRasterHeight, 24);
            {
                wxNativePixelData pixels(bitmap);
                static_assert(wxNativePixelFormat::SizePixel == 3 &&
                                  wxNativePixelFormat::RED == 0 &&
                                  wxNativePixelFormat::GREEN == 1 && wxNativePixelFormat::BLUE == 2,
                              "the raster is written as red, green and blue bytes");
                if (pixels) {
                    // The field is asked once per raster row and once per
                    // column: the same values as the collection's Pressure at
                    // every pixel.
                    const WaveData& record = doc.gribFields.bitmapRecords[index];
                    RebuildRasterOfField(view.centreLat, view.centreLon, *view.palette,
                                         WXTervaloView::MapParamsOf(&doc), doc.showColourMap,
                                         record, view.valueGrid.data(),
                                         &wxNativePixelData::Iterator(pixels).Red(),
                                         &view.heightMap, pixels.GetRowStride());
                    sampled = true;
                }
            }
            if (sampled)
                view.raster = bitmap;
        }
        if (!sampled) {
            // No scalar record for this label: nothing to sample or show.
            std::fill(view.valueGrid.begin(), view.valueGrid.end(), kMissingValue);
            view.raster = WhiteRaster();
        }
    }
    {
        // Selecting the bitmap into a DC gives it its drawing form (where the
        // toolkit keeps one apart from the pixels), once per rebuild: the
        // contours are drawn into that form and every blit copies it.
        Stopwatch watch(view.paintTimes.conversion);
        wxMemoryDC drawable(view.raster);
    }

    // What the raster now holds.
    view.rasterBuilt = true;
    view.rasterCentreLat = view.centreLat;
    view.rasterCentreLon = view.centreLon;
    ++view.rasterGeneration;
    view.contoursDrawn = false;
}

void ColourMapPainter::Paint(const LayerDc& out, WXTervaloView& view, const ChartArea& area,
                             const Inputs& in)
{
    if (!in.shown)
        return;
    const RasterBlit blit = RasterBlitLayout(area.geom.scale);
    if (!out.MayShow(blit.dstX, blit.dstY, blit.dstX + blit.dstW, blit.dstY + blit.dstH))
        return;
    const wxBitmap& scaled = Scaled(view, blit);
    Stopwatch watch(view.paintTimes.blit);
    out.Dc().DrawBitmap(scaled, blit.dstX, blit.dstY, false);
}

const wxBitmap& ColourMapPainter::Scaled(WXTervaloView& view, const RasterBlit& blit)
{
    // At scale 5 the raster is drawn as it is.
    if (blit.srcX == 0 && blit.srcY == 0 && blit.srcW == kRasterWidth &&
        blit.srcH == kRasterHeight && blit.dstW == blit.srcW && blit.dstH == blit.srcH)
        return view.raster;
    if (scaledValid_ && scaledGeneration_ == view.rasterGeneration && scaledScale_ == view.scale)
        return scaled_;
    Stopwatch watch(view.paintTimes.conversion);
    scaled_ = wxBitmap(std::max(1, blit.dstW), std::max(1, blit.dstH), 24);
    {
        wxMemoryDC to(scaled_);
        wxMemoryDC from;
        from.SelectObjectAsSource(view.raster);
        // Nearest-neighbour, so that raster pixels stay whole squares.
        if (wxGraphicsContext* gc = to.GetGraphicsContext())
            gc->SetInterpolationQuality(wxINTERPOLATION_NONE);
        to.StretchBlit(0, 0, scaled_.GetWidth(), scaled_.GetHeight(), &from, blit.srcX, blit.srcY,
                       blit.srcW, blit.srcH);
    }
    scaledGeneration_ = view.rasterGeneration;
    scaledScale_ = view.scale;
    scaledValid_ = true;
    return scaled_;
}

void ColourMapPainter::PaintKey(wxDC& dc, const WXTervaloView& view, WXTervaloDoc& doc)
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, 140, 400);
    dc.SetFont(view.labelFont);
    for (int y = 0; y < kKeyStripLines; ++y) {
        const Rgb c = KeyStripColour(*view.palette, y);
        dc.SetPen(wxPen(wxColour(c.r, c.g, c.b), 1, wxPENSTYLE_SOLID));
        dc.DrawLine(0, y, 50, y);
    }
    const WaveData* record = doc.CurrentBitmapRecord();
    const MapParams params = WXTervaloView::MapParamsOf(&doc);
    dc.SetTextForeground(*wxBLACK);
    for (const KeyLabel& label : KeyLabels(params.flags, view.heightMap, params.valueMin,
                                           params.valueMax, record ? record->parameter : 0))
        dc.DrawText(wxString::FromUTF8(label.text), label.x, label.y);
}

} // namespace chart
