#pragma once
#include "App/VTexture.h"
#include "Util/Vector2.h"

#include <cstdint>

// A rectangle of a renderer texture, copied by value. Flags: 4 mirror
// horizontally, 8 mirror vertically, 1 to 3 (flags & 3) rotate.
struct ImageSection
{
    ImageSection() = default;
    // Width and height both -1 take the texture's size; a -1 left becomes 0.
    ImageSection(VTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);

    // The texture coordinates from the position and size; 0 without a texture.
    void UpdateTextureCoordinates();
    // The corners' (u, v) with the mirror and rotation flags applied.
    void GetCornerUVs(Vector2& topLeft, Vector2& topRight, Vector2& bottomLeft, Vector2& bottomRight) const;

    VTexture* texture = nullptr; // not owned
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    int32_t flags = 0;
};
