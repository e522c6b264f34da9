#pragma once
#include "Util/Vector3.h"

// A 4x4 float matrix stored row by row. Points are row vectors (x, y, z, 1)
// multiplied from the left, so the translation lies in the fourth row.
struct Matrix4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // The point multiplied by the matrix and divided by the resulting w.
    Vector3 TransformPoint(const Vector3& p) const;
};
