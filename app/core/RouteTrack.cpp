#include "RouteTrack.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool ReadNumberField(wxString field, double& value)
{
    field.Trim(true).Trim(false);
    return !field.empty() && field.ToCDouble(&value) && std::isfinite(value);
}

// The first character of the field from `from` up to `to` that is not white
// space as a trim takes it (ASCII white space only), or 0 when there is none.
wxUniChar FirstNonBlank(const wxString& text, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!(text[i] < 127 && wxIsspace(text[i])))
            return text[i];
    return 0;
}

bool IsEither(wxUniChar c, char upper) { return c == upper || c == wxTolower(upper); }

// The line of text from `from` up to `to`, read in place: the line is not
// copied, only the four number fields are.
bool ParseLine(const wxString& text, size_t from, size_t to, TrackPoint& point)
{
    // The next comma of the line at or after `at`, or `to`.
    const wxString::const_iterator start = text.begin();
    auto comma = [&start, to](size_t at) {
        return static_cast<size_t>(std::find(start + at, start + to, ',') - start);
    };
    // Where each of the first six comma-separated fields begins, and where
    // the sixth ends; what follows the sixth is not looked at, so a long
    // tail costs nothing.
    size_t begin[6];
    begin[0] = from;
    for (int f = 1; f < 6; ++f) {
        const size_t at = comma(begin[f - 1]);
        if (at == to)
            return false; // fewer than six fields
        begin[f] = at + 1;
    }
    const size_t sixthEnd = comma(begin[5]);
    auto end = [&begin, sixthEnd](int f) { return f < 5 ? begin[f + 1] - 1 : sixthEnd; };
    auto field = [&text, &begin, &end](int f) { return text.substr(begin[f], end(f) - begin[f]); };
    double latDegrees = 0, latMinutes = 0, lonDegrees = 0, lonMinutes = 0;
    if (!ReadNumberField(field(0), latDegrees) || !ReadNumberField(field(1), latMinutes) ||
        !ReadNumberField(field(3), lonDegrees) || !ReadNumberField(field(4), lonMinutes))
        return false;
    const wxUniChar latHemisphere = FirstNonBlank(text, begin[2], end(2));
    const wxUniChar lonHemisphere = FirstNonBlank(text, begin[5], end(5));
    if (latHemisphere == 0 || lonHemisphere == 0)
        return false;
    double lat = latDegrees + latMinutes / 60.0;
    double lon = lonDegrees + lonMinutes / 60.0;
    if (IsEither(latHemisphere, 'S'))
        lat = -lat;
    if (IsEither(lonHemisphere, 'W'))
        lon = -lon;
    point.lat = static_cast<float>(lat);
    point.lon = static_cast<float>(lon);
    return true;
}

} // namespace

std::vector<TrackPoint> ParseTrack(const wxString& text, size_t limit)
{
    std::vector<TrackPoint> points;
    for (size_t from = 0; from < text.length() && points.size() < limit;) {
        const size_t lineEnd = std::min(text.find('\n', from), text.length());
        const size_t to = lineEnd > from && text[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
        TrackPoint point;
        if (ParseLine(text, from, to, point))
            points.push_back(point);
        from = lineEnd + 1;
    }
    return points;
}

std::vector<TrackPoint> ReadTrackFile(const wxString& path, size_t limit)
{
    if (!wxFileExists(path))
        return {};
    wxLogNull quiet; // an unreadable track only means no track
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return {};
    // One octet beyond the limit tells a file that goes on past it.
    const wxFileOffset length = std::max<wxFileOffset>(file.Length(), 0);
    std::string bytes(static_cast<size_t>(std::min<wxFileOffset>(
                          length, static_cast<wxFileOffset>(kTrackFileReadLimit + 1))),
                      '\0');
    const size_t got = file.Read(&bytes[0], bytes.size());
    if (file.Error())
        return {};
    bytes.resize(got);
    if (got > kTrackFileReadLimit) {
        // Only whole lines within the limit are read.
        const size_t end = bytes.rfind('\n', kTrackFileReadLimit - 1);
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    // Latin-1 takes any byte, so a stray byte in a comment cannot lose the
    // whole file; the fields that matter are plain ASCII.
    const wxString text(bytes.data(), wxConvISO8859_1, bytes.size());
    std::string().swap(bytes);
    return ParseTrack(text, limit);
}
