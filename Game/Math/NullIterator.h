/*
 * The value is fixed. Only the elapsed time advances, and IsDone holds once it reaches the
 * duration, which is at once for a duration of 0 or less.
 */
#pragma once
#include "Math/IMathIterator.h"

namespace math::Iterator
{
// Holds one value for its duration.
class NullIterator : public IMathIterator<float>
{
public:
    NullIterator(float value, float duration);

    float Value() override { return m_value; }
    float Update(float seconds) override;
    float Reset() override;
    bool IsDone() override { return m_elapsed >= m_duration; }

private:
    float m_value;
    float m_elapsed = 0;
};
}
