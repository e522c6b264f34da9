#pragma once
#include "Data/AnimationPos.h"

#include <cstdint>
#include <string>

// One tile of a tileset: animated (an animation name) or still (a section).
struct TilesetTile
{
    std::string animation;
    AnimationPos animationPos;
    std::string section;
    int32_t type = 0; // flags read by the world engine
};
