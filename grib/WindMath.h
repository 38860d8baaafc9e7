// Speed and direction of a flow from its u (eastward) and v (northward)
// components, as the program shows wind and current everywhere. Plain
// arithmetic, usable by the chart without the rest of the GRIB library.
#pragma once

struct FlowAtNode {
    double speed = 0;     // knots
    double direction = 0; // degrees the flow comes from; 0 for a calm node
};

// u and v in metres per second.
FlowAtNode FlowFromComponents(double u, double v);
