// The value of a field at a position: the nearest node, corrected along each
// axis towards the neighbour on the position's side. The field collection's
// queries ask it one position at a time; the chart's colour raster asks it
// in two steps, the column of every longitude and the row of every latitude
// once, then the value of each pair.
#pragma once

#include <cmath>

#include "FieldLayout.h"
#include "WaveData.h"

class FieldQuery {
public:
    // Where a position falls along one axis: the nearest node, the neighbour
    // on its side (the node itself when that lies outside the field, so it
    // adds nothing), and the signed share of the neighbour.
    struct Axis {
        bool inside = false;
        int node = 0;
        int neighbour = 0;
        double share = 0;
    };

    // How the corner longitudes are read. The chart's queries bring an edge
    // below -180 up by 360; the scatterometer's time takes the edges as
    // they are.
    enum class Edges { RaiseLow, AsGiven };

    // The field must outlive the query.
    explicit FieldQuery(const WaveData& field, Edges edges = Edges::RaiseLow);

    // Outside the field (or at a position that is not finite) the axis is
    // not inside. A grid whose columns cover the whole circle wraps around
    // in longitude; the last row and column of the store are never a nearest
    // node.
    Axis Column(double lon) const;
    Axis Row(double lat) const;

    // The value at a row and column: 0.0 when either is not inside;
    // kMaskedValue when the node, or a neighbour that has a share, is masked
    // (a small share of a masked value would otherwise pass for a value).
    // data is the field's rows, as data() gives them.
    static double Value(const double* const* data, const Axis& row, const Axis& col)
    {
        if (!row.inside || !col.inside)
            return 0.0;
        const double node = data[row.node][col.node];
        const double colNeighbour = data[row.node][col.neighbour];
        const double rowNeighbour = data[row.neighbour][col.node];
        if (IsMaskedValue(node) || (col.share != 0 && IsMaskedValue(colNeighbour)) ||
            (row.share != 0 && IsMaskedValue(rowNeighbour)))
            return kMaskedValue;
        return node + (colNeighbour - node) * std::fabs(col.share) +
               (rowNeighbour - node) * std::fabs(row.share);
    }

    // The value at a position; false (value untouched) outside the field.
    bool ValueAt(double lat, double lon, double* value) const;

    const double* const* data() const { return values; }

private:
    const FieldLayout& layout;
    int rows;
    int cols;
    const double* const* values;
    Edges edges;
};

// Inline: a query may be asked at every pixel of a chart.

inline FieldQuery::FieldQuery(const WaveData& field, Edges edges)
    : layout(field), rows(field.RowCount()), cols(field.ColumnCount()), values(field.data),
      edges(edges)
{}

inline FieldQuery::Axis FieldQuery::Column(double lon) const
{
    Axis a;
    if (rows == 0 || cols == 0 || !std::isfinite(lon))
        return a;
    if (lon > 180 || lon < -180)
        lon = std::remainder(lon, 360.0); // into [-180, 180]
    // Edges east of 180 come down into (-180, 180] however far east they
    // lie, those below -180 come up into it unless taken as given: the
    // column of a position is then never west of the first.
    double l1 = layout.lo1, l2 = layout.lo2;
    if (!std::isfinite(l1) || !std::isfinite(l2))
        return a;
    const auto inRange = [](double l) {
        l = std::remainder(l, 360.0); // exact, into [-180, 180]
        return l > -180 ? l : l + 360;
    };
    if (l1 > 180 || (edges == Edges::RaiseLow && l1 < -180))
        l1 = inRange(l1);
    if (l2 > 180 || (edges == Edges::RaiseLow && l2 < -180))
        l2 = inRange(l2);
    const double di = layout.di;
    const int ni = layout.ni;
    const bool global = di > 0 && ni * di >= 360 - di / 2;
    const bool inLon =
        global || (l1 < lon && lon < l2) || (l1 > 0 && l2 < 0 && (lon > l1 || lon < l2));
    if (!inLon)
        return a;
    double fx = lon - l1;
    if (fx < 0)
        fx += 360;
    fx = di > 0 ? fx / di : 0;
    if (!(fx < 1e6))
        return a;
    int ix = static_cast<int>(fx);
    fx -= ix;
    if (fx > 0.5) {
        fx -= 1;
        ++ix;
    }
    if (global)
        ix %= ni;
    if (ix < 0 || ix >= kWaveDataSize - 1 || ix >= cols)
        return a;
    int nx = fx < 0 ? ix - 1 : ix + 1;
    if (global)
        nx = (nx + ni) % ni;
    a.inside = true;
    a.node = ix;
    a.neighbour = nx >= 0 && nx < cols ? nx : ix;
    a.share = fx;
    return a;
}

inline FieldQuery::Axis FieldQuery::Row(double lat) const
{
    Axis a;
    if (rows == 0 || cols == 0 || !std::isfinite(lat))
        return a;
    const double la1 = layout.la1, la2 = layout.la2;
    const bool inLat = (la1 >= lat && lat >= la2) || (la1 <= lat && lat <= la2);
    if (!inLat)
        return a;
    double fy = layout.dj > 0 ? std::fabs(lat - la1) / layout.dj : 0;
    if (!(fy < 1e6))
        return a;
    int iy = static_cast<int>(fy);
    fy -= iy;
    if (fy > 0.5) {
        fy -= 1;
        ++iy;
    }
    if (iy >= kWaveDataSize - 1 || iy >= rows)
        return a;
    const int ny = fy < 0 ? iy - 1 : iy + 1;
    a.inside = true;
    a.node = iy;
    a.neighbour = ny >= 0 && ny < rows ? ny : iy;
    a.share = fy;
    return a;
}

inline bool FieldQuery::ValueAt(double lat, double lon, double* value) const
{
    const Axis col = Column(lon);
    if (!col.inside)
        return false;
    const Axis row = Row(lat);
    if (!row.inside)
        return false;
    *value = Value(values, row, col);
    return true;
}
