/*
 * Quarter-wave easing shared by subclasses. Update and Reset only change the elapsed time, then
 * return Value, which each subclass implements by passing its curve to Ease.
 */
#include "Math/EasingIterator.h"
#include "Math/Pi.h"

namespace math::Iterator
{
EasingIterator::EasingIterator(float start, float end, float duration) : m_start(start), m_end(end)
{
    m_duration = duration;
}

float EasingIterator::Update(float seconds)
{
    m_elapsed += seconds;
    return Value();
}

float EasingIterator::Reset()
{
    m_elapsed = 0;
    return Value();
}

bool EasingIterator::IsDone()
{
    return m_elapsed >= m_duration;
}

float EasingIterator::Ease(double (*curve)(double angle)) const
{
    // Both bounds are tested before the division, so a zero duration yields the end value.
    if (m_duration <= m_elapsed)
        return m_end;
    if (m_elapsed <= 0)
        return m_start;
    // Half of the duration gives pi/4, where sin reaches about 0.707 of the range.
    const float angle = m_elapsed / m_duration * Pi * 0.5f;
    const double range = double(m_end) - double(m_start);
    return float(m_start + range * curve(angle));
}
}
