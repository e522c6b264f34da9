#pragma once
#include <array>

namespace GUI
{
// A colour property of a component: the name after "Color." and its slot.
struct ColorAttribute
{
    const char* name;
    int slot;
};

// In the order in which a document's colour properties are applied.
const std::array<ColorAttribute, 34>& ComponentColorAttributes();
}
