#pragma once
#include <cstdint>

// The per-byte sum of two 32-bit colours, each byte limited to 255.
inline uint32_t AddColorsSaturated(uint32_t a, uint32_t b)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        result |= (sum > 255 ? 255 : sum) << shift;
    }
    return result;
}
