// The two global elevation grids: heights of the ground above sea level and
// depths of the sea (negative), one signed value per cell, no header, rows
// from north to south and each row from west to east.
//   "tbase.int"       5 arc-minutes, 4320 x 2160 cells, int32 big-endian,
//                     columns from 0 degrees eastward;
//   "ETOPO2.dos.bin"  2 arc-minutes, 10800 x 5400 cells, int16 little-endian,
//                     columns from 180 degrees west.
// A grid file is opened once and mapped read-only; a look-up reads the one
// cell it needs, with the same result as a seek and a read of that cell.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "CursorReadout.h"
#include "SystemData.h"

namespace chart {

// The layout of one grid file.
struct GridLayout {
    const char* fileName;
    int columns;
    int rows;
    int cellBytes; // 4 (int32) or 2 (int16)
    bool bigEndian;
    float cellsPerDegree;
    int equatorRow;   // row = equatorRow - trunc(cellsPerDegree * lat)
    int columnOffset; // column = trunc(cellsPerDegree * lon) + columnOffset
};
extern const GridLayout kTbaseLayout;  // "tbase.int"
extern const GridLayout kEtopo2Layout; // "ETOPO2.dos.bin"

// The read side of an open grid file: the cell rules of its layout over a
// read-only mapping of the file. A cell past the end of a short file reads 0.
class ElevationFile {
public:
    explicit ElevationFile(const GridLayout& layout) : layout_(layout) {}
    ~ElevationFile();
    ElevationFile(const ElevationFile&) = delete;
    ElevationFile& operator=(const ElevationFile&) = delete;

    // Maps the open file of the given length; false (and nothing mapped) when
    // the file cannot be mapped. An empty file maps as a grid of zeros.
    bool Map(int fd, std::int64_t length);
    void Unmap();

    const GridLayout& Layout() const { return layout_; }

    // Row of a latitude, or -1 outside the grid (beyond +-90, NaN, or the row
    // below the last one that -90 itself gives).
    int Row(float lat) const;
    // Column of a longitude, first brought into -180..180, wrapped into the row;
    // -1 for NaN or infinity.
    int Column(float lon) const;
    // The stored value of a cell; 0 when the file ends before the cell.
    int Cell(int row, int column) const
    {
        const std::int64_t offset =
            (static_cast<std::int64_t>(row) * layout_.columns + column) * layout_.cellBytes;
        if (offset < 0 || offset + layout_.cellBytes > length_)
            return 0;
        const unsigned char* p = data_ + offset;
        if (layout_.cellBytes == 4) {
            const std::uint32_t v =
                layout_.bigEndian ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                        (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3])
                                  : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                                        (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
            return static_cast<std::int32_t>(v);
        }
        const std::uint16_t v = layout_.bigEndian ? std::uint16_t((p[0] << 8) | p[1])
                                                  : std::uint16_t((p[1] << 8) | p[0]);
        return static_cast<std::int16_t>(v);
    }
    // The cells of a whole row when the file holds all of them, else null.
    const unsigned char* RowCells(int row) const
    {
        const std::int64_t rowBytes =
            static_cast<std::int64_t>(layout_.columns) * layout_.cellBytes;
        const std::int64_t offset = static_cast<std::int64_t>(row) * rowBytes;
        return row >= 0 && offset + rowBytes <= length_ ? data_ + offset : nullptr;
    }
    // The elevation at a position: the cell of Row(lat) and Column(lon), 0
    // outside the grid.
    int Lookup(float lat, float lon) const
    {
        const int r = Row(lat);
        if (r < 0)
            return 0;
        const int c = Column(lon);
        if (c < 0)
            return 0;
        return Cell(r, c);
    }

private:
    const GridLayout& layout_;
    const unsigned char* data_ = nullptr;
    std::int64_t length_ = 0;
    void* mapping_ = nullptr;
    std::size_t mappedBytes_ = 0;
};

} // namespace chart

// The 5-minute grid "tbase.int".
class CSeaDepth {
public:
    CSeaDepth();
    virtual ~CSeaDepth();
    CSeaDepth(const CSeaDepth&) = delete;
    CSeaDepth& operator=(const CSeaDepth&) = delete;

    // Opens "tbase.int" from the system data folder when it is there, else from
    // folder (ending with "/"); sets open. No message either way.
    void Init(wxString folder, wxString systemFolder = chart::kSystemDataFolder);
    // The stored elevation of the cell holding the position; 0 when the grid is
    // not open, the position lies outside the grid or the file ends before it.
    int LComputeDepth(float lat, float lon) const { return open ? grid_.Lookup(lat, lon) : 0; }
    const chart::ElevationFile& Grid() const { return grid_; }

    wxString folder;
    bool open = false;
    wxFile file;

private:
    chart::ElevationFile grid_;
};

// The 2-minute grid "ETOPO2.dos.bin"; the same interface as CSeaDepth.
class CSeaDepth2 {
public:
    CSeaDepth2();
    virtual ~CSeaDepth2();
    CSeaDepth2(const CSeaDepth2&) = delete;
    CSeaDepth2& operator=(const CSeaDepth2&) = delete;

    void Init(wxString folder, wxString systemFolder = chart::kSystemDataFolder);
    int LComputeDepth(float lat, float lon) const { return open ? grid_.Lookup(lat, lon) : 0; }
    const chart::ElevationFile& Grid() const { return grid_; }

    wxString folder;
    bool open = false;
    wxFile file;

private:
    chart::ElevationFile grid_;
};

namespace chart {

// The grid that serves a look-up: the 2-minute grid when open, else the
// 5-minute grid when open, else none. A missing grid counts as not open.
const ElevationFile* ActiveGrid(const CSeaDepth2* twoMinute, const CSeaDepth* fiveMinute);
inline const ElevationFile* ActiveGrid(const CSeaDepth2& twoMinute, const CSeaDepth& fiveMinute)
{
    return ActiveGrid(&twoMinute, &fiveMinute);
}

// Elevation look-up for the soundings and the 3D profile: the grid's (the
// active one), or an empty function without a grid.
using ElevationLookup = std::function<int(float lat, float lon)>;
ElevationLookup GridLookup(const ElevationFile* grid);

// The elevation the cursor readout shows: from the grid (the active one)
// where the readout asks for it (ReadoutHasElevation), else 0.
int ReadoutElevation(const ElevationFile* grid, const CursorPosition& pos);

} // namespace chart
