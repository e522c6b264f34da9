#pragma once
#include "World/ObjectLayer.h"

namespace QZ::Gamebase
{
// An object layer without tiles.
class SectionedLayer : public ObjectLayer
{
public:
    SectionedLayer() { type = 1; }

    // Sections are always 640 pixels; the map's values are ignored.
    void SetSectionSize(int32_t, int32_t) {}
};
}
