#pragma once
#include <cstdint>

// Interleaved signed 16-bit frames: the one sample layout of the output side.
struct PcmFormat
{
    uint32_t rate = 22050;
    uint16_t channels = 2;

    uint32_t BytesPerFrame() const { return channels * 2u; }
    bool operator==(const PcmFormat&) const = default;
};
