#pragma once
#include "Math/IMathIterator.h"

namespace math::Iterator
{
// Common part of the two quarter-wave eases: start, end and elapsed time.
class EasingIterator : public IMathIterator<float>
{
public:
    float Update(float seconds) override;
    float Reset() override;
    bool IsDone() override;

protected:
    EasingIterator(float start, float end, float duration);

    // The value at the elapsed time, given the curve's share of the way
    // for the angle a (0 at the start, pi/2 at the end).
    float Ease(double (*curve)(double angle)) const;

    float m_start;
    float m_end;
    float m_elapsed = 0;
};
}
