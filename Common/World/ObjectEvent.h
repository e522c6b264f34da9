/*
 * Carries one notice from the world to an object: either a point, or an object with a value. The
 * constructor used decides which fields keep their defaults.
 */
#pragma once
#include "Util/Point.h"
#include "World/WorldCodes.h"

#include <cstdint>

namespace QZ::Gamebase
{
class GameObject;
}

// What the world tells an object; kinds are ObjectEventKind.
struct ObjectEvent
{
    ObjectEvent(int32_t kind, const Point& point) : kind(kind), point(point) {}
    ObjectEvent(int32_t kind, QZ::Gamebase::GameObject* object, int32_t value)
        : kind(kind), object(object), value(value)
    {
    }

    int32_t kind;
    QZ::Gamebase::GameObject* object = nullptr;
    int32_t value = 0;
    Point point;
};
