// The coastline store: one fixed array of coastline points, filled once at
// start-up from the coastline files and then only read by the painting.
//
// Two text formats feed it:
//  - the tab format ("16807.dat"): "lon<TAB>lat" lines, a line holding "#"
//    starts a new line code; only one data line in 21 is used, counted
//    across line codes. A ring, a line whose last data line lies where its
//    first one does, is stored closed: when the thinning left its end out,
//    its first point kept is repeated after its last one. No other line is
//    closed;
//  - the "XX" format ("hicoord.xmp", "medcoord.xmp", "locoord.xmp"):
//    "latXXlon" followed by two code characters (kind, segment) and CR LF.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "SystemData.h"

class wxFile;

// One coastline point. Consecutive points with the same segment code belong
// to one line; kind chooses the pen ('A', 'B', 'C').
struct CoastPoint {
    double lat;
    double lon;
    char kind;
    char segment;
};

namespace chart {

// The points the store holds.
constexpr int kCoastCapacity = 1083020;

// A coastline file larger than this is not read: no coastline set comes near
// it, and it bounds the memory a wrong file can take.
constexpr long long kCoastFileLimit = 512LL * 1024 * 1024;

// What became of one coastline file.
enum class CoastFileStatus {
    Loaded,       // read to its end
    NotFound,     // in neither folder, or cannot be opened: silently skipped
    CouldNotRead, // opened but the read gave no data: the owner tells the user
    NoMemory,     // no room for the file's buffer or the store (or too large)
    StoreFull,    // the store filled up before the end of the file
};

struct CoastFileResult {
    wxString name; // the file name asked for
    wxString path; // where it was looked for last
    CoastFileStatus status;
};

// The message the owner shows for a status, or "" for none.
wxString CoastNoticeText(CoastFileStatus status);

// Reads a number the way the coastline files write it, in any locale: blanks
// and one '+' skipped, then a decimal number with an optional exponent; text
// without a number gives 0. Only [begin, end) is read.
double ParseCoastNumber(const char* begin, const char* end);

// Asks for 2 MB pages under the whole 2 MB ranges of a big block that is
// about to be written from start to end (the store, the buffer that holds a
// tab-format file whole; the "XX" files are read in small pieces). Only a
// hint; nothing changes where it is not taken.
void PreferLargePages(void* block, std::size_t bytes);

} // namespace chart

class CWorldMap {
public:
    CWorldMap();
    virtual ~CWorldMap();
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Loads the coastline files once: with mode "VARIABLE" "16807.dat" and then
    // the file of the resolution ("HI" hicoord.xmp, "STD" medcoord.xmp, any
    // other locoord.xmp); with any other mode "locoord.xmp" only. step: one
    // line in step of the "XX" files is used.
    void LoadAll(wxString mode, int step);
    // Read one file of the tab or the "XX" format into the store; 1 when the
    // whole file was read, 0 otherwise (see results for why).
    int LoadXFileSet(wxString name);
    int LoadYFileSet(wxString name);

    int lineStep = 1;
    // Folder of the coastline files, ending with "/"; the owner sets it to the
    // resources folder.
    wxString folder = "./";
    int count = 0;
    bool loaded = false;
    wxString resolution = "STD";
    // kCoastCapacity points on the heap; null when that memory was not there.
    std::unique_ptr<CoastPoint[]> points;

    // Looked at first for each file on its own; a file found there does not
    // stop the next file being taken from folder.
    wxString systemFolder = chart::kSystemDataFolder;
    // One entry for each loader call, in order; the owner shows the notices.
    std::vector<chart::CoastFileResult> results;

private:
    // Finds and opens the file and checks its size; false (with the result
    // noted) when there is nothing to read.
    bool OpenFile(const wxString& name, wxFile* file, long long* size);
    // Finds, opens and reads the file; null (with the result noted) when there
    // is nothing to parse.
    std::unique_ptr<char[]> ReadFile(const wxString& name, long long* length);
    int Finish(const wxString& name, chart::CoastFileStatus status);
    wxString lastPath_;
};
