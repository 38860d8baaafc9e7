/*
 * Turns u and v in metres per second into knots and the bearing the flow comes from.
 */
#include "WindMath.h"

#include <cmath>

FlowAtNode FlowFromComponents(double u, double v)
{
    FlowAtNode flow;
    flow.speed = std::sqrt(u * u + v * v) * (3600.0 / 1852.0);
    if (u == 0 && v == 0)
        return flow; // calm
    double d = 57.2958 * std::atan(u / v);
    // Northward flow (u 0, v 5) comes from 180.
    if (!(v < 0))
        d += 180;
    if (d < 0)
        d += 360;
    if (d > 360)
        d -= 360;
    flow.direction = d == 0 ? 0.0 : d; // no "-0.0"
    return flow;
}
