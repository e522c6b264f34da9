/*
 * Update and Reset change the elapsed time, and Value maps it to a rectified sine. Set changes the
 * shape and restarts the swing.
 */
#include "Math/PositiveSineSwing.h"
#include "Math/Pi.h"

#include <cmath>

namespace math::Iterator
{
float PositiveSineSwing::Value()
{
    // Apart from rounding, the 180s cancel, so the angle is elapsed / period x pi; with a period
    // of 2 the peak comes at 1 second.
    const float angle = m_elapsed * 180 / m_period * Pi / 180;
    return float(std::fabs(std::sin(double(angle))) * m_amplitude + m_offset);
}

float PositiveSineSwing::Update(float seconds)
{
    m_elapsed += seconds;
    return Value();
}

float PositiveSineSwing::Reset()
{
    m_elapsed = 0;
    return Value();
}

void PositiveSineSwing::Set(float amplitude, float period, float offset)
{
    m_amplitude = amplitude;
    m_period = period > 0 ? period : 1;
    m_offset = offset;
    m_elapsed = 0;
}
}
