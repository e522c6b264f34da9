#pragma once

// A single-precision 3-D vector.
struct Vector3
{
    float x = 0;
    float y = 0;
    float z = 0;

    Vector3() = default;
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    // Component 0, 1 or 2; no other index may be passed.
    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }

    Vector3 operator+(const Vector3& v) const { return Vector3(x + v.x, y + v.y, z + v.z); }
    Vector3 operator-(const Vector3& v) const { return Vector3(x - v.x, y - v.y, z - v.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3& operator+=(const Vector3& v);
    Vector3 operator*(float s) const { return Vector3(s * x, s * y, s * z); }
    // Each component is divided (no reciprocal).
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
    Vector3& operator/=(float s);

    float Dot(const Vector3& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3 Cross(const Vector3& v) const { return Vector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x); }
    float LengthSquared() const { return x * x + y * y + z * z; }
    float Length() const;

    // Scales to length 1 when the length is above 0, else leaves the vector.
    Vector3& Normalize();
    Vector3 Normalized() const { return Vector3(*this).Normalize(); }
};

inline Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}

// The unit normal of the triangle, (p1 - p0) x (p2 - p0); zero when degenerate.
Vector3 TriangleNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2);
