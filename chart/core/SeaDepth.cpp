#include "SeaDepth.h"

#include <wx/filename.h>
#include <wx/log.h>

#include <sys/mman.h>

#include <cmath>

namespace chart {

const GridLayout kTbaseLayout{"tbase.int", 4320, 2160, 4, true, 12.0f, 1080, 0};
const GridLayout kEtopo2Layout{"ETOPO2.dos.bin", 10800, 5400, 2, false, 30.0f, 2700, 5400};

ElevationFile::~ElevationFile() { Unmap(); }

bool ElevationFile::Map(int fd, std::int64_t length)
{
    Unmap();
    if (length <= 0)
        return true; // every cell lies past the end: all zeros
    void* p = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED)
        return false;
    mapping_ = p;
    mappedBytes_ = static_cast<std::size_t>(length);
    data_ = static_cast<const unsigned char*>(p);
    length_ = length;
    return true;
}

void ElevationFile::Unmap()
{
    if (mapping_)
        ::munmap(mapping_, mappedBytes_);
    mapping_ = nullptr;
    mappedBytes_ = 0;
    data_ = nullptr;
    length_ = 0;
}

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
    grid.Unmap();
    if (file.IsOpened())
        file.Close();
    const wxString path = folder + name;
    if (!wxFileName::FileExists(path))
        return;
    wxLogNull quiet; // an unreadable file means no grid, without a message
    if (!file.Open(path, wxFile::read))
        return;
    const wxFileOffset length = file.Length();
    if (length < 0 || !grid.Map(file.fd(), length)) {
        file.Close();
        return;
    }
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

ElevationLookup GridLookup(const ElevationFile* grid)
{
    if (!grid)
        return {};
    return [grid](float lat, float lon) { return grid->Lookup(lat, lon); };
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
