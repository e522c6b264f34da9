/*
 * Gives sine to Ease as its curve, so the value moves fast at first and flattens near the end.
 */
#include "Math/SlowingIterator.h"

#include <cmath>

namespace math::Iterator
{
float SlowingIterator::Value()
{
    return Ease([](double angle) { return std::sin(angle); });
}
}
