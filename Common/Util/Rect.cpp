/*
 * Rectangle edges are set, moved, grown and measured, all through the wrapping helpers, so no step
 * overflows. Width and height are always derived as right - left and bottom - top, and moving or
 * inflating changes both edges of an axis together.
 */
#include "Util/Rect.h"

#include "Util/WrappingArithmetic.h"

namespace
{
// A rectangle whose right is not past its left, or whose bottom is not past its top, has no area.
// Intersects uses this so that zero-size or inverted rectangles match nothing.
bool HasArea(const Rect& r)
{
    return r.left < r.right && r.top < r.bottom;
}
}

Rect& Rect::Set(int32_t x, int32_t y, int32_t width, int32_t height)
{
    left = x;
    top = y;
    right = WrappingAdd(x, width);
    bottom = WrappingAdd(y, height);
    return *this;
}

Rect& Rect::Offset(int32_t dx, int32_t dy)
{
    left = WrappingAdd(left, dx);
    right = WrappingAdd(right, dx);
    top = WrappingAdd(top, dy);
    bottom = WrappingAdd(bottom, dy);
    return *this;
}

Rect& Rect::Inflate(int32_t dx, int32_t dy)
{
    // A positive dx grows the rectangle by dx on each side, so its width grows by 2·dx; a negative
    // dx shrinks it.
    left = WrappingSub(left, dx);
    top = WrappingSub(top, dy);
    right = WrappingAdd(right, dx);
    bottom = WrappingAdd(bottom, dy);
    return *this;
}

int32_t Rect::Width() const
{
    return WrappingSub(right, left);
}

int32_t Rect::Height() const
{
    return WrappingSub(bottom, top);
}

Point Rect::Center() const
{
    // Example: left 3 and right 8 give width 5, and 3 + 5 / 2 is 5.
    return Point(WrappingAdd(left, Width() / 2), WrappingAdd(top, Height() / 2));
}

Rect& Rect::SetWidth(int32_t width)
{
    right = WrappingAdd(left, width);
    return *this;
}

Rect& Rect::SetHeight(int32_t height)
{
    bottom = WrappingAdd(top, height);
    return *this;
}

bool Rect::Intersects(const Rect& r) const
{
    // Strict comparisons make shared edges miss: with [0,10) and [10,20), right 10 > left 10 is
    // false.
    return right > r.left && left < r.right && bottom > r.top && top < r.bottom && HasArea(*this) && HasArea(r);
}
