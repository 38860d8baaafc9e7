#pragma once
// The vessel's recorded track, "route.txt", written by the tracker: one point
// a line, "47, 35.120, N, 122, 20.500, W" followed by anything.
#include <wx/string.h>

#include <vector>

struct TrackPoint {
    float lat = 0; // degrees, south negative
    float lon = 0; // degrees, west negative
};

// Most points of a track.
constexpr int kTrackPointLimit = 4000;

// Parses the text line by line (CR LF or LF; a last line without an end is
// kept). A line is a point when it has at least six comma-separated fields:
// latitude degrees, minutes, hemisphere, longitude degrees, minutes,
// hemisphere, the four numbers written with a dot whatever the locale. A
// hemisphere beginning with S or s makes the latitude negative, W or w the
// longitude. Other lines (headers, blank or damaged lines) are skipped. At
// most limit points are kept.
std::vector<TrackPoint> ParseTrack(const wxString& text, size_t limit = kTrackPointLimit);

// Most octets of the file that are read: far more than a full track takes
// (a point is a line of some 30 characters), so a runaway file costs
// bounded memory and time.
constexpr size_t kTrackFileReadLimit = size_t(4) << 20;

// Reads and parses the file, up to kTrackFileReadLimit octets (a line cut
// there is dropped); no points when it is missing or empty.
std::vector<TrackPoint> ReadTrackFile(const wxString& path, size_t limit = kTrackPointLimit);
