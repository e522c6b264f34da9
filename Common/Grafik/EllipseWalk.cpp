#include "Grafik/EllipseWalk.h"

namespace QZ::Graphic
{
namespace
{
// Bisects between low, where inside holds (or -1), and high, where it does
// not: the last value where it holds.
template <class Inside>
long long LastInsideOf(long long low, long long high, Inside inside)
{
    while (high - low > 1)
    {
        long long middle = low + (high - low) / 2;
        if (inside(middle))
            low = middle;
        else
            high = middle;
    }
    return low;
}
}

EllipseWalk::EllipseWalk(long long rx, long long ry)
    : m_rx(rx), m_ry(ry), m_a2(__int128(rx) * rx), m_b2(__int128(ry) * ry)
{
}

__int128 EllipseWalk::Error(long long x, long long y) const
{
    return m_b2 * (m_a2 - __int128(x) * x + x) - m_a2 * (__int128(y) * y + y);
}

// The states of column x run from the first row outside column x + 1 to the
// last row inside column x; column 0 holds only its first.
bool EllipseWalk::Enter(long long xMax, long long yMin, long long& x, long long& y) const
{
    if (xMax < 0 || yMin > m_ry)
        return false;
    x = std::min(xMax, m_rx);
    y = x == m_rx ? 0 : FirstOutside(x + 1);
    if (y >= yMin)
        return true;
    y = yMin;
    x = WidestAt(yMin);
    return x >= 0;
}

long long EllipseWalk::WidestAt(long long y) const
{
    if (y <= 0)
        return m_rx;
    return std::max(LastInside(y - 1, m_rx) - 1, LastInside(y, m_rx));
}

long long EllipseWalk::LastInside(long long y, long long limit) const
{
    if (limit < 0)
        return -1;
    if (Error(limit, y) > 0)
        return limit;
    // The error is not positive at high and positive at low (or low is -1).
    long long high = limit;
    long long low = -1;
    for (long long step = 1; high - step >= 0; step *= 2)
    {
        if (Error(high - step, y) > 0)
        {
            low = high - step;
            break;
        }
        high -= step;
    }
    return LastInsideOf(low, high, [&](long long column) { return Error(column, y) > 0; });
}

long long EllipseWalk::FirstOutside(long long x) const
{
    // Column x >= 1 is outside at row ry.
    return LastInsideOf(-1, m_ry, [&](long long row) { return Error(x, row) > 0; }) + 1;
}

void MirroredOffsets(long long centre, long long low, long long high, long long& dLow, long long& dHigh)
{
    long long a = low - centre;
    long long b = high - centre;
    if (b < 0)
    {
        dLow = -b;
        dHigh = -a;
    }
    else if (a > 0)
    {
        dLow = a;
        dHigh = b;
    }
    else
    {
        dLow = 0;
        dHigh = std::max(b, -a);
    }
}
}
