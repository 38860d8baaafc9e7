#include "RouteTrack.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <cmath>

namespace {

bool ReadNumberField(wxString field, double& value)
{
    field.Trim(true).Trim(false);
    return !field.empty() && field.ToCDouble(&value) && std::isfinite(value);
}

bool StartsWithEither(wxString field, char upper)
{
    field.Trim(false);
    return !field.empty() && (field[0] == upper || field[0] == wxTolower(upper));
}

bool ParseLine(const wxString& line, TrackPoint& point)
{
    const wxArrayString fields = wxSplit(line, ',', '\0');
    if (fields.size() < 6)
        return false;
    double latDegrees = 0, latMinutes = 0, lonDegrees = 0, lonMinutes = 0;
    if (!ReadNumberField(fields[0], latDegrees) || !ReadNumberField(fields[1], latMinutes) ||
        !ReadNumberField(fields[3], lonDegrees) || !ReadNumberField(fields[4], lonMinutes))
        return false;
    if (wxString(fields[2]).Trim(true).Trim(false).empty() ||
        wxString(fields[5]).Trim(true).Trim(false).empty())
        return false;
    double lat = latDegrees + latMinutes / 60.0;
    double lon = lonDegrees + lonMinutes / 60.0;
    if (StartsWithEither(fields[2], 'S'))
        lat = -lat;
    if (StartsWithEither(fields[5], 'W'))
        lon = -lon;
    point.lat = static_cast<float>(lat);
    point.lon = static_cast<float>(lon);
    return true;
}

} // namespace

std::vector<TrackPoint> ParseTrack(const wxString& text, size_t limit)
{
    std::vector<TrackPoint> points;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens() && points.size() < limit) {
        wxString line = lines.GetNextToken();
        if (line.EndsWith("\r"))
            line.RemoveLast();
        TrackPoint point;
        if (ParseLine(line, point))
            points.push_back(point);
    }
    return points;
}

std::vector<TrackPoint> ReadTrackFile(const wxString& path, size_t limit)
{
    if (!wxFileExists(path))
        return {};
    wxLogNull quiet; // an unreadable track only means no track
    wxFFile file(path, "rb");
    wxString text;
    // Latin-1 takes any byte, so a stray byte in a comment cannot lose the
    // whole file; the fields that matter are plain ASCII.
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvISO8859_1))
        return {};
    return ParseTrack(text, limit);
}
