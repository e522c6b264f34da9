/*
 * Eases with 1 − cos(angle), slow at the start and fastest at the end.
 */
#include "Math/AcceleratingIterator.h"

#include <cmath>

namespace math::Iterator
{
float AcceleratingIterator::Value()
{
    return Ease([](double angle) { return 1 - std::cos(angle); });
}
}
