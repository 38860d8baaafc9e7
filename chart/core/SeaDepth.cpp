#include "SeaDepth.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace chart {

const GridLayout kTbaseLayout{"tbase.int", 4320, 2160, 4, true, 12.0f, 1080, 0};
const GridLayout kEtopo2Layout{"ETOPO2.dos.bin", 10800, 5400, 2, false, 30.0f, 2700, 5400};

int ElevationFile::Row(float lat) const
{
    // The range check comes first so that the conversion below is defined; it
    // also keeps latitudes just past the pole off the first row.
    if (!(lat >= -90.0f && lat <= 90.0f))
        return -1;
    const int r = layout_.equatorRow - static_cast<int>(layout_.cellsPerDegree * lat);
    return r >= 0 && r < layout_.rows ? r : -1;
}

int ElevationFile::Column(float lon) const
{
    if (!std::isfinite(lon))
        return -1;
    if (lon > 180.0f || lon < -180.0f) {
        lon = std::fmod(lon, 360.0f);
        if (lon > 180.0f)
            lon -= 360.0f;
        if (lon < -180.0f)
            lon += 360.0f;
    }
    int c = static_cast<int>(layout_.cellsPerDegree * lon) + layout_.columnOffset;
    // tbase: a negative column counts from the end of the row; ETOPO2: 180 E is
    // the same meridian as the first column, 180 W.
    if (c < 0)
        c += layout_.columns;
    if (c >= layout_.columns)
        c -= layout_.columns;
    return c;
}

void ElevationFile::ReadCells(int row, int column, int count, unsigned char* out) const
{
    if (count <= 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(count) * layout_.cellBytes;
    std::size_t got = 0;
    if (fd_ >= 0 && row >= 0 && row < layout_.rows && column >= 0 &&
        static_cast<std::int64_t>(column) + count <= layout_.columns) {
        const off_t offset =
            (static_cast<off_t>(row) * layout_.columns + column) * layout_.cellBytes;
        while (got < bytes) {
            const ssize_t n =
                ::pread(fd_, out + got, bytes - got, offset + static_cast<off_t>(got));
            if (n > 0)
                got += static_cast<std::size_t>(n);
            else if (n == 0 || errno != EINTR)
                break; // the end of the file, or it cannot be read any more
        }
    }
    got -= got % layout_.cellBytes; // a cell the file holds only in part reads 0 too
    std::memset(out + got, 0, bytes - got);
}

void ElevationFile::WillRead(int firstRow, int lastRow) const
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, layout_.rows - 1);
    if (fd_ < 0 || firstRow > lastRow)
        return;
    const off_t rowBytes = static_cast<off_t>(layout_.columns) * layout_.cellBytes;
    ::posix_fadvise(fd_, firstRow * rowBytes, (lastRow - firstRow + 1) * rowBytes,
                    POSIX_FADV_WILLNEED);
}

int ElevationFile::Decode(const unsigned char* cell) const
{
    if (layout_.cellBytes == 4)
        return layout_.bigEndian ? DecodeCell<4, true>(cell) : DecodeCell<4, false>(cell);
    return layout_.bigEndian ? DecodeCell<2, true>(cell) : DecodeCell<2, false>(cell);
}

int ElevationFile::Cell(int row, int column) const
{
    unsigned char cell[4];
    ReadCells(row, column, 1, cell);
    return Decode(cell);
}

int ElevationFile::Lookup(float lat, float lon) const
{
    const int r = Row(lat);
    if (r < 0)
        return 0;
    const int c = Column(lon);
    if (c < 0)
        return 0;
    return Cell(r, c);
}

namespace {

// The shared part of both Init functions.
void OpenGrid(const wxString& folderIn, const wxString& systemFolder, wxString& folder, bool& open,
              wxFile& file, ElevationFile& grid)
{
    const wxString name = grid.Layout().fileName;
    folder = folderIn;
    if (!systemFolder.empty() && wxFileName::FileExists(systemFolder + name))
        folder = systemFolder;
    open = false;
    grid.Attach(-1);
    if (file.IsOpened())
        file.Close();
    const wxString path = folder + name;
    if (!wxFileName::FileExists(path))
        return;
    wxLogNull quiet; // an unreadable file means no grid, without a message
    if (!file.Open(path, wxFile::read))
        return;
    grid.Attach(file.fd());
    open = true;
}

} // namespace

const ElevationFile* ActiveGrid(const CSeaDepth2* twoMinute, const CSeaDepth* fiveMinute)
{
    if (twoMinute && twoMinute->open)
        return &twoMinute->Grid();
    if (fiveMinute && fiveMinute->open)
        return &fiveMinute->Grid();
    return nullptr;
}

namespace {

// The cells of a grid row that a paint reads: count columns from first on,
// going on from the row's first column past its last.
struct ColumnSpan {
    int first;
    int count;
};

// The columns under the chart columns left .. right of geom: from the one
// under left eastwards to the one under right, or the whole row when they
// are a turn apart or more (or cannot be placed).
ColumnSpan ChartColumns(const ElevationFile& grid, const ChartGeom& geom, int left, int right)
{
    const int columns = grid.Layout().columns;
    const ColumnSpan wholeRow{0, columns};
    // Degrees of longitude from left to right, as PixToLon spaces them; a
    // degree short of a turn is near enough to read the whole row.
    if (!(geom.LonAcross((right - left) / 120.0) < 359))
        return wholeRow;
    const int west = grid.Column(geom.PixToLon(left));
    const int east = grid.Column(geom.PixToLon(right));
    if (west < 0 || east < 0)
        return wholeRow;
    return {west, (east - west + columns) % columns + 1};
}

} // namespace

ElevationLookup GridLookup(const ElevationFile* grid, const ChartGeom& geom, int left, int right)
{
    if (!grid)
        return {};
    const ColumnSpan span = ChartColumns(*grid, geom, left, right);
    // The rows read so far in this paint. A paint needs a few hundred at most
    // (the 3D profile 128, the soundings 48); past the bound they are dropped
    // and read again, so a caller looking up everywhere stays bounded.
    constexpr std::size_t kRowsKept = 256;
    using Rows = std::unordered_map<int, std::vector<unsigned char>>;
    auto rows = std::make_shared<Rows>();
    return [grid, span, rows](float lat, float lon) {
        const int r = grid->Row(lat);
        const int c = grid->Column(lon);
        if (r < 0 || c < 0)
            return 0;
        const GridLayout& layout = grid->Layout();
        int offset = c - span.first; // cells from the span's first
        if (offset < 0)
            offset += layout.columns;
        if (offset >= span.count)
            return grid->Cell(r, c);
        auto found = rows->find(r);
        if (found == rows->end()) {
            if (rows->size() >= kRowsKept)
                rows->clear();
            std::vector<unsigned char> cells(static_cast<std::size_t>(span.count) *
                                             layout.cellBytes);
            // To the end of the row, then on from its first column.
            const int head = std::min(span.count, layout.columns - span.first);
            grid->ReadCells(r, span.first, head, cells.data());
            grid->ReadCells(r, 0, span.count - head,
                            cells.data() + static_cast<std::size_t>(head) * layout.cellBytes);
            found = rows->emplace(r, std::move(cells)).first;
        }
        return grid->Decode(found->second.data() +
                            static_cast<std::size_t>(offset) * layout.cellBytes);
    };
}

int ReadoutElevation(const ElevationFile* grid, const CursorPosition& pos)
{
    if (!grid || !ReadoutHasElevation(pos))
        return 0;
    return grid->Lookup(pos.lat, pos.lon);
}

} // namespace chart

CSeaDepth::CSeaDepth() : grid_(chart::kTbaseLayout) {}
CSeaDepth::~CSeaDepth() = default;

void CSeaDepth::Init(wxString folderIn, wxString systemFolder)
{
    chart::OpenGrid(folderIn, systemFolder, folder, open, file, grid_);
}

CSeaDepth2::CSeaDepth2() : grid_(chart::kEtopo2Layout) {}
CSeaDepth2::~CSeaDepth2() = default;

void CSeaDepth2::Init(wxString folderIn, wxString systemFolder)
{
    chart::OpenGrid(folderIn, systemFolder, folder, open, file, grid_);
}
