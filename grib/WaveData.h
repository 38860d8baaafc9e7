// One decoded weather field on a regular grid, and the lists that own them.
#pragma once

#include <wx/datetime.h>
#include <wx/dynarray.h>

// Largest grid kept: rows and columns beyond these are dropped.
constexpr int kWaveDataSize = 500;

// A field of fixed size. Only data[r][c] with r below min(nj, 500) and c below
// min(ni, 500) belong to the field; every reader bounds itself by them. A copy
// therefore copies the header and just that part of the grid, which keeps
// filing a small field cheap although every record has room for 500 x 500.
class WaveData
{
public:
    WaveData() = default;
    WaveData(const WaveData& other) { *this = other; }
    WaveData& operator=(const WaveData& other);

    // Rows and columns that hold values of this field.
    int RowCount() const;
    int ColumnCount() const;
    // True when (row, col) is a cell of this field.
    bool HasCell(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < RowCount() && col < ColumnCount();
    }

    wxDateTime validTime;  // the instant the field is valid for
    int forecastHour = 0;  // P1, or P2 when P1 is 0
    double la1 = 0;        // first grid point, degrees (south negative)
    double lo1 = 0;        // (west negative)
    double la2 = 0;        // last grid point
    double lo2 = 0;
    double dj = 0;         // row increment, degrees
    double di = 0;         // column increment, degrees
    double parameter = 0;  // GRIB parameter number
    int ni = 0;            // points along a row, as in the message
    int nj = 0;            // rows, as in the message
    double data[kWaveDataSize][kWaveDataSize];  // [row][column]; masked = 1.0e30
};

WX_DECLARE_OBJARRAY(WaveData, vectorData);
WX_DECLARE_OBJARRAY(WaveData, bitmapData);
WX_DECLARE_OBJARRAY(WaveData, extraData);

// Order of two records by valid time: -1 earlier, 0 equal, 1 later.
int grib_sort(WaveData** first, WaveData** second);

// Sorts a list by valid time, keeping records of equal time in file order so
// that labels and u/v pairing come out the same on every load.
void SortByValidTime(vectorData& list);
void SortByValidTime(bitmapData& list);
void SortByValidTime(extraData& list);
