#pragma once
#include "App/VTexture.h"

#include <cstdint>
#include <vector>

namespace Quarvid
{
// A texture of the module: width x height 32-bit pixels, rows top-down, in
// format 6 (the top byte is not used; texels are opaque) or 7 (ARGB).
struct QuarvidTexture : VTexture
{
    std::vector<uint32_t> pixels;
    // Created for an image asset; the program may not release it.
    bool asset = false;

    // Or-ed into every texel read, so that format 6 texels are opaque.
    uint32_t OpaqueBits() const { return format == 6 ? 0xFF000000u : 0u; }
};
}
