#pragma once
#include <cstdint>

namespace Quarvid
{
// Writes width x height top-down 32-bit pixels as an uncompressed 24-bit
// bottom-up TGA file. On failure no file is left.
bool WriteScreenshot(const char* fileName, const uint32_t* pixels, int width, int height, int pitch);
}
