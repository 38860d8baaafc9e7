// Contour lines of a scalar field over the raster's value grid: the levels
// per kind of field, the label texts, and CONREC, which sends its segments
// and labels to a sink.
#pragma once

#include <string>
#include <vector>

#include "ColourMap.h"

namespace chart {

// The value grid thinned to every tenth raster pixel: d[i][j] is the value of
// raster pixel (10i, 10j); x[i] = 10i and y[j] = 10j are raster coordinates.
constexpr int kContourCols = 160;
constexpr int kContourRows = 120;
constexpr int kMaxContourLevels = 200;

// About 150 KB: keep it on the heap.
struct ContourGrid {
    double d[kContourCols][kContourRows];
    double x[kContourCols];
    double y[kContourRows];
};

// Samples the raster's value grid (1600 x 1200, pixel (x, y) at x*1200 + y).
void SampleContourGrid(const double* valueGrid, ContourGrid& grid);

// The contour levels for the kind of field (the key's order of kinds), at
// most 200, ascending:
// cloud 1, 501, ... 9501; other from valueMin stepping range/200 (in whole
// numbers when the step is 1 or more, else lo + k*step); temperature in 1 K
// steps over the range of the grid's data (2 K when more than 200 levels
// would be needed; samples of 0 and masked samples do not count);
// precipitation/waves 1 .. 99; pressure 80000 .. 104800 Pa by 200, or, with
// the height flag, 4000 .. 5990 m by 10. Empty with no kind flag.
std::vector<double> ContourLevels(const ScalarFlags& flags, bool heightFlag, int valueMin,
                                  int valueMax, const ContourGrid& grid);

// How a level is written in its label: kelvin as degrees Celsius (level -
// 273), pascal as hectopascal (level / 100), anything else as it is.
enum class ContourLabelRule { AsIs, Kelvin, Pascal };
ContourLabelRule ContourLabelRuleFor(const ScalarFlags& flags, bool heightFlag);
std::string ContourLabelText(double level, ContourLabelRule rule);

// Receives what CONREC draws, in raster pixels (end points truncated).
class ContourSink {
public:
    virtual ~ContourSink() = default;
    virtual void Segment(int x1, int y1, int x2, int y2) = 0;
    // A label with its corner at (x, y).
    virtual void Label(int x, int y, const std::string& text) = 0;
};

// CONREC over the cells i = ilb .. iub - 1, j = jlb .. jub - 1 of d (rows from
// jub - 1 down, cells left to right). Each cell is split into four triangles
// around its centre; each level between the cell's lowest and highest corner
// makes at most one segment per triangle. A label is due after a segment
// when 21 cells and 6 rows have passed since the last one, 61 <= i < iub - 20
// and j < jub - 20; the first level (k = 0) is never written. Does nothing
// when nc is 0.
void Contour(const double (*d)[kContourRows], int ilb, int iub, int jlb, int jub, const double* x,
             const double* y, int nc, const double* z, ContourLabelRule rule, ContourSink& sink);

} // namespace chart
