/*
 * Turns the raster's value grid into contour segments and labels. SampleContourGrid fills the
 * thinned ContourGrid first. ContourLevels then picks ascending levels from the kind the key
 * follows, and for temperature from the grid's own range. Contour walks the cells and hands each
 * segment, and an occasional label written under ContourLabelRuleFor's rule, to a ContourSink. The
 * levels must be ascending, because Contour tests each cell only against the first and last.
 */
#include "Contours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FieldLayout.h"

namespace chart {

// Column i is raster column 10i, so the samples stop at raster pixel (1590, 1190); the raster's
// last nine columns and rows are never read.
void SampleContourGrid(const double* valueGrid, ContourGrid& grid)
{
    for (int i = 0; i < kContourCols; ++i) {
        grid.x[i] = 10.0 * i;
        for (int j = 0; j < kContourRows; ++j)
            grid.d[i][j] = valueGrid[(10 * i) * 1200 + 10 * j];
    }
    for (int j = 0; j < kContourRows; ++j)
        grid.y[j] = 10.0 * j;
}

namespace {

void TemperatureLevels(const ContourGrid& grid, std::vector<double>& z)
{
    // Starting with lo above hi means a grid with no usable sample leaves lo > hi, and then no
    // levels are made.
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (int i = 0; i < kContourCols; ++i) {
        for (int j = 0; j < kContourRows; ++j) {
            const double v = grid.d[i][j];
            // Masked points and points outside the field carry no value; 0 K is no
            // temperature either (the field query's value outside the field).
            if (v == 0 || IsMaskedValue(v))
                continue;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    if (lo > hi)
        return;
    const double first = std::ceil(lo);
    const double last = std::floor(hi);
    // E.g. lo 250.3 and hi 310.8 give 251 .. 310 in 1 K steps (60 levels). lo 50 and hi 400 would
    // need 351 levels, so steps of 2 give 50 .. 400 (176). A range of more than about 400 K still
    // hits the cap and loses its top levels.
    const double step = (last - first + 1) > kMaxContourLevels ? 2.0 : 1.0;
    for (double level = first; level <= last && z.size() < kMaxContourLevels; level += step)
        z.push_back(level);
}

bool Present(double v) { return !IsMaskedValue(v); }

void OtherLevels(int valueMin, int valueMax, std::vector<double>& z)
{
    const float lo = static_cast<float>(valueMin);
    const float range = OtherRange(valueMin, valueMax);
    // E.g. valueMin 0 and valueMax 1000 give a step of 5 and levels 0, 5 .. 995 (200). Only levels
    // below valueMax are kept.
    const float step = range / 200;
    if (step >= 1) {
        // Each new level is the integer part of the previous level plus step, so levels stay whole
        // numbers.
        float level = static_cast<float>(static_cast<int>(lo));
        while (level < valueMax && z.size() < kMaxContourLevels) {
            z.push_back(level);
            level = static_cast<float>(static_cast<int>(level + step));
        }
    } else if (step > 0) {
        // Truncating would never move on from lo: step through the range instead.
        for (int k = 0; k < kMaxContourLevels; ++k) {
            // E.g. valueMin 0 and valueMax 100 give a step of 0.5 and levels 0, 0.5 .. 99.5,
            // exactly 200.
            const double level = lo + k * static_cast<double>(step);
            if (!(level < valueMax))
                break;
            z.push_back(level);
        }
    } else if (lo < valueMax) {
        // Only a step of 0 or less reaches here; then at most the one truncated level is added,
        // and only when lo is below valueMax.
        z.push_back(static_cast<int>(lo));
    }
}

} // namespace

std::vector<double> ContourLevels(const ScalarFlags& flags, bool heightFlag, int valueMin,
                                  int valueMax, const ContourGrid& grid)
{
    std::vector<double> z;
    // Cloud makes 20 levels, precipitation/waves 99, pressure 125 and height exactly 200, so only
    // temperature and other can reach the cap.
    switch (KeyKind(flags)) {
    case ScalarKind::Cloud:
        for (int level = 1; level <= 9999 && z.size() < kMaxContourLevels; level += 500)
            z.push_back(level);
        break;
    case ScalarKind::Other:
        OtherLevels(valueMin, valueMax, z);
        break;
    case ScalarKind::Temperature:
        TemperatureLevels(grid, z);
        break;
    case ScalarKind::PrecipWaves:
        for (int level = 1; level <= 99; ++level)
            z.push_back(level);
        break;
    case ScalarKind::PressureOrHeight:
        if (heightFlag) {
            for (int level = 4000; level <= 5999 && z.size() < kMaxContourLevels; level += 10)
                z.push_back(level);
        } else {
            for (int level = 80000; level <= 104999 && z.size() < kMaxContourLevels; level += 200)
                z.push_back(level);
        }
        break;
    default:
        break;
    }
    return z;
}

ContourLabelRule ContourLabelRuleFor(const ScalarFlags& flags, bool heightFlag)
{
    switch (KeyKind(flags)) {
    case ScalarKind::Temperature:
        return ContourLabelRule::Kelvin;
    case ScalarKind::PressureOrHeight:
        return heightFlag ? ContourLabelRule::AsIs : ContourLabelRule::Pascal;
    default:
        return ContourLabelRule::AsIs;
    }
}

std::string ContourLabelText(double level, ContourLabelRule rule)
{
    // The level is truncated before the rule applies: 288.9 K becomes 288 and then 15 (273 is
    // subtracted, not 273.15), and 101350 Pa becomes 1013 by integer division.
    int value = static_cast<int>(level);
    if (rule == ContourLabelRule::Kelvin)
        value -= 273;
    else if (rule == ContourLabelRule::Pascal)
        value /= 100;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%i", value);
    return buf;
}

// Each cell also reads d, x and y at index + 1, so iub must be at most kContourCols - 1 and jub at
// most kContourRows - 1. z must hold nc ascending levels.
void Contour(const double (*d)[kContourRows], int ilb, int iub, int jlb, int jub, const double* x,
             const double* y, int nc, const double* z, ContourLabelRule rule, ContourSink& sink)
{
    // Returning here also keeps z[0] and z[nc - 1] from being read on an empty list.
    if (nc <= 0)
        return;

    // Corner offsets of vertices 1..4 (vertex 0 is the cell centre).
    static const int im[4] = {0, 1, 1, 0};
    static const int jm[4] = {0, 0, 1, 1};
    // Case of a triangle by the signs (-1, 0, 1 -> 0, 1, 2) of its vertices
    // m1, centre, m3:
    //  1: line vertex 1 - vertex 2      2: vertex 2 - vertex 3   3: vertex 3 - vertex 1
    //  4: vertex 1 - side 2-3           5: vertex 2 - side 3-1   6: vertex 3 - side 1-2
    //  7: side 1-2 - side 2-3           8: side 2-3 - side 3-1   9: side 3-1 - side 1-2
    static const int caseTable[3][3][3] = {
        {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
        {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
        {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
    };

    // cellsSinceLabel grows with every cell visited and rowsSinceLabel with every row, and both
    // reset only when a label is due. Because they start at 0, no label comes before 21 cells and
    // 6 rows have passed.
    int cellsSinceLabel = 0;
    int rowsSinceLabel = 0;
    double h[5];
    int sh[5];
    double xh[5];
    double yh[5];

    for (int j = jub - 1; j >= jlb; --j) {
        for (int i = ilb; i <= iub - 1; ++i) {
            const double lowest =
                std::min(std::min(d[i][j], d[i][j + 1]), std::min(d[i + 1][j], d[i + 1][j + 1]));
            const double highest =
                std::max(std::max(d[i][j], d[i][j + 1]), std::max(d[i + 1][j], d[i + 1][j + 1]));
            // A corner without a value (NaN, or a masked point such as land in a
            // wave or sea-temperature field) leaves the cell out: interpolating
            // towards 1e30 would draw every level along the coast.
            const bool present = Present(d[i][j]) && Present(d[i + 1][j]) && Present(d[i][j + 1]) &&
                                 Present(d[i + 1][j + 1]);
            // Testing only z[0] and z[nc - 1] rejects cells that no level can cross; this relies
            // on z being ascending.
            if (present && highest >= z[0] && lowest <= z[nc - 1]) {
                for (int k = 0; k < nc; ++k) {
                    if (z[k] < lowest || z[k] > highest)
                        continue;
                    // The loop goes from vertex 4 down to 0 so that all four corner heights are
                    // set before the centre height is taken as their mean. Heights are relative to
                    // the level, so the line lies where h changes sign.
                    for (int m = 4; m >= 0; --m) {
                        if (m > 0) {
                            h[m] = d[i + im[m - 1]][j + jm[m - 1]] - z[k];
                            xh[m] = x[i + im[m - 1]];
                            yh[m] = y[j + jm[m - 1]];
                        } else {
                            h[0] = 0.25 * (h[1] + h[2] + h[3] + h[4]);
                            xh[0] = 0.5 * (x[i] + x[i + 1]);
                            yh[0] = 0.5 * (y[j] + y[j + 1]);
                        }
                        sh[m] = h[m] > 0 ? 1 : (h[m] < 0 ? -1 : 0);
                    }
                    for (int m = 1; m <= 4; ++m) {
                        const int m1 = m;
                        const int m2 = 0;
                        const int m3 = m == 4 ? 1 : m + 1;
                        // Signs -1 .. 1 are shifted by one to index the table. A case of 0 means
                        // the level misses this triangle of (corner m, centre, next corner) or
                        // touches it only at one vertex.
                        const int kase = caseTable[sh[m1] + 1][sh[m2] + 1][sh[m3] + 1];
                        if (kase == 0)
                            continue;
                        auto xsect = [&](int p1, int p2) {
                            // This interpolates linearly to the zero of h along the edge: h -1 at
                            // x 0 and h 3 at x 10 give (0 + 10) / 4 = 2.5. Only cases whose two
                            // ends have opposite signs call it, so the divisor is never zero.
                            return (h[p2] * xh[p1] - h[p1] * xh[p2]) / (h[p2] - h[p1]);
                        };
                        auto ysect = [&](int p1, int p2) {
                            return (h[p2] * yh[p1] - h[p1] * yh[p2]) / (h[p2] - h[p1]);
                        };
                        double x1, y1, x2, y2;
                        switch (kase) {
                        case 1:
                            x1 = xh[m1];
                            y1 = yh[m1];
                            x2 = xh[m2];
                            y2 = yh[m2];
                            break;
                        case 2:
                            x1 = xh[m2];
                            y1 = yh[m2];
                            x2 = xh[m3];
                            y2 = yh[m3];
                            break;
                        case 3:
                            x1 = xh[m3];
                            y1 = yh[m3];
                            x2 = xh[m1];
                            y2 = yh[m1];
                            break;
                        case 4:
                            x1 = xh[m1];
                            y1 = yh[m1];
                            x2 = xsect(m2, m3);
                            y2 = ysect(m2, m3);
                            break;
                        case 5:
                            x1 = xh[m2];
                            y1 = yh[m2];
                            x2 = xsect(m3, m1);
                            y2 = ysect(m3, m1);
                            break;
                        case 6:
                            x1 = xh[m3];
                            y1 = yh[m3];
                            x2 = xsect(m1, m2);
                            y2 = ysect(m1, m2);
                            break;
                        case 7:
                            x1 = xsect(m1, m2);
                            y1 = ysect(m1, m2);
                            x2 = xsect(m2, m3);
                            y2 = ysect(m2, m3);
                            break;
                        case 8:
                            x1 = xsect(m2, m3);
                            y1 = ysect(m2, m3);
                            x2 = xsect(m3, m1);
                            y2 = ysect(m3, m1);
                            break;
                        default:
                            x1 = xsect(m3, m1);
                            y1 = ysect(m3, m1);
                            x2 = xsect(m1, m2);
                            y2 = ysect(m1, m2);
                            break;
                        }
                        const int ix1 = static_cast<int>(x1);
                        const int iy1 = static_cast<int>(y1);
                        sink.Segment(ix1, iy1, static_cast<int>(x2), static_cast<int>(y2));
                        // A label is considered after every segment, but the counters are 0 once
                        // one is due, so no second label follows within the same cell.
                        if (cellsSinceLabel >= 21 && rowsSinceLabel >= 6 && i >= 61 &&
                            i < iub - 20 && j < jub - 20) {
                            // With k = 0 no text is drawn, but the counters still reset, so a
                            // segment of the lowest level also puts off the next label.
                            if (k > 0)
                                sink.Label(ix1, iy1, ContourLabelText(z[k], rule));
                            cellsSinceLabel = 0;
                            rowsSinceLabel = 0;
                        }
                    }
                }
            }
            ++cellsSinceLabel;
        }
        ++rowsSinceLabel;
    }
}

} // namespace chart
