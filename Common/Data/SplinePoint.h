#pragma once
#include "Util/Vector3.h"

// A control point of a spline with its incoming and outgoing control points.
struct SplinePoint
{
    Vector3 position;
    Vector3 control1;
    Vector3 control2;
    // Spline::InsertPoint turns control 2 away from control 1.
    bool align = true;
    // Spline::InsertPoint gives control 2 the distance of control 1.
    bool equalLength = true;
};
