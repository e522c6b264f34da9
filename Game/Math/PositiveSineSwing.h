#pragma once
#include "Math/IMathIterator.h"

namespace math::Iterator
{
// |sin| over and over: the offset at the start of every period, offset plus
// amplitude in its middle. It never ends and has no duration.
class PositiveSineSwing : public IMathIterator<float>
{
public:
    float Value() override;
    float Update(float seconds) override;
    float Reset() override;
    bool IsDone() override { return false; }

    // A period of 0 or less becomes 1; restarts the swing.
    void Set(float amplitude, float period, float offset);

private:
    float m_amplitude = 1;
    float m_offset = 0;
    float m_elapsed = 0;
    float m_period = 1;
};
}
