#pragma once
#include "Audio/AudioSource.h"
#include "Audio/PcmFormat.h"

#include <cstdint>

// A place frames go: the device, or a test's memory.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Closes what is open, then starts pulling frames of the format from the
    // source. False when no device takes the format (see LastError).
    virtual bool Open(const PcmFormat& format, AudioSource& source) = 0;
    // Safe when nothing is open; nothing reaches the source after it.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual PcmFormat Format() const = 0;
    // The system's code for the last failed open, 0 after a successful one.
    virtual uint32_t LastError() const = 0;
};
