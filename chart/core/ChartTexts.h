// Texts and text anchors of the chart: window title, header line, record
// title, graticule labels, course and speed, and the upload id. User texts
// (file names, record labels) are joined to these, never used as formats.
#pragma once

#include <string>
#include <vector>

namespace chart {

// "Isovane 10.02 " followed by the GRIB file name.
std::string WindowTitle(const std::string& gribFile);

// The own position as the header shows it, e.g. "50 30.0 North 1 12.0 West".
// The longitude is first brought into -180..180.
std::string PositionText(double lat, double lon);

// The record title: "NO GRIB LOADED" before a load; else the label of the
// current record, with " Matched overlay." or " UNMATCHED!" when both kinds
// are loaded. A record index past a list reads as an empty label.
std::string RecordTitle(bool loaded, const std::vector<std::string>& vectorLabels,
                        const std::vector<std::string>& bitmapLabels, int currentRecord);

// Item index of a list, or "" when there is no such item.
std::string LabelAt(const std::vector<std::string>& labels, int index);

std::string CogText(double course); // "COG: %3.1f"
std::string SogText(double speed);  // "SOG: %3.1f"

// The upload id made from the local time: year, Julian day number, hour and
// minute one after another, then ".txt" (14:07 gives "...147.txt").
std::string FtpIdText(int year, int julianDay, int hour, int minute);

struct ChartText {
    int x = 0;
    int y = 0;
    std::string text;
};

// The graticule of a paint (drawn only when visible, scale > 0.5).
// Parallels run from x = -2400 to 2400, meridians from y = -400 to 2400.
struct Graticule {
    bool visible = false;
    std::vector<int> parallelY;
    std::vector<int> meridianX;
    std::vector<ChartText> meridianLabels; // "%i" of the meridian's longitude
};
// w: MeridianSpacing of the own latitude; truncLon: own longitude truncated
// to whole degrees; top: the chart y of the window's top edge (y0).
Graticule GraticuleLayout(float scale, int w, int truncLon, int top);

// The three latitude labels at the left edge (scale below 10): d + 5, d and
// d - 5, d being the own latitude in whole degrees; left is the chart x of the
// window's left edge (x0). Empty at scale 10 and above.
std::vector<ChartText> LatitudeLabels(double ownLat, float scale, int left);

} // namespace chart
