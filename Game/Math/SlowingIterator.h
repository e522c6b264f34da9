#pragma once
#include "Math/EasingIterator.h"

namespace math::Iterator
{
// Moves fast at first and eases into the end value (a quarter sine).
class SlowingIterator : public EasingIterator
{
public:
    SlowingIterator(float start, float end, float duration) : EasingIterator(start, end, duration) {}

    float Value() override;
};
}
