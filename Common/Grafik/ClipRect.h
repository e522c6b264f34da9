#pragma once
#include <algorithm>

namespace QZ::Graphic
{
// An inclusive clip rectangle in 64-bit coordinates, so that a far int place
// plus an origin, a size or a radius is cut before it is narrowed again.
struct ClipRect
{
    long long left;
    long long top;
    long long right;
    long long bottom;

    bool Contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }

    // Orders the span x1 to x2 of row y and cuts it to the rectangle; false
    // when nothing of it is inside.
    bool CutSpan(long long& x1, long long& x2, long long y) const
    {
        if (x2 < x1)
            std::swap(x1, x2);
        if (y < top || y > bottom || x2 < left || x1 > right)
            return false;
        x1 = std::max(x1, left);
        x2 = std::min(x2, right);
        return true;
    }

    // Orders the rows y1 to y2 and cuts them to the rectangle; false when
    // none is inside.
    bool CutRows(long long& y1, long long& y2) const
    {
        if (y2 < y1)
            std::swap(y1, y2);
        y1 = std::max(y1, top);
        y2 = std::min(y2, bottom);
        return y1 <= y2;
    }
};
}
