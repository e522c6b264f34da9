#pragma once

// The largest width and height the image readers accept.
constexpr int MaxImageSide = 16384;

inline bool IsAcceptedImageSide(long long side)
{
    return side > 0 && side <= MaxImageSide;
}
