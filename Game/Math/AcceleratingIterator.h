#pragma once
#include "Math/EasingIterator.h"

namespace math::Iterator
{
// Starts slowly and is fastest at the end value (one minus a quarter cosine).
class AcceleratingIterator : public EasingIterator
{
public:
    AcceleratingIterator(float start, float end, float duration) : EasingIterator(start, end, duration) {}

    float Value() override;
};
}
