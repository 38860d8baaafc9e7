// The field value at the positions of the colour raster, with the work that
// depends only on the longitude done once per column and the work that
// depends only on the latitude done once per row.
//
// The value is the field collection's query: the nearest node corrected
// along each axis towards the neighbour on the position's side, 0 outside the
// field, kMissingValue when the node or a neighbour with a share is masked. It
// gives the same bits as that query for every position (a test compares them
// over real files).
#pragma once

#include <cmath>
#include <vector>

namespace chart {

constexpr int kFieldStore = 500;  // rows and columns a field keeps

// A point without a value: masked in the field, or (in the raster's value
// grid) outside the field. The map leaves it white and the contours skip it.
constexpr double kMissingValue = 1.0e30;

// The layout of a field as decoded: corners and increments in degrees, the
// message's column count, and the rows and columns it keeps (at most 500).
struct FieldLayout {
  double la1 = 0, lo1 = 0, la2 = 0, lo2 = 0;
  double di = 0, dj = 0;
  int ni = 0;
  int rows = 0, cols = 0;
};

// The layout of a decoded field record (any type with the record's corner,
// increment and count members and RowCount/ColumnCount).
template <class Field>
FieldLayout FieldLayoutOf(const Field& w) {
  FieldLayout f;
  f.la1 = w.la1;
  f.lo1 = w.lo1;
  f.la2 = w.la2;
  f.lo2 = w.lo2;
  f.di = w.di;
  f.dj = w.dj;
  f.ni = w.ni;
  f.rows = w.RowCount();
  f.cols = w.ColumnCount();
  return f;
}

class FieldSampler {
public:
  // One axis position: the nearest node, the neighbour on its side (-1 when
  // that lies outside the field), and the share of the neighbour.
  struct Axis {
    bool inside = false;
    int node = 0;
    int neighbour = -1;
    double share = 0;  // signed fraction as the query computes it
  };

  // data: the field's rows, data[row][column] for the layout's rows and
  // columns.
  FieldSampler(const FieldLayout& layout, const double* const* data);

  Axis Column(double lon) const;
  Axis Row(double lat) const;

  static double Value(const double* const* data, const Axis& row, const Axis& col) {
    if (!row.inside || !col.inside) return 0.0;
    const double node = data[row.node][col.node];
    const double colNeighbour = col.neighbour >= 0 ? data[row.node][col.neighbour] : node;
    const double rowNeighbour = row.neighbour >= 0 ? data[row.neighbour][col.node] : node;
    if (Masked(node) || (col.share != 0 && Masked(colNeighbour)) ||
        (row.share != 0 && Masked(rowNeighbour)))
      return kMissingValue;
    return node + (colNeighbour - node) * std::fabs(col.share) +
           (rowNeighbour - node) * std::fabs(row.share);
  }

  const double* const* data() const { return data_; }

private:
  static bool Masked(double v) { return !(std::fabs(v) < 1.0e29); }
  FieldLayout f_;
  const double* const* data_;
};

}  // namespace chart
