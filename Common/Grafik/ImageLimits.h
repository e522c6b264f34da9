#pragma once
#include <cstdint>

// The largest width and height the image readers accept.
constexpr int MaxImageSide = 16384;

inline bool IsAcceptedImageSide(long long side)
{
    return side > 0 && side <= MaxImageSide;
}

// Room a reader allows beyond what the bytes could hold, so that small files
// cut short still load with their missing pixels 0.
constexpr uint64_t ImageSlackBytes = 64 * 1024;

// True when pixel data of declared bytes is more than twice what bytesLeft
// could encode, each byte standing for at most expansion bytes of pixels: a
// damaged header, refused before its image is made.
inline bool DeclaresMoreThanItHolds(uint64_t declared, uint64_t bytesLeft, uint32_t expansion)
{
    return declared > 2 * bytesLeft * expansion + ImageSlackBytes;
}
