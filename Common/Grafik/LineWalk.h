#pragma once
#include "Grafik/ClipRect.h"

#include <algorithm>
#include <cstdlib>

namespace QZ::Graphic
{
// Bresenham's line from (x1, y1) to (x2, y2), end points inclusive: plot(x, y)
// gets, in walk order, the pixels of the whole walk that lie inside the clip
// rectangle. The walk starts at its first step whose major coordinate is
// inside, with the error that the steps before it leave, and stops at the
// last such step.
template <class Plot>
void WalkLine(long long x1, long long y1, long long x2, long long y2, const ClipRect& clip, Plot plot)
{
    bool xMajor = std::llabs(y2 - y1) < std::llabs(x2 - x1);
    long long major = xMajor ? x1 : y1;
    long long minor = xMajor ? y1 : x1;
    long long majorEnd = xMajor ? x2 : y2;
    long long minorEnd = xMajor ? y2 : x2;
    long long low = xMajor ? clip.left : clip.top;
    long long high = xMajor ? clip.right : clip.bottom;
    long long steps = std::llabs(majorEnd - major);
    long long majorStep = majorEnd < major ? -1 : 1;
    long long minorStep = minorEnd < minor ? -1 : 1;
    long long first = majorStep > 0 ? low - major : major - high;
    long long last = std::min(steps, majorStep > 0 ? high - major : major - low);
    first = std::max(first, 0LL);
    if (first > last)
        return;
    long long am = 2 * steps;
    long long an = 2 * std::llabs(minorEnd - minor);
    long long d = an - am / 2;
    if (first > 0)
    {
        // After k steps the error lies in [an - am, an), so the minor steps
        // taken are (d + (k - 1) an + am) / am.
        __int128 reach = __int128(d) + __int128(first - 1) * an + am;
        __int128 taken = reach / am;
        d = (long long)(__int128(d) + __int128(first) * an - taken * am);
        minor += (long long)taken * minorStep;
        major += first * majorStep;
    }
    for (long long k = first;; ++k)
    {
        long long x = xMajor ? major : minor;
        long long y = xMajor ? minor : major;
        if (clip.Contains(x, y))
            plot(int(x), int(y));
        if (k == last)
            break;
        major += majorStep;
        if (d >= 0)
        {
            minor += minorStep;
            d -= am;
        }
        d += an;
    }
}
}
