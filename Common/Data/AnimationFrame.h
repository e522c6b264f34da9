#pragma once
#include <string>

// One frame of an animation: the image section shown and for how long.
struct AnimationFrame
{
    std::string section;
    float length = 0; // milliseconds
};
