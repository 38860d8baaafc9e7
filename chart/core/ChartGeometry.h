// Flat chart geometry: positions to chart pixels and back, degree
// trigonometry, great circles, zoom steps and the raster layout.
//
// Chart pixel coordinates are offsets from the chart centre, y growing
// downwards. At scale s one degree of latitude is 120/s pixels and one degree
// of longitude 120*cos(t)/s pixels, t being the centre latitude truncated to
// whole degrees. The float/double steps below are part of the behaviour: the
// raster, the readout and the recentring all rely on the same rounding.
#pragma once

#include <vector>

namespace chart {

struct ChartPoint {
    int x = 0;
    int y = 0;
};

inline bool operator==(ChartPoint a, ChartPoint b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(ChartPoint a, ChartPoint b) { return !(a == b); }

// A line between two chart points.
struct ChartLine {
    ChartPoint a;
    ChartPoint b;
};

// Where a position that cannot be placed (NaN, infinity) lands: far off any
// window, and small enough that differences of two such points cannot overflow.
constexpr int kFarOffChart = 1000000;

// The degree-to-radian factor of the chart mapping (6 digits, as drawn).
constexpr double kChartRadian = 0.0174533;

// The latitude whose cosine scales longitude, truncated toward zero and held
// within +-89 so that the scaling never vanishes or changes sign.
int CosineLatitude(float centreLat);

// A position as the chart places it: lon is the turn of its longitude the
// chart draws it at (within 180 degrees of the centre's for Place), xy its
// chart point.
struct PlacedPosition {
    float lat = 0.0f;
    float lon = 0.0f;
    ChartPoint xy;
};

// A line between two positions as the chart draws it, its two ends judged
// together: the short way round the globe, never more than half the world
// long. The first end lies where the chart places it, whole.b is the second
// end taken the short way from it. When the short way passes the meridian
// opposite the chart centre (the chart's edge in longitude), whole.b lies
// beyond that edge and the line is drawn as two pieces split there, one
// ending at each edge of the chart (one, when the other would have no
// length); so no line is drawn across the chart.
struct ChartSegment {
    ChartLine whole;
    bool crossesEdge = false;
    int count = 1; // pieces drawn: whole, or its parts at the edges
    ChartLine pieces[2];

    const ChartLine* begin() const { return pieces; }
    const ChartLine* end() const { return pieces + count; }
};

struct ChartGeom {
    float centreLat = 0.0f;
    float centreLon = 0.0f;
    float scale = 5.0f; // degrees of latitude per 120 pixels

    // The chart point of a position, its longitude taken nearest the
    // centre's (Place(lat, lon).xy).
    ChartPoint PosToXY(float lat, float lon) const;
    // A position placed nearest the centre, as PosToXY places it.
    PlacedPosition Place(float lat, float lon) const;
    // A position placed at the turn of its longitude nearest nearLon rather
    // than the centre's: the points of one symbol (a barb, a ship) are laid
    // out at the longitude their anchor was placed at, so the symbol is
    // drawn whole where its anchor is, also beyond the chart's edge.
    PlacedPosition PlaceNear(float lat, float lon, double nearLon) const;
    // The line between two positions placed by Place, the short way.
    ChartSegment Segment(const PlacedPosition& from, const PlacedPosition& to) const;
    ChartSegment Segment(float lat1, float lon1, float lat2, float lon2) const;
    void PixToPos(ChartPoint p, float* lat, float* lon) const;
    // The two halves of PixToPos: latitude depends only on the row, longitude
    // only on the column; PixToPos is made of exactly these two.
    float PixToLat(int py) const;
    float PixToLon(int px) const;
    // Degrees of longitude across a width of the chart given in units of 120
    // pixels (x / 120 for x pixels): scale * units / cos(t), the expression
    // PixToLon places a column with.
    double LonAcross(double units) const;

private:
    // The chart point of a latitude and a longitude already turned.
    ChartPoint XYAt(float lat, float placedLon) const;
};

// Whether the line between two placed positions is the short way round: its
// ends lie no more than half the world apart in longitude. A line that is not
// would run the long way round, across the chart.
bool IsShortWay(const PlacedPosition& a, const PlacedPosition& b);

// Chart centre for a paint: whole degrees (truncated toward zero) at scale 1
// and above, the own position itself below.
ChartGeom ChartCentre(double ownLat, double ownLon, float scale);

// Pixels per degree of longitude at scale 1, w = (int)(120*cos(t)).
int MeridianSpacing(double ownLat);

// Longitude brought into -180..180 (both ends kept as they are).
double NormaliseLongitude(double lon);

// The longitude of the same meridian that lies nearest the chart centre's,
// east or west: lon plus or minus whole turns, within 180 degrees of
// centreLon (a meridian exactly opposite keeps its side). Every position the
// chart draws goes through it, so that a chart near 180 degrees shows what
// lies across the date line.
double NearestLongitude(double lon, double centreLon);

// Degree trigonometry. The inverse functions clamp their argument to [-1, 1].
double sind(double a);
double cosd(double a);
double dasn(double x);
double dacs(double x);

// Initial course (degrees true, 0..360) and distance (nautical miles) from the
// first position to the second. Always finite.
void GreatCircle(double lat1, double lon1, double lat2, double lon2, double* course,
                 double* distance);

// Position reached from (lat, lon) along course (degrees true) after distance
// degrees of arc; longitude in -180..180. Always finite.
void GreatCircleProgress(double lat, double lon, double course, double distance, double* lat2,
                         double* lon2);

// Stepwise zoom: divide or multiply by 1.3 within the limits; false when the
// scale is at its limit and nothing changes.
bool ZoomIn(float& scale);
bool ZoomOut(float& scale);

// Fixed zoom levels, command ids 10070 (1x) to 10076 (7x); 0 for another id.
float ZoomLevelScale(int commandId);
// The menu check of a fixed zoom level: the scale equals the stored level.
bool ZoomLevelChecked(float scale, int commandId);

// The colour raster: 1600 x 1200 pixels sampled at scale 5 around the centre.
constexpr int kRasterWidth = 1600;
constexpr int kRasterHeight = 1200;
constexpr float kRasterScale = 5.0f;

// Latitude of every raster row and longitude of every raster column, with the
// exact expressions of PixToPos at scale 5: the raster pixel (x, y) samples
// (lat[y], lon[x]) exactly as PixToPos(x - 800, y - 600) would.
struct RasterAxes {
    std::vector<float> lat; // kRasterHeight rows
    std::vector<float> lon; // kRasterWidth columns
};
RasterAxes RasterSampleAxes(float centreLat, float centreLon);

// How the stored raster is copied onto the chart at a scale (s > 0.99):
// cut the source rectangle out of the raster, scale it to the destination
// size and draw it at the destination corner (chart coordinates).
struct RasterBlit {
    int srcX, srcY, srcW, srcH;
    int dstX, dstY, dstW, dstH;
};
RasterBlit RasterBlitLayout(float scale);

} // namespace chart
