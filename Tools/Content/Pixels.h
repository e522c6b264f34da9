#pragma once
#include <cstdint>
#include <vector>

namespace Content
{
// A 32-bit ARGB picture, row by row from the top.
struct Pixels
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> argb;

    Pixels() = default;
    Pixels(int32_t width, int32_t height, uint32_t fill = 0);

    uint32_t& At(int32_t x, int32_t y) { return argb[size_t(y) * size_t(width) + size_t(x)]; }
    uint32_t At(int32_t x, int32_t y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

Pixels Mirrored(const Pixels& source);
Pixels Flipped(const Pixels& source);
// Turned clockwise by 90, 180 or 270 degrees.
Pixels Rotated(const Pixels& source, int32_t degrees);
Pixels Scaled(const Pixels& source, int32_t factor);
// Transparent pixels next to an opaque one (4 neighbours) take the colour.
void AddOutline(Pixels& pixels, uint32_t colour);
// Copies the source with alpha blending; parts outside the target are cut.
void Stamp(Pixels& target, const Pixels& source, int32_t x, int32_t y);
void Copy(Pixels& target, const Pixels& source, int32_t x, int32_t y);
// A vertical gradient from the top colour to the bottom colour.
void FillGradient(Pixels& target, uint32_t top, uint32_t bottom);
}
