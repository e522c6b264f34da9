#pragma once
#include "Util/Vector3.h"

#include <cstdint>

// A triangle of a mesh: three vertex indices with a normal and a texture
// coordinate per corner. The further words are copied, never read.
struct MeshFace
{
    MeshFace() = default;
    MeshFace(uint32_t a, uint32_t b, uint32_t c) : vertices{a, b, c} {}

    // The mark of a corner whose vertex was removed.
    static constexpr uint32_t NoVertex = 0xFFFFFFFF;

    Vector3 normals[3];
    uint32_t vertices[3] = {0, 1, 2};
    uint32_t further[6] = {NoVertex, NoVertex, NoVertex, NoVertex, NoVertex, NoVertex};
    uint32_t word = 0;
    float tu[3] = {0, 1, 1};
    float tv[3] = {0, 0, 1};
};
