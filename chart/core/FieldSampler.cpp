/*
 * Splits the field query by axis: Column turns a longitude and Row a latitude into an Axis
 * (nearest node, neighbour and signed share), which Value then combines with the data.
 */
#include "FieldSampler.h"

namespace chart {

FieldSampler::FieldSampler(const FieldLayout& layout, const double* const* data)
    : f_(layout), data_(data) {}

FieldSampler::Axis FieldSampler::Column(double lon) const {
  Axis a;
  if (f_.rows == 0 || f_.cols == 0 || !std::isfinite(lon)) return a;
  // Longitudes outside -180..180 are folded, so 190 becomes -170.
  if (lon > 180 || lon < -180) lon = std::remainder(lon, 360.0);
  double l1 = f_.lo1, l2 = f_.lo2;
  if (l1 > 180) l1 -= 360;
  if (l2 > 180) l2 -= 360;
  if (l1 < -180) l1 += 360;
  if (l2 < -180) l2 += 360;
  // A field covering 360 degrees to within half an increment is global: every longitude is inside,
  // and column indices wrap modulo ni.
  const bool global = f_.di > 0 && f_.ni * f_.di >= 360 - f_.di / 2;
  // The third case is a field crossing 180, with l1 positive and l2 negative.
  const bool inLon = global || (l1 < lon && lon < l2) || (l1 > 0 && l2 < 0 && (lon > l1 || lon < l2));
  if (!inLon) return a;
  double fx = lon - l1;
  if (fx < 0) fx += 360;
  fx = f_.di > 0 ? fx / f_.di : 0;
  // Rejects NaN and huge quotients before the int conversion.
  if (!(fx < 1e6)) return a;
  int ix = static_cast<int>(fx);
  fx -= ix;
  // Rounds to the nearest node. For fx 3.7 this gives node 4, share -0.3 and neighbour 3.
  if (fx > 0.5) {
    fx -= 1;
    ++ix;
  }
  if (global) ix %= f_.ni;
  if (ix >= kFieldStore - 1 || ix >= f_.cols) return a;
  int nx = fx < 0 ? ix - 1 : ix + 1;
  if (global) nx = (nx + f_.ni) % f_.ni;
  a.inside = true;
  a.node = ix;
  a.neighbour = nx >= 0 && nx < f_.cols ? nx : -1;
  a.share = fx;
  return a;
}

FieldSampler::Axis FieldSampler::Row(double lat) const {
  Axis a;
  if (f_.rows == 0 || f_.cols == 0 || !std::isfinite(lat)) return a;
  const bool inLat = (f_.la1 >= lat && lat >= f_.la2) || (f_.la1 <= lat && lat <= f_.la2);
  if (!inLat) return a;
  double fy = f_.dj > 0 ? std::fabs(lat - f_.la1) / f_.dj : 0;
  if (!(fy < 1e6)) return a;
  int iy = static_cast<int>(fy);
  fy -= iy;
  if (fy > 0.5) {
    fy -= 1;
    ++iy;
  }
  if (iy >= kFieldStore - 1 || iy >= f_.rows) return a;
  const int ny = fy < 0 ? iy - 1 : iy + 1;
  a.inside = true;
  a.node = iy;
  a.neighbour = ny >= 0 && ny < f_.rows ? ny : -1;
  a.share = fy;
  return a;
}

}  // namespace chart
