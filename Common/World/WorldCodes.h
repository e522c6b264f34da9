#pragma once
#include <cstdint>

// The numbers that the world and the game share.

// Kinds of ObjectEvent.
namespace ObjectEventKind
{
enum : int32_t
{
    Touched = 1,
    Activated = 10,
    Deactivated = 11,
    StandingOn = 12,
    RiderArrived = 13,
    NoLongerStandingOn = 14,
    RiderLeft = 15,
    Frightened = 16,
    Moved = 17,
    AboutToBeDeleted = 18,
    WarpedInPlace = 19,
    DrawYourself = 20
};
}

// Direction bits; or-ed for diagonals, 0 for the whole rectangle.
namespace Direction
{
enum : int32_t
{
    None = 0,
    Up = 1,
    Down = 2,
    Left = 4,
    Right = 8
};
}

// Sides that stopped a move, as the move operations answer them.
namespace BlockedSide
{
enum : uint32_t
{
    Left = 1,
    Right = 2,
    Top = 4,
    Bottom = 8
};
}

// Tile flags the move test reads.
namespace TileFlag
{
enum : uint32_t
{
    BlocksRight = 0x1,
    BlocksLeft = 0x2,
    BlocksDown = 0x4,
    BlocksUp = 0x8
};
}

// Results a tile-move hook writes.
namespace TileMoveResult
{
enum : uint32_t
{
    Blocks = 0x1,
    Touches = 0x2,
    WriteBack = 0x10000
};
}

// Answers of the collision handler.
namespace CollisionAnswer
{
enum : uint32_t
{
    BlocksFirst = 1,
    BlocksSecond = 2,
    TouchFirst = 4,
    TouchSecond = 8
};
}

// Kinds of TriggerEvent.
namespace TriggerKind
{
enum : int32_t
{
    Enter = 1,
    Inside = 2,
    Leave = 3,
    Fired = 4
};
}

// Flags of a layer object read from the map.
namespace ObjectFlag
{
enum : uint32_t
{
    Spawner = 1,
    CopyAlive = 2
};
}

// 1 <-> 2, 4 <-> 8, anything else 0.
int32_t OppositeDirection(int32_t direction);
