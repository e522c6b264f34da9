#pragma once
#include "Util/Point.h"

#include <cstdint>

class VRenderer;

namespace GUI
{
class Component;

// The data of the display request (output event 4864, address in p1):
// valid only while the event is raised.
struct DisplayRecord
{
    Component* component = nullptr;
    // Where the component's client origin lies on the screen.
    Point position;
    int32_t value = -1;
    Point first;
    Point second;
    VRenderer* renderer = nullptr;
};
}
