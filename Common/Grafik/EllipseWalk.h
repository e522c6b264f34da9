#pragma once
#include "Grafik/ClipRect.h"

#include <algorithm>

namespace QZ::Graphic
{
// The walk of an axis-aligned ellipse with radii rx, ry >= 0, in offsets
// from its centre: from (rx, 0) each step raises y while the error is
// positive and then lowers x once it is not, until x is 0. The error of a
// state (x, y) is ry² (rx² - x² + x) - rx² (y² + y), so any state is entered
// directly; it is held in 128 bits, wide enough for radii up to 2^31.
class EllipseWalk
{
public:
    EllipseWalk(long long rx, long long ry);

    // The first state of the walk with x <= xMax and y >= yMin; false when
    // the walk has none.
    bool Enter(long long xMax, long long yMin, long long& x, long long& y) const;

    // Calls plot(x, y) for every state from the first with x <= xHigh and
    // y >= yLow until the walk leaves that corner below xLow or past yHigh.
    template <class Plot>
    void Walk(long long xLow, long long xHigh, long long yLow, long long yHigh, Plot plot) const
    {
        long long x;
        long long y;
        if (!Enter(xHigh, yLow, x, y))
            return;
        __int128 err = Error(x, y);
        __int128 stepX = 2 * m_b2 * x;
        __int128 stepY = 2 * m_a2 * y;
        plot(x, y);
        while (x > 0 && x >= xLow && y <= yHigh)
        {
            if (err > 0)
            {
                ++y;
                stepY += 2 * m_a2;
                err -= stepY;
            }
            if (err <= 0)
            {
                --x;
                stepX -= 2 * m_b2;
                err += stepX;
            }
            plot(x, y);
        }
    }

    // Calls row(x, y) for each row y from yLow to yHigh that the walk
    // reaches, x the widest of its states there.
    template <class Row>
    void Rows(long long yLow, long long yHigh, Row row) const
    {
        yLow = std::max(yLow, 0LL);
        yHigh = std::min(yHigh, m_ry);
        // A state (x, y) exists where row y - 1 is inside at x + 1 or row y at x.
        long long above = yLow > 0 ? LastInside(yLow - 1, m_rx) : m_rx + 1;
        for (long long y = yLow; y <= yHigh; ++y)
        {
            long long inside = LastInside(y, std::min(above, m_rx));
            long long widest = std::max(above - 1, inside);
            if (widest < 0)
                return;
            row(widest, y);
            above = inside;
        }
    }

private:
    // The widest x of the states in row y; -1 when the walk ends above it.
    long long WidestAt(long long y) const;
    __int128 Error(long long x, long long y) const;
    // The largest x in 0 to limit whose error in row y is positive, searched
    // down from limit in growing steps; -1 when none.
    long long LastInside(long long y, long long limit) const;
    // The smallest y whose error in column x (1 to rx) is not positive.
    long long FirstOutside(long long x) const;

    long long m_rx;
    long long m_ry;
    __int128 m_a2;
    __int128 m_b2;
};

// The offsets d >= 0 for which centre + d or centre - d lies in low to high.
void MirroredOffsets(long long centre, long long low, long long high, long long& dLow, long long& dHigh);

// The outline of the ellipse around (cx, cy): plot(x, y) gets each of its
// points inside the clip rectangle, the four mirrors of every state.
template <class Plot>
void EllipseOutline(long long cx, long long cy, long long rx, long long ry, const ClipRect& clip, Plot plot)
{
    long long xLow, xHigh, yLow, yHigh;
    MirroredOffsets(cx, clip.left, clip.right, xLow, xHigh);
    MirroredOffsets(cy, clip.top, clip.bottom, yLow, yHigh);
    EllipseWalk(rx, ry).Walk(xLow, xHigh, yLow, yHigh, [&](long long x, long long y) {
        for (long long px : {cx - x, cx + x})
            for (long long py : {cy + y, cy - y})
                if (clip.Contains(px, py))
                    plot(int(px), int(py));
    });
}

// The filled ellipse around (cx, cy): span(x1, x2, y) gets each row's span
// cut to the clip rectangle, the widest that the walk draws in that row.
template <class Span>
void EllipseSpans(long long cx, long long cy, long long rx, long long ry, const ClipRect& clip, Span span)
{
    long long yLow, yHigh;
    MirroredOffsets(cy, clip.top, clip.bottom, yLow, yHigh);
    EllipseWalk(rx, ry).Rows(yLow, yHigh, [&](long long x, long long y) {
        for (long long row : {cy + y, cy - y})
        {
            long long x1 = cx - x;
            long long x2 = cx + x;
            if (clip.CutSpan(x1, x2, row))
                span(int(x1), int(x2), int(row));
        }
    });
}
}
