#pragma once
#include <cstdint>
#include <string>

// A record that an area or the game runs: a script snippet or a warp.
struct ExtraData
{
    enum : uint32_t
    {
        Script = 1,
        Warp = 2
    };

    uint32_t type = 0;
    int32_t id = -1;
    int32_t tileX = 0;
    int32_t tileY = 0;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    std::string text;
};
