#pragma once
#include <cstdint>

// What an output pulls its frames from, on the thread that runs the output.
class AudioSource
{
public:
    virtual ~AudioSource() = default;
    // Fills count frames of the output's format; silence when there is nothing.
    virtual void Render(int16_t* frames, uint32_t count) = 0;
};
