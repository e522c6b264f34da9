#pragma once
#include <cstdint>

// Where an animation stands: the animation id (an index into the list of
// animations), the frame and the time spent in it.
struct AnimationPos
{
    explicit AnimationPos(int32_t animation = 0) : animationID(animation) {}

    int32_t animationID;
    int32_t frame = 0;
    float time = 0; // milliseconds
};
