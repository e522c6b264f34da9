#pragma once
#include <cstddef>
#include <cstdint>

class IIOStream;

// The rows of one PNG image as libpng decodes them: 16-bit channels cut to
// 8 bits, transparency expanded to alpha, interlacing resolved.
struct PngDecoded
{
    uint8_t* pixels = nullptr; // rowBytes × height bytes, from malloc
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    size_t rowBytes = 0;
    int channels = 0;
    int paletteCount = 0;
    uint8_t palette[256 * 3] = {};
};

// Decodes the PNG after its 8 signature bytes, which the caller has read.
// False on any libpng error; then nothing stays allocated.
bool DecodePng(IIOStream& stream, PngDecoded& decoded);
