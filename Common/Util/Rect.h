#pragma once
#include "Util/Point.h"

#include <cstdint>

// An integer rectangle; right and bottom are exclusive. Built from a position
// and a size as right = x + width, bottom = y + height; never normalised.
// Arithmetic wraps in 32 bits.
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    Rect() = default;
    Rect(int32_t x, int32_t y, int32_t width, int32_t height) { Set(x, y, width, height); }
    Rect(const Point& position, const Point& size) { Set(position.x, position.y, size.x, size.y); }

    Rect& Set(int32_t x, int32_t y, int32_t width, int32_t height);
    Rect& Offset(const Point& p) { return Offset(p.x, p.y); }
    Rect& Offset(int32_t dx, int32_t dy);
    Rect& Inflate(int32_t dx, int32_t dy);

    int32_t Width() const;
    int32_t Height() const;
    Point Size() const { return Point(Width(), Height()); }
    Point Position() const { return Point(left, top); }
    // Halves truncate toward zero.
    Point Center() const;

    // Left and top stay; right and bottom move.
    Rect& SetWidth(int32_t width);
    Rect& SetHeight(int32_t height);
    Rect& SetSize(int32_t width, int32_t height) { return SetWidth(width).SetHeight(height); }

    // True only when the two overlap: touching edges or corners do not count,
    // and an empty rectangle intersects nothing.
    bool Intersects(const Rect& r) const;

    bool operator==(const Rect& r) const = default;
};
