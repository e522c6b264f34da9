#pragma once
#include "Util/Vector3.h"

#include <cstdint>

// A mesh corner position with one word that the mesh copies but never reads.
struct MeshVertex
{
    MeshVertex() = default;
    MeshVertex(float x, float y, float z) : position(x, y, z) {}
    explicit MeshVertex(const Vector3& position) : position(position) {}

    Vector3 position;
    uint32_t word = 0;
};
