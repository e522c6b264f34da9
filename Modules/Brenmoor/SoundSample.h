#pragma once
#include <cstdint>
#include <vector>

// A sound's frames as signed 16-bit samples at the file's own rate,
// interleaved when there are two channels.
struct SoundSample
{
    std::vector<int16_t> samples;
    uint32_t frames = 0;
    uint16_t channels = 1;
    uint32_t rate = 0;
};
