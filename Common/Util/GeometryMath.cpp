/*
 * Scalar helpers for the geometry code: a quadratic root, saturating rounding, a sign, and angle
 * arithmetic in degrees.
 */
#include "Util/GeometryMath.h"

#include <climits>
#include <cmath>
#include <cstdlib>

bool SolveQuadratic(float a, float b, float c, float& root)
{
    float discriminant = b * b - 4 * a * c;
    if (discriminant < 0)
        return false;
    // For negative a, half is negative and the roots swap order, so the explicit comparison still
    // picks the smaller one.
    float half = 0.5f / a;
    if (discriminant == 0)
    {
        root = -b * half;
        return true;
    }
    float s = static_cast<float>(std::sqrt(static_cast<double>(discriminant)));
    float r1 = (-b + s) * half;
    float r2 = (-b - s) * half;
    root = r1 < r2 ? r1 : r2;
    return true;
}

int RoundToInt(float x)
{
    double magnitude = std::floor(std::fabs(static_cast<double>(x)) + 0.5);
    // The negated test also catches NaN, which maps to 0. Example: -2.5 gives magnitude 3, then
    // -3.
    if (!(magnitude <= INT_MAX))
        return std::isnan(x) ? 0 : (x < 0 ? INT_MIN : INT_MAX);
    int rounded = static_cast<int>(magnitude);
    return x < 0 ? -rounded : rounded;
}

int Sign(int n)
{
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

float RandomFloat(float x)
{
    return static_cast<float>(std::rand()) / 10000.0f * x;
}

float ReflectAngle(float a, float b)
{
    return 2 * a - b + 180;
}

float AngleDifference(float a, float b)
{
    // Into [0, 360] without a loop, so that huge angles cannot hang.
    a = std::fmod(a, 360.0f);
    if (a < 0)
        a += 360;
    b = std::fmod(b, 360.0f);
    if (b < 0)
        b += 360;
    float c = a - b;
    float best = std::fabs(c);
    // c lies in (-360, 360), and c, c + 360 and c - 360 cover both ways round. Example: 350 and 10
    // give 340, then 20.
    best = std::fmin(best, std::fabs(c + 360));
    return std::fmin(best, std::fabs(c - 360));
}

float ApproachAngle(float current, float target, float step)
{
    // More than half a turn apart, current moves a full turn toward target: 350 heading for 10
    // becomes -10, then steps up.
    if (std::fabs(current - target) > 180)
        current += current < target ? 360 : -360;
    if (target > current)
    {
        current += step;
        if (target < current)
            current = target;
    }
    else if (target < current)
    {
        current -= step;
        if (current < target)
            current = target;
    }
    return current;
}
