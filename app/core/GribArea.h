#pragma once
// Where the chart is centred after a load: the middle of the loaded area in
// whole degrees, with grids that cross the date line brought into one piece.

#include "FieldLayout.h"

// The whole-degree middle of two corner values a and b (latitudes or
// longitudes). With both on the same side of zero: the smaller plus half the
// whole-degree span; otherwise the larger minus half the sum of the whole
// degrees of both. (10.5, 20.7) -> 15, (10, -20) -> -5, (0, -30) -> -15.
int WholeDegreeMidpoint(double a, double b);

// A grid stored west to east that crosses the date line has lo1 > lo2
// (170 .. -170). Its western edge is moved by -360 so the two corners
// increase (-190 .. -170); so is one across Greenwich written from above 180
// (358 .. 6 becomes -2 .. 6). Every other grid is left alone, in particular a
// wide one such as -180 .. 179.5, which lies within -180 .. 180 already.
void DateLineFix(double& lo1, double& lo2);

struct ChartCentre {
    int lat = 0;
    int lon = 0;
};

// The centre of a grid with corners (la1, lo1) and (la2, lo2), taken after
// DateLineFix.
ChartCentre GridCentre(double la1, double lo1, double la2, double lo2);

// The centre of a loaded field's area: GridCentre of its corners with
// DateLineFix applied to copies of its longitudes. The field keeps the
// coordinates it was loaded with, which the pairing of its components and
// every query read.
ChartCentre LoadedAreaCentre(const FieldLayout& area);
