#pragma once
#include "Util/Point.h"
#include "Util/Rect.h"

#include <cstdint>
#include <string>

namespace QZ::Gamebase
{
class GameObject;

// An object placed on a layer.
class LayerObject
{
public:
    LayerObject() = default;
    virtual ~LayerObject() = default;
    LayerObject(const LayerObject&) = delete;
    LayerObject& operator=(const LayerObject&) = delete;

    virtual Rect GetRect() const { return Rect(); }
    // Null for a plain layer object: the one way to reach the world's side.
    virtual GameObject* AsGameObject() { return nullptr; }

    std::string name;
    Point position;
    int32_t triggerId = -1;
    uint32_t flags = 0;
};
}
