/*
 * Builds the chart's header and status texts from the document. Read snapshots the current record
 * label and own position for the two paint calls, which place them at fixed offsets from the chart
 * area's top. WriteWindowTitle and WriteStatusTexts write straight into the view's frame title and
 * text fields. Every record index is checked against a label count capped at kMaxRecordLabels.
 */
#include "HeaderPainter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ChartTexts.h"
#include "ChartView.h"
#include "Document.h"

namespace chart {

namespace {

std::vector<std::string> Labels(const wxString* labels, int count)
{
    std::vector<std::string> out;
    // A negative count gives an empty list, and a count above kMaxRecordLabels never reads past
    // the label arrays.
    count = std::clamp(count, 0, kMaxRecordLabels);
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.push_back(labels[i].utf8_string());
    return out;
}

} // namespace

HeaderPainter::Inputs HeaderPainter::Read(const WXTervaloView&, const WXTervaloDoc& doc)
{
    Inputs in;
    in.recordLabel = RecordLabel(doc);
    in.ownLat = doc.ownLat;
    in.ownLon = doc.ownLon;
    return in;
}

wxString HeaderPainter::RecordLabel(const WXTervaloDoc& doc)
{
    const int k = doc.currentRecord;
    // Vector labels are tried first, with the same index k for both lists. With 2 vector labels
    // and 5 bitmap labels, k = 3 fails the first test and returns bitmapLabels[3].
    if (k >= 0 && k < std::min(doc.vectorLabelCount, kMaxRecordLabels))
        return doc.vectorLabels[k];
    if (k >= 0 && k < std::min(doc.bitmapLabelCount, kMaxRecordLabels))
        return doc.bitmapLabels[k];
    return wxString();
}

void HeaderPainter::PaintRecordLabel(const LayerDc& out, const ChartArea& area, const Inputs& in)
{
    out.Text(in.recordLabel, -320, area.top + 15);
}

void HeaderPainter::PaintPosition(const LayerDc& out, const ChartArea& area, const Inputs& in)
{
    out.Text(wxString::FromUTF8(PositionText(in.ownLat, in.ownLon)), -180, area.top + 15);
    for (const ChartText& t : LatitudeLabels(in.ownLat, area.geom.scale, area.left))
        out.Text(wxString::FromUTF8(t.text), t.x, t.y);
}

void HeaderPainter::WriteWindowTitle(WXTervaloView& view, const WXTervaloDoc& doc)
{
    if (!view.chartFrame)
        return;
    const wxString title = wxString::FromUTF8(WindowTitle(doc.gribFile.utf8_string()));
    // Set only on a change, so repeated paints do not retitle the frame each time.
    if (view.chartFrame->GetTitle() != title)
        view.chartFrame->SetTitle(title);
}

void HeaderPainter::WriteStatusTexts(WXTervaloView& view, const WXTervaloDoc& doc)
{
    // Both label lists are converted with clamped counts; RecordTitle chooses among them by the
    // current record.
    view.titleText = wxString::FromUTF8(
        RecordTitle(doc.loaded, Labels(doc.vectorLabels, doc.vectorLabelCount),
                    Labels(doc.bitmapLabels, doc.bitmapLabelCount), doc.currentRecord));
    view.cogText = wxString::FromUTF8(CogText(doc.course));
    view.sogText = wxString::FromUTF8(SogText(doc.speed));
}

} // namespace chart
