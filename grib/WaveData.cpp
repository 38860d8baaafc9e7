#include "WaveData.h"

#include <algorithm>
#include <vector>

#include <wx/arrimpl.cpp>

WX_DEFINE_OBJARRAY(vectorData);
WX_DEFINE_OBJARRAY(bitmapData);
WX_DEFINE_OBJARRAY(extraData);

FieldValues& FieldValues::operator=(const FieldValues& other)
{
    if (this != &other)
        AssignRows(other.Rows(), other.columns, [&other](int r) { return other[r]; });
    return *this;
}

FieldValues& FieldValues::operator=(FieldValues&& other) noexcept
{
    if (this != &other) {
        // The row pointers point into the moved block, which keeps its address.
        values = std::move(other.values);
        rowStarts = std::move(other.rowStarts);
        columns = other.columns;
        other.rowStarts.clear();
        other.columns = 0;
    }
    return *this;
}

void FieldValues::Resize(int rows, int cols)
{
    Allocate(rows, cols);
    std::fill_n(values.get(), static_cast<std::size_t>(Rows()) * static_cast<std::size_t>(columns),
                0.0);
}

void FieldValues::Allocate(int rows, int cols, const std::shared_ptr<ValueBlock>& from)
{
    rows = std::max(rows, 0);
    cols = rows > 0 ? std::max(cols, 0) : 0;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // Both allocations before anything changes: a failure leaves the old values.
    std::shared_ptr<double[]> room;
    if (count > 0) {
        room = ValueBlock::Take(from, count);
        if (!room)
            room.reset(new double[count]);
    }
    std::vector<double*> starts(static_cast<std::size_t>(rows));
    for (std::size_t r = 0; r < starts.size(); ++r)
        starts[r] = room.get() + r * static_cast<std::size_t>(cols);
    values = std::move(room);
    rowStarts = std::move(starts);
    columns = cols;
}

int WaveData::RowCount() const { return std::max(0, std::min({nj, kWaveDataSize, data.Rows()})); }

int WaveData::ColumnCount() const
{
    return std::max(0, std::min({ni, kWaveDataSize, data.Columns()}));
}

void WaveData::SizeData() { data.Resize(std::min(nj, kWaveDataSize), std::min(ni, kWaveDataSize)); }

int grib_sort(WaveData** first, WaveData** second)
{
    const wxDateTime& a = (*first)->validTime;
    const wxDateTime& b = (*second)->validTime;
    if (a.IsEarlierThan(b))
        return -1;
    if (a.IsLaterThan(b))
        return 1;
    return 0;
}

namespace {

template <class List>
void StableSortList(List& list)
{
    std::vector<WaveData*> items;
    items.reserve(list.GetCount());
    while (!list.IsEmpty())
        items.push_back(list.Detach(list.GetCount() - 1));
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [](WaveData* a, WaveData* b) { return grib_sort(&a, &b) < 0; });
    for (WaveData* item : items)
        list.Add(item);
}

} // namespace

void SortByValidTime(vectorData& list) { StableSortList(list); }
void SortByValidTime(bitmapData& list) { StableSortList(list); }
void SortByValidTime(extraData& list) { StableSortList(list); }
