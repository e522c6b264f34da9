#pragma once
#include <cstdint>
#include <map>
#include <string>

// A global event of the event queue. The first parameter is pointer-sized:
// some events carry an object in it.
struct GlobalEvent
{
    GlobalEvent(int32_t eventId, std::string eventText, intptr_t p1, int32_t p2, int32_t p3, int32_t p4)
        : id(eventId), param1(p1), param2(p2), param3(p3), param4(p4), text(std::move(eventText))
    {
    }
    GlobalEvent(int32_t eventId, intptr_t p1, int32_t p2, int32_t p3, int32_t p4)
        : GlobalEvent(eventId, std::string(), p1, p2, p3, p4)
    {
    }

    int32_t id;
    intptr_t param1;
    int32_t param2;
    int32_t param3;
    int32_t param4;
    std::string text;
    std::map<std::string, std::string> params;
};
