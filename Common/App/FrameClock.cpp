/*
 * Both readings come straight from the engine's Timer with the header's selectors.
 */
#include "App/FrameClock.h"

#include "Util/Timer.h"

double FrameClock::Now()
{
    return Timer(4);
}

double FrameClock::SinceLastFrame()
{
    return Timer(6);
}
