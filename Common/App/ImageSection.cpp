/*
 * Builds a texture rectangle, derives its texture coordinates as fractions of the texture size,
 * and maps the corners under the mirror and rotation flags.
 */
#include "App/ImageSection.h"

#include <utility>

ImageSection::ImageSection(VTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags)
    : texture(texture), width(width), height(height), x(x), y(y), flags(flags)
{
    if (texture && width == -1 && height == -1)
    {
        this->width = texture->width;
        this->height = texture->height;
    }
    if (this->width == -1)
        this->width = 0;
    if (this->height == -1)
        this->height = 0;
    UpdateTextureCoordinates();
}

void ImageSection::UpdateTextureCoordinates()
{
    if (!texture)
    {
        left = right = top = bottom = 0.0f;
        return;
    }
    double textureWidth = texture->width;
    double textureHeight = texture->height;
    // For example, x 32 and width 64 on a 256-wide texture give left 0.125 and right 0.375.
    left = float(x / textureWidth);
    right = float((double(x) + width) / textureWidth);
    top = float(y / textureHeight);
    bottom = float((double(y) + height) / textureHeight);
}

void ImageSection::GetCornerUVs(Vector2& topLeft, Vector2& topRight, Vector2& bottomLeft, Vector2& bottomRight) const
{
    Vector2 tl(left, top), tr(right, top), bl(left, bottom), br(right, bottom);
    // Mirroring swaps the u values of the left and right corners, or the v values of top and
    // bottom, before the rotation is applied.
    if (flags & 4)
    {
        std::swap(tl.x, tr.x);
        std::swap(bl.x, br.x);
    }
    if (flags & 8)
    {
        std::swap(tl.y, bl.y);
        std::swap(tr.y, br.y);
    }
    switch (flags & 3)
    {
    // Each step of flags & 3 moves the corners round by one: with 1 the top left takes the old top
    // right; 2 swaps opposite corners; 3 moves them the other way.
    case 1:
        topLeft = tr;
        topRight = br;
        bottomRight = bl;
        bottomLeft = tl;
        return;
    case 2:
        topLeft = br;
        bottomRight = tl;
        topRight = bl;
        bottomLeft = tr;
        return;
    case 3:
        topLeft = bl;
        bottomLeft = br;
        bottomRight = tr;
        topRight = tl;
        return;
    default:
        topLeft = tl;
        topRight = tr;
        bottomLeft = bl;
        bottomRight = br;
        return;
    }
}
