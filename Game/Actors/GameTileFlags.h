#pragma once
#include <cstdint>

// What the game reads in the tile flags beyond the blocking bits of the
// world (0x1 to 0x8).
namespace GameTileFlag
{
enum : uint32_t
{
    Deadly = 0xF0,
    FlowDown = 0x100,
    FlowUp = 0x200,
    FlowLeft = 0x400,
    FlowRight = 0x800,
    Water = 0x10000,
    // The bits an actor keeps of the tiles under it.
    Kept = 0x10F00
};
}
