#pragma once

// A single-precision 2-D vector.
struct Vector2
{
    float x = 0;
    float y = 0;

    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    Vector2& Offset(float dx, float dy);
    Vector2 operator+(const Vector2& v) const { return Vector2(x + v.x, y + v.y); }
    Vector2 operator-(const Vector2& v) const { return Vector2(x - v.x, y - v.y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2& operator*=(float s);
    Vector2& operator/=(float s);

    // Exact comparison: a NaN component is never equal.
    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }

    float Dot(const Vector2& v) const { return x * v.x + y * v.y; }
    float Cross(const Vector2& v) const { return x * v.y - y * v.x; }
    float LengthSquared() const { return x * x + y * y; }
    float Length() const;
    float Distance(const Vector2& v) const { return (v - *this).Length(); }

    // Scales this vector to length 1 unless its length is 0; returns a copy.
    Vector2 Normalize();
    // A copy of length 1, or the vector itself when its length is 0.
    Vector2 Normalized() const { return Vector2(*this).Normalize(); }

    // Turns counter-clockwise by the angle in degrees, in place.
    Vector2& Rotate(double degrees);
    // Direction in degrees from the x axis, -180 to 180.
    float Angle() const;
};

inline Vector2 operator*(float s, const Vector2& v)
{
    return v * s;
}
