#pragma once
#include <cstdint>

namespace QZ::Graphic
{
class ContextDescriptor;

// The target pixels of a scaled or rotated copy and the 16.16 fixed-point
// source position of each: (u, v) starts at (u0, v0) in the top-left pixel,
// grows by (du, dv) per column and by (rowDu, rowDv) per row.
struct FixedPointWalk
{
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, inside the target's clip
    long long u0 = 0, v0 = 0;
    long long du = 0, dv = 0;
    long long rowDu = 0, rowDv = 0;
};

// The whole source turned by angle degrees (counter-clockwise on the screen)
// and scaled around (cx, cy) of the target; false when nothing is drawn.
bool RotatedWalk(const ContextDescriptor& source, const ContextDescriptor& target, int cx, int cy, float angle,
                 float scaleX, float scaleY, FixedPointWalk& walk);
// The source's top-left sw x sh pixels stretched onto (dx, dy, dw, dh).
bool ScaledWalk(const ContextDescriptor& target, int sw, int sh, int dx, int dy, int dw, int dh,
                FixedPointWalk& walk);

// Calls draw(x, y, sourceX, sourceY) for every pixel of the walk whose source
// position lies inside width x height.
template <class Draw>
void Walk(const FixedPointWalk& walk, int width, int height, Draw draw)
{
    long long rowU = walk.u0;
    long long rowV = walk.v0;
    for (int y = walk.y0; y <= walk.y1; ++y, rowU += walk.rowDu, rowV += walk.rowDv)
    {
        long long u = rowU;
        long long v = rowV;
        for (int x = walk.x0; x <= walk.x1; ++x, u += walk.du, v += walk.dv)
            if (u >= 0 && v >= 0 && (u >> 16) < width && (v >> 16) < height)
                draw(x, y, int(u >> 16), int(v >> 16));
    }
}
}
