// The cursor readout of the status bar: the position under the mouse, the
// ground elevation there and the values of the loaded weather fields, as
// texts. The view asks the grids and fields for the values and strings the
// parts together in this order:
//   PositionReadout, then (wind barbs shown, the vector record on the chart
//   has a vector part by its own kind and has its partner) VectorReadout
//   when not empty, then ScalarReadout of the scalar record on the chart
//   when not empty.
// The last part appended is also the view's field text.
#pragma once

#include <optional>
#include <string>

#include "ChartGeometry.h"
#include "ColourMap.h"

struct WaveData;

namespace chart {

// A position under the cursor. Finite() is false when it cannot be placed
// (a degenerate scale or centre); such a position is shown and used nowhere.
struct CursorPosition {
    float lat = 0;
    float lon = 0;
    bool Finite() const;
};

// The position of a window pixel at (px, py) from the window's middle, as the
// readout shows it: latitude not limited, longitude brought into -180..180.
// With the left 3D view on, PixToPos of the sheared point (px - py - 15, py).
CursorPosition ReadoutPosition(const ChartGeom& geom, int px, int py, bool left3d);

// The same for recentring the chart (a double click, or a click with the
// pointer): the latitude is held within -80..80 (not in the left 3D view).
CursorPosition RecentrePosition(const ChartGeom& geom, int px, int py, bool left3d);

// Whether the readout asks the elevation grids at this position (strictly
// between 80 S and 80 N); elsewhere the elevation reads 0.
bool ReadoutHasElevation(const CursorPosition& pos);
// Whether the scalar fields are asked at this position (strictly between
// 85 S and 85 N); elsewhere every scalar part reads the value 0.
bool ReadoutHasScalarValues(const CursorPosition& pos);

// "Lat:%i %4.1f Lon %i %4.1f  Elevation %i      ": whole degrees and minutes,
// the minutes keeping the sign of the position. A position that is not
// finite reads "Lat:-- Lon --" and is never turned into whole numbers.
std::string PositionReadout(const CursorPosition& pos, int elevation);

// The vector part a record reads by its own kind, whatever else is loaded
// beside it: none for a wave direction (it has no speed to tell), the
// direction the wind comes from for wind, the direction the flow sets to
// for any other vector (currents).
enum class VectorPart { None, Wind, Flow };
VectorPart VectorPartOf(double parameter);

// "spd %3.2f Kt %3.1f Deg " of the vector's speed in knots and its direction
// from u (eastward) and v (northward) in m/s: the direction the flow points
// to, or with wind set the direction it comes from (0 < direction <= 360).
// Empty when the speed is 0 or 500 knots or more.
std::string VectorReadout(double u, double v, bool wind);

// The value a scalar field shows at the cursor: none outside its grid or
// where it is masked (land in a wave field); 0 within the grid near the
// poles, where ReadoutHasScalarValues is false and the field is not asked.
std::optional<double> ScalarValueAt(const WaveData& field, const CursorPosition& pos);

// The scalar part for value v of a record with this GRIB parameter, worded
// and converted by the record's own kind, the one its colour map and key
// follow; empty for the scatterometer field and for parameters that are not
// scalar fields. Without a value the part keeps its words and shows "--" in
// place of the number ("Wave ht -- mtrs "; pressure "Sfc:-- "):
//   pressure: "500 h %4.1f mtrs " (above 3000), "Sfc %4.1f hPa " (above 10),
//             else "Sfc:-- "; parameter 2 is taken from Pa to hPa first;
//   temperature: "Temp %2.2f Deg C ", kelvin above 100;
//   cloud: "Cloud %2.2f % ";
//   other: "Mix lyr %2.2f m " (parameter 8), "Salinity %2.2f  " (88),
//          else "Geo Height %2.2f m ";
//   precipitation/waves (x 1000 in a thyr file): "Precip %2.2f kg/m2" (61,
//          63), "Wave Pd %2.2f Secs " (103, 106, 108, 110), else
//          "Wave ht %2.2f mtrs " with values above 1000 divided by 10000.
std::string ScalarReadout(double parameter, std::optional<double> v, bool thyrFile);

} // namespace chart
