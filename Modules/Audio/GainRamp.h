#pragma once
#include <cstdint>

// A Q16 gain (65536 = unity) that moves to a new value over 256 frames:
// frame k after a change (k = 1 to 256) gets g0 + (g1 - g0) * k / 256.
class GainRamp
{
public:
    static constexpr uint32_t Unity = 65536;
    static constexpr uint32_t RampFrames = 256;

    explicit GainRamp(uint32_t gain = Unity) : m_from(gain), m_to(gain), m_current(gain) {}

    // A volume in percent, clamped to 0-100, as a Q16 gain.
    static uint32_t FromPercent(int64_t percent);

    // Starts a ramp from the gain of the last frame to a new target; the
    // current target again changes nothing.
    void SetTarget(uint32_t gain);
    // The gain of the next frame.
    uint32_t Next()
    {
        if (m_step < RampFrames)
        {
            ++m_step;
            m_current = static_cast<uint32_t>(
                m_from + (static_cast<int64_t>(m_to) - m_from) * static_cast<int64_t>(m_step) / RampFrames);
        }
        return m_current;
    }

private:
    uint32_t m_from;
    uint32_t m_to;
    uint32_t m_current;
    uint32_t m_step = RampFrames;
};
