/*
 * Builds the FixedPointWalk for either a rotated and scaled copy or a plain stretch. Each function
 * works out the 16.16 source step per target column and per target row, bounds the target pixels
 * by the clip rectangle, and sets the source position of the first pixel. After that, Walk only
 * has to add steps.
 */
#include "Grafik/FixedPointWalk.h"

#include "Grafik/ContextDescriptor.h"

#include <algorithm>
#include <cmath>

namespace QZ::Graphic
{
namespace
{
// Truncated toward zero, kept within a range no walk can use up.
long long Truncate(double value)
{
    // Clamped before the cast, since converting a double outside long long's range is undefined;
    // infinite values land on the limits.
    constexpr double Limit = double(1LL << 40);
    return (long long)std::clamp(value, -Limit, Limit);
}

bool Usable(float scale)
{
    // A zero or non-finite scale would give non-finite steps when divided into below.
    return std::isfinite(scale) && scale != 0.0f;
}
}

bool RotatedWalk(const ContextDescriptor& source, const ContextDescriptor& target, int cx, int cy, float angle,
                 float scaleX, float scaleY, FixedPointWalk& walk)
{
    if (!Usable(scaleX) || !Usable(scaleY) || !std::isfinite(angle))
        return false;
    const float pi = 3.1415925f;
    // The walk maps each target pixel back to the source, so it uses the inverse transform: minus
    // the angle, and division by the scales rather than multiplication.
    float theta = -angle * pi / 180.0f;
    float sine = std::sin(theta);
    float cosine = std::cos(theta);
    // Each value is 2^16 times a matrix entry: c and d step the source per target column, a and b
    // per target row. For angle 0 and both scales 2, this gives a = 0, b = 32768, c = 32768 and d
    // = 0, so each target pixel advances half a source pixel.
    long long a = Truncate(double(sine * 65536.0f / scaleX));
    long long b = Truncate(double(cosine * 65536.0f / scaleY));
    long long c = Truncate(double(cosine * 65536.0f / scaleX));
    long long d = -Truncate(double(sine * 65536.0f / scaleY));
    int hw = source.GetWidth() / 2;
    int hh = source.GetHeight() / 2;
    // The half extents of the bounding box of the turned and scaled source rectangle with corners
    // (±hw, ±hh), rounded up and at least 1.
    double ex = std::ceil(std::fabs(hw * cosine * scaleX) + std::fabs(hh * sine * scaleY));
    double ey = std::ceil(std::fabs(hw * sine * scaleX) + std::fabs(hh * cosine * scaleY));
    ex = std::max(ex, 1.0);
    ey = std::max(ey, 1.0);
    walk.x0 = int(std::max<double>(cx - ex, target.GetClipLeft()));
    walk.y0 = int(std::max<double>(cy - ey, target.GetClipTop()));
    walk.x1 = int(std::min<double>(cx + ex, target.GetClipRight()));
    walk.y1 = int(std::min<double>(cy + ey, target.GetClipBottom()));
    if (walk.x0 > walk.x1 || walk.y0 > walk.y1)
        return false;
    // Equal to the source centre in 16.16 plus c (x0 - cx) + a (y0 - cy), the steps from the
    // target centre to the first pixel.
    walk.u0 = Truncate(source.GetWidth() / 2.0 * 65536) - Truncate(double(a) * cy + double(c) * cx) + c * walk.x0 +
              a * walk.y0;
    walk.v0 = Truncate(source.GetHeight() / 2.0 * 65536) - Truncate(double(b) * cy + double(d) * cx) +
              d * walk.x0 + b * walk.y0;
    walk.du = c;
    walk.dv = d;
    walk.rowDu = a;
    walk.rowDv = b;
    return true;
}

bool ScaledWalk(const ContextDescriptor& target, int sw, int sh, int dx, int dy, int dw, int dh,
                FixedPointWalk& walk)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return false;
    float fx = float(dw) / float(sw);
    float fy = float(dh) / float(sh);
    // The source step per target pixel in 16.16: sw 100 onto dw 200 gives fx 2 and stepX 32768.
    long long stepX = Truncate(double(65536.0f / fx));
    long long stepY = Truncate(double(65536.0f / fy));
    // Cut to the clip first: the source offset of the first visible pixel
    // is then less than the source size, however far off the target starts.
    long long left = std::max<long long>(dx, target.GetClipLeft());
    long long top = std::max<long long>(dy, target.GetClipTop());
    long long right = std::min<long long>((long long)dx + dw - 1, target.GetClipRight());
    long long bottom = std::min<long long>((long long)dy + dh - 1, target.GetClipBottom());
    if (left > right || top > bottom)
        return false;
    walk.u0 = (left - dx) * stepX;
    walk.v0 = (top - dy) * stepY;
    walk.x0 = int(left);
    walk.y0 = int(top);
    walk.x1 = int(right);
    walk.y1 = int(bottom);
    walk.du = stepX;
    // A stretch moves u only across columns and v only down rows.
    walk.dv = 0;
    walk.rowDu = 0;
    walk.rowDv = stepY;
    return true;
}
}
