#pragma once
#include "Util/Rect.h"

#include <cstdint>
#include <string>

// An area of the map that raises trigger events.
struct TriggerArea
{
    enum : uint32_t
    {
        OnceOnly = 8,
        Fired = 0x10000
    };

    uint32_t type = 0;
    uint32_t flags = 1;
    std::string firstText;
    std::string secondText;
    int32_t id = -1;
    int32_t extraDataId = -1;
    Rect rect;
};
