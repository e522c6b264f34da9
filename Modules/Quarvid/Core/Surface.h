#pragma once
#include <algorithm>
#include <cstdint>

namespace Quarvid
{
// A rectangle of pixels, right and bottom exclusive, in 64-bit coordinates.
struct PixelRect
{
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    PixelRect Intersect(const PixelRect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// 32-bit pixels drawn into: rows pitch pixels apart, and the clip rectangle
// (inside the surface) that every drawing keeps to.
struct Surface
{
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelRect clip;

    uint32_t* Row(int64_t y) const { return pixels + y * pitch; }
};
}
