#pragma once
#include <cstdint>

// A texture of the renderer module. The module creates and owns it; the
// program reads its pixel format (an ImageFormat code) and its size.
struct VTexture
{
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;

protected:
    ~VTexture() = default;
};
