/*
 * Stands in for an audio device in tests: Open records the format and the source, and each Pull
 * asks that source to Render the requested frames into a fresh buffer. A nonzero failWith makes
 * Open fail, leaves the output closed and is what LastError reports, while opens counts every
 * attempt, failed or not.
 */
#pragma once
#include "Audio/AudioOutput.h"

#include <vector>

// An output without a device: the test pulls frames when it wants them.
class MemoryOutput : public AudioOutput
{
public:
    bool Open(const PcmFormat& format, AudioSource& source) override
    {
        ++opens;
        if (failWith != 0)
        {
            m_source = nullptr;
            return false;
        }
        m_format = format;
        m_source = &source;
        return true;
    }
    void Close() override { m_source = nullptr; }
    bool IsOpen() const override { return m_source != nullptr; }
    PcmFormat Format() const override { return m_format; }
    uint32_t LastError() const override { return failWith; }

    // The next frames, interleaved; empty when closed.
    std::vector<int16_t> Pull(uint32_t frames)
    {
        if (m_source == nullptr)
            return {};
        // Frames times channels, so 512 stereo frames give a buffer of 1024 samples.
        std::vector<int16_t> samples(size_t{frames} * m_format.channels);
        m_source->Render(samples.data(), frames);
        return samples;
    }

    uint32_t failWith = 0;
    int opens = 0;

private:
    PcmFormat m_format;
    AudioSource* m_source = nullptr;
};
