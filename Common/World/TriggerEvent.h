#pragma once
#include <cstdint>

namespace QZ::Gamebase
{
class LayerObject;
}

// Raised for an object and a trigger area; kinds are TriggerKind. The id is
// the area's for Fired and 0 otherwise (the object's trigger id tells).
struct TriggerEvent
{
    QZ::Gamebase::LayerObject* object = nullptr;
    int32_t kind = 0;
    int32_t triggerId = 0;
};
