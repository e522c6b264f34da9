/*
 * Converts percents to Q16 gains and restarts the ramp when the target changes; for example, 50
 * percent gives 32768.
 */
#include "Audio/GainRamp.h"

#include <algorithm>

uint32_t GainRamp::FromPercent(int64_t percent)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(percent, 0, 100) * Unity / 100);
}

void GainRamp::SetTarget(uint32_t gain)
{
    if (gain == m_to)
        return;
    m_from = m_current;
    m_to = gain;
    m_step = m_from == m_to ? RampFrames : 0;
}
