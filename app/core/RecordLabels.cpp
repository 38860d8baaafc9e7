/*
 * Makes date labels for the loaded vector and bitmap records and picks which of them are new to
 * the record combo box. It also steps the current record forwards, backwards, or round in an
 * animation.
 */
#include "RecordLabels.h"

#include <algorithm>
#include <ctime>

#include "GribParameters.h"

wxString MakeRecordLabel(const wxDateTime& validTime)
{
    if (!validTime.IsValid())
        return wxString();
    // The field's instant shown on the local clock, whatever the daylight
    // saving in force at that instant.
    const time_t instant = validTime.GetTicks();
    std::tm local{};
    if (!localtime_r(&instant, &local))
        return wxString();
    char text[32];
    // Minutes are always written as 00; if strftime returns 0 the text did not fit, and the label
    // is empty.
    if (std::strftime(text, sizeof text, "%b-%d %H:00", &local) == 0)
        return wxString();
    return wxString::FromAscii(text);
}

bool IsLabelledVectorParameter(double parameter)
{
    const GribParameter& p = GribParameterOf(parameter);
    return p.kind == FieldKind::Vector && p.LeadsVector();
}

RecordLabels MakeRecordLabels(const vectorData& vectors, int vectorCount, const bitmapData& bitmaps,
                              int bitmapCount)
{
    RecordLabels labels;
    // The smallest of the three limits, so indexing never passes the array's count or the label
    // limit.
    const int vectorEnd =
        std::min({vectorCount, static_cast<int>(vectors.GetCount()), kLabelledRecordLimit});
    for (int i = 0; i < vectorEnd; ++i) {
        // Only vector records whose parameter leads a vector get a label, and each label keeps its
        // own record index.
        if (IsLabelledVectorParameter(vectors[i].parameter))
            labels.vector.push_back({MakeRecordLabel(vectors[i].validTime), i, true});
    }
    const int bitmapEnd =
        std::min({bitmapCount, static_cast<int>(bitmaps.GetCount()), kLabelledRecordLimit});
    for (int i = 0; i < bitmapEnd; ++i) {
        // The scatterometer's times are not offered in the combo box.
        const bool listed = GribParameterOf(bitmaps[i].parameter).flag != FieldFlag::Scatterometer;
        labels.bitmap.push_back({MakeRecordLabel(bitmaps[i].validTime), i, listed});
    }
    return labels;
}

std::vector<wxString> NewComboItems(const RecordLabels& labels, size_t itemsPresent)
{
    std::vector<wxString> items;
    size_t count = itemsPresent;
    for (const auto* list : {&labels.vector, &labels.bitmap}) {
        for (const RecordLabel& label : *list) {
            // count is shared by both lists. With 2 items present and listed vector labels for
            // records 0..3, records 2 and 3 are added and count reaches 4, so bitmap labels start
            // at record 4.
            if (label.listed && count <= static_cast<size_t>(label.recordIndex)) {
                items.push_back(label.text);
                ++count;
            }
        }
    }
    return items;
}

int NextRecord(int current, int vectorLabelCount, int bitmapLabelCount)
{
    // With 3 vector and 5 bitmap labels, last is 4, and a current record of 4 stays 4.
    const int last = std::max(vectorLabelCount, bitmapLabelCount) - 1;
    return current < last ? current + 1 : current;
}

int PreviousRecord(int current) { return current > 0 ? current - 1 : current; }

int AnimationNextRecord(int current, int vectorLabelCount, int bitmapLabelCount)
{
    const int lastVector = vectorLabelCount - 1;
    const int lastBitmap = bitmapLabelCount - 1;
    // With 3 vector and 5 bitmap labels, a current record of 2 returns 0, because it is the last
    // vector record.
    if (current == lastVector || current == lastBitmap)
        return 0;
    if (current < lastVector || current < lastBitmap)
        return current + 1;
    return current;
}
