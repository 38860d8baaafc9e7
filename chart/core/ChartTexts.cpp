/*
 * Builds the chart's display strings and text anchors from plain numbers: the header position,
 * record title, course and speed readouts, upload id, and the graticule lines and labels laid out
 * for a scale. Each function returns its texts by value, and the graticule and latitude anchors
 * are chart coordinates scaled by z = scale / 5, so at scale 5 they stand unscaled.
 */
#include "ChartTexts.h"

#include <cmath>
#include <cstdlib>

#include "ChartGeometry.h"
#include "TextFormat.h"

namespace chart {

std::string WindowTitle(const std::string& gribFile)
{
    return std::string("Isovane 10.02") + " " + gribFile;
}

std::string PositionText(double lat, double lon)
{
    lon = NormaliseLongitude(lon);
    const float flat = static_cast<float>(lat);
    const float flon = static_cast<float>(lon);
    // Degrees truncate toward zero and the minutes keep the sign, so latitude -50.5 gives d = -50,
    // m = -30; the southern and western branches print the magnitudes, "50 30.0 South".
    const int d = static_cast<int>(flat);
    const float m = (flat - d) * 60;
    const int e = static_cast<int>(flon);
    const float n = (flon - e) * 60;
    std::string text;
    if (lat > 0)
        text = Printf("%i %4.1f ", d, m) + "North ";
    else if (lat < 0)
        text = Printf("%i %4.1f ", std::abs(d), 0.0f - m) + "South "; // never "-0.0"
    else
        text = Printf("%i %4.1f ", d, m) + "Equator ";
    // Longitude exactly 0, 180 or -180 falls through to the last branch.
    if (lon > 0 && lon < 180)
        text += Printf("%i %4.1f ", e, n) + "East ";
    else if (lon > -180 && lon < 0)
        text += Printf("%i %4.1f ", std::abs(e), 0.0f - n) + "West";
    else
        text += Printf("%i %4.1f ", std::abs(e), std::fabs(std::trunc(static_cast<double>(n)))) +
                "Prime Meridian";
    return text;
}

std::string LabelAt(const std::vector<std::string>& labels, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= labels.size())
        return std::string();
    return labels[index];
}

std::string RecordTitle(bool loaded, const std::vector<std::string>& vectorLabels,
                        const std::vector<std::string>& bitmapLabels, int currentRecord)
{
    if (!loaded)
        return "NO GRIB LOADED";
    if (vectorLabels.empty())
        return LabelAt(bitmapLabels, currentRecord);
    std::string title = LabelAt(vectorLabels, currentRecord);
    if (!bitmapLabels.empty()) {
        // Matched only when the index is inside both lists and the two labels are equal.
        const bool matched = currentRecord >= 0 &&
                             static_cast<size_t>(currentRecord) < bitmapLabels.size() &&
                             static_cast<size_t>(currentRecord) < vectorLabels.size() &&
                             bitmapLabels[currentRecord] == vectorLabels[currentRecord];
        title += matched ? " Matched overlay." : " UNMATCHED!";
    }
    return title;
}

std::string CogText(double course) { return Printf("COG: %3.1f", course); }
std::string SogText(double speed) { return Printf("SOG: %3.1f", speed); }

std::string FtpIdText(int year, int julianDay, int hour, int minute)
{
    // The numbers are joined without padding or separators.
    return Printf("%i%i%i%i", year, julianDay, hour, minute) + ".txt";
}

Graticule GraticuleLayout(float scale, int w, int truncLon, int top)
{
    Graticule g;
    g.visible = scale > 0.5f;
    if (!g.visible)
        return g;
    const float z = scale / 5;
    // Parallels come every 60 units, doubled and divided by z: at scale 5 they are 120 pixels
    // apart, five degrees of latitude.
    for (int i = -1080; i <= 960; i += 60)
        g.parallelY.push_back(static_cast<int>(2 * i / z));
    // A smaller spacing w gives a larger n, so more meridians are laid out; w of zero or less
    // leaves only the k = 0 meridian.
    const int n = w > 0 ? 20 * (1024 / w + 2) : 0;
    for (int k = -(n / 5); k <= n; ++k) {
        const int x = static_cast<int>(k * w / z);
        g.meridianX.push_back(x);
        const int labelX = static_cast<int>(k * w / z + 11);
        if (labelX <= 199 && scale < 10) {
            // Meridian k lies 5k degrees from the truncated own longitude at any scale, since both
            // its x and w scale alike.
            const int lon = static_cast<int>(NormaliseLongitude(truncLon + 5.0 * k));
            g.meridianLabels.push_back({labelX, top + 35, Printf("%i", lon)});
        }
    }
    return g;
}

std::vector<ChartText> LatitudeLabels(double ownLat, float scale, int left)
{
    std::vector<ChartText> labels;
    if (!(scale < 10))
        return labels;
    const float z = scale / 5;
    // Truncated toward zero through float, as in PositionText.
    const int d = static_cast<int>(static_cast<float>(ownLat));
    labels.push_back({left + 10, static_cast<int>(-150 / z), Printf("%i", d + 5)});
    labels.push_back({left + 10, 5, Printf("%i", d)});
    labels.push_back({left + 10, static_cast<int>(150 / z), Printf("%i", d - 5)});
    return labels;
}

} // namespace chart
