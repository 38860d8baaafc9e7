// One decoded weather field on a regular grid, and the lists that own them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>

#include "FieldLayout.h"
#include "ValueBlock.h"

// The values of one field, read and written as values[row][column]. Holds
// exactly the rows and columns it was sized for, one row after another, so a
// small field costs only its own values. They are its own, or a part of the
// block of the load that filed it; a copy always has its own.
class FieldValues {
public:
    FieldValues() = default;
    FieldValues(const FieldValues& other) { *this = other; }
    FieldValues(FieldValues&& other) noexcept { *this = std::move(other); }
    FieldValues& operator=(const FieldValues& other);
    FieldValues& operator=(FieldValues&& other) noexcept;

    // Room for rows x columns values, every value 0.0 (negative counts give
    // no room). Throws std::bad_alloc when the memory is not there.
    void Resize(int rows, int columns);
    // Room for rows x columns values, row r a copy of the first columns
    // values at rowValues(r); the room is taken from block while it has
    // enough left. Throws std::bad_alloc.
    template <class RowValues>
    void AssignRows(int rows, int columns, RowValues rowValues,
                    const std::shared_ptr<ValueBlock>& block = nullptr)
    {
        Allocate(rows, columns, block);
        for (int r = 0; r < Rows(); ++r) {
            const double* from = rowValues(r);
            std::copy(from, from + this->columns, rowStarts[static_cast<std::size_t>(r)]);
        }
    }
    // Room for rows x columns values, taken from block as AssignRows takes
    // it, which write(rowStarts) then sets, every one of them, through
    // rowStarts[row][column]. Throws std::bad_alloc.
    template <class Writer>
    void Write(int rows, int columns, Writer write,
               const std::shared_ptr<ValueBlock>& block = nullptr)
    {
        Allocate(rows, columns, block);
        double* const* starts = rowStarts.data();
        write(starts);
    }
    int Rows() const { return static_cast<int>(rowStarts.size()); }
    int Columns() const { return columns; }

    // The row as an array of Columns() values. Any integer type indexes, so
    // that the built-in subscript of the conversion below never competes.
    template <class Row, class = std::enable_if_t<std::is_integral_v<Row>>>
    double* operator[](Row row)
    {
        return rowStarts[static_cast<std::size_t>(row)];
    }
    template <class Row, class = std::enable_if_t<std::is_integral_v<Row>>>
    const double* operator[](Row row) const
    {
        return rowStarts[static_cast<std::size_t>(row)];
    }

    // The rows as pointers, for code that walks a field given as such.
    operator const double* const*() const { return rowStarts.data(); }

private:
    // Room for rows x columns values, not yet set.
    void Allocate(int rows, int columns, const std::shared_ptr<ValueBlock>& block = nullptr);

    std::shared_ptr<double[]> values; // row after row
    std::vector<double*> rowStarts;   // into values, one per row
    int columns = 0;
};

// A field as decoded: its grid's layout (la1 .. nj, as the message gives
// it) and its values. The values cover min(nj, 500) rows and min(ni, 500)
// columns once sized (SizeData); a reader stays below RowCount() and
// ColumnCount(), which also keep within the values actually held.
class WaveData : public FieldLayout {
public:
    // Rows and columns that hold values of this field.
    int RowCount() const;
    int ColumnCount() const;
    // True when (row, col) is a cell of this field.
    bool HasCell(int row, int col) const
    {
        return row >= 0 && col >= 0 && row < RowCount() && col < ColumnCount();
    }
    // Gives data room for this field's rows and columns (from nj and ni, at
    // most 500 each), every value 0.0. Throws std::bad_alloc.
    void SizeData();

    wxDateTime validTime; // the instant the field is valid for
    int forecastHour = 0; // P1, or P2 when P1 is 0
    double parameter = 0; // GRIB parameter number
    FieldValues data;     // [row][column]; masked = kMaskedValue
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
