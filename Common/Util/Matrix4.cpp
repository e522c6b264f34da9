/*
 * Output coordinate j sums entries j, j+4, j+8 and j+12 times x, y, z and 1, and the fourth column
 * gives w for the divide.
 */
#include "Util/Matrix4.h"

Vector3 Matrix4::TransformPoint(const Vector3& p) const
{
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    float reciprocal = 1.0f / w;
    return Vector3((m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) * reciprocal,
                   (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) * reciprocal,
                   (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) * reciprocal);
}
