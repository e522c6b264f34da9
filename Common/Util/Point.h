#pragma once
#include <cstdint>

// An integer position or size. Arithmetic wraps in 32 bits. Ordered by x,
// then y, so that it can key an ordered map.
struct Point
{
    int32_t x = 0;
    int32_t y = 0;

    Point() = default;
    Point(int32_t x, int32_t y) : x(x), y(y) {}

    Point& Offset(int32_t dx, int32_t dy);
    Point& operator+=(const Point& p) { return Offset(p.x, p.y); }
    Point& operator-=(const Point& p);
    Point operator+(const Point& p) const { return Point(*this) += p; }
    Point operator-(const Point& p) const { return Point(*this) -= p; }
    Point operator*(int32_t factor) const;

    // x·x + y·y in 32 bits: large coordinates wrap.
    int32_t LengthSquared() const;
    float Length() const;
    // Direction in degrees, counter-clockwise from the x axis, -180 to 180.
    float Angle() const;
    float AngleTo(const Point& other) const { return (other - *this).Angle(); }
    float DistanceTo(const Point& other) const { return (other - *this).Length(); }

    bool operator==(const Point& p) const { return x == p.x && y == p.y; }
    bool operator<(const Point& p) const { return x < p.x || (x == p.x && y < p.y); }
};
