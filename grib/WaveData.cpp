#include "WaveData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <wx/arrimpl.cpp>

WX_DEFINE_OBJARRAY(vectorData);
WX_DEFINE_OBJARRAY(bitmapData);
WX_DEFINE_OBJARRAY(extraData);

int WaveData::RowCount() const { return std::max(0, std::min(nj, kWaveDataSize)); }

int WaveData::ColumnCount() const { return std::max(0, std::min(ni, kWaveDataSize)); }

WaveData& WaveData::operator=(const WaveData& other)
{
    if (this == &other)
        return *this;
    validTime = other.validTime;
    forecastHour = other.forecastHour;
    la1 = other.la1;
    lo1 = other.lo1;
    la2 = other.la2;
    lo2 = other.lo2;
    dj = other.dj;
    di = other.di;
    parameter = other.parameter;
    ni = other.ni;
    nj = other.nj;
    const int rows = other.RowCount();
    const size_t rowBytes = sizeof(double) * other.ColumnCount();
    for (int r = 0; r < rows; ++r)
        std::memcpy(data[r], other.data[r], rowBytes);
    return *this;
}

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

}  // namespace

void SortByValidTime(vectorData& list) { StableSortList(list); }
void SortByValidTime(bitmapData& list) { StableSortList(list); }
void SortByValidTime(extraData& list) { StableSortList(list); }
