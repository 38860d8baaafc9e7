// The two global elevation grids: heights of the ground above sea level and
// depths of the sea (negative), one signed value per cell, no header, rows
// from north to south and each row from west to east.
//   "tbase.int"       5 arc-minutes, 4320 x 2160 cells, int32 big-endian,
//                     columns from 0 degrees eastward;
//   "ETOPO2.dos.bin"  2 arc-minutes, 10800 x 5400 cells, int16 little-endian,
//                     columns from 180 degrees west.
// A grid file is opened once and kept open; a look-up reads the one cell it
// needs from the file (one positioned read), as a seek and a read would.
#pragma once

#include <wx/file.h>
#include <wx/string.h>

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

// A stored cell: a signed integer of Bytes bytes in the given byte order.
template <int Bytes, bool BigEndian>
inline int DecodeCell(const unsigned char* p)
{
    if (Bytes == 4)
        return static_cast<std::int32_t>(
            BigEndian ? (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                            (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3])
                      : (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) |
                            (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]));
    return static_cast<std::int16_t>(BigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

// The read side of an open grid file: the cell rules of its layout over the
// file's descriptor. Every read asks the file as it is at that moment, so a
// file cut short, rewritten or gone with its medium while the program runs
// reads 0 where it no longer holds the cells, and never ends the program as
// a memory mapping of it would (a mapped page past the new end is a SIGBUS).
// A file replaced by another under its name is kept as it was while open.
class ElevationFile {
public:
    explicit ElevationFile(const GridLayout& layout) : layout_(layout) {}
    ElevationFile(const ElevationFile&) = delete;
    ElevationFile& operator=(const ElevationFile&) = delete;

    // The open file to read (not owned), or -1 for none: every cell reads 0.
    void Attach(int fd) { fd_ = fd; }

    const GridLayout& Layout() const { return layout_; }

    // Row of a latitude, or -1 outside the grid (beyond +-90, NaN, or the row
    // below the last one that -90 itself gives).
    int Row(float lat) const;
    // Column of a longitude, first brought into -180..180, wrapped into the row;
    // -1 for NaN or infinity.
    int Column(float lon) const;
    // Reads count cells of a row, from column on, into out as the file stores
    // them (Layout().cellBytes each), with one read. A cell the file does not
    // give whole (past its end, a failed read, outside the row) is 0 bytes.
    void ReadCells(int row, int column, int count, unsigned char* out) const;
    // Tells the system that the rows first .. last (those of the grid) are
    // about to be read, so that it fetches them from the disk in long reads
    // rather than read by read.
    void WillRead(int firstRow, int lastRow) const;
    // The value of a cell as ReadCells stored it.
    int Decode(const unsigned char* cell) const;
    // The stored value of a cell; 0 when the file does not hold it.
    int Cell(int row, int column) const;
    // The elevation at a position: the cell of Row(lat) and Column(lon), 0
    // outside the grid.
    int Lookup(float lat, float lon) const;

private:
    const GridLayout& layout_;
    int fd_ = -1;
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

// Elevation look-up for one paint of the soundings or the 3D profile, which
// look up only under the chart columns left .. right of geom: the grid's (the
// active one), or an empty function without a grid. Each grid row it needs is
// read once, and of the row only the cells under those columns (the whole row
// where they go round the globe), so a paint costs one short read per row,
// not a read per cell. A position elsewhere reads its own cell.
using ElevationLookup = std::function<int(float lat, float lon)>;
ElevationLookup GridLookup(const ElevationFile* grid, const ChartGeom& geom, int left, int right);

// The elevation the cursor readout shows: from the grid (the active one)
// where the readout asks for it (ReadoutHasElevation), else 0.
int ReadoutElevation(const ElevationFile* grid, const CursorPosition& pos);

} // namespace chart
