/*
 * Update and Reset move only the elapsed time, and IsDone compares that time with the duration;
 * the value never changes.
 */
#include "Math/NullIterator.h"

namespace math::Iterator
{
NullIterator::NullIterator(float value, float duration) : m_value(value)
{
    m_duration = duration;
}

float NullIterator::Update(float seconds)
{
    m_elapsed += seconds;
    return m_value;
}

float NullIterator::Reset()
{
    m_elapsed = 0;
    return m_value;
}
}
