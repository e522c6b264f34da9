/*
 * Joins an object layer with a grid of tile values and gives the layer's pixel size as grid size
 * times tile size.
 */
#pragma once
#include "World/ObjectLayer.h"
#include "World/TileLayer2D.h"

#include <string>

namespace QZ::Gamebase
{
// An object layer with a grid of 16-bit tile values (0xFFFF: empty).
class TileLayer : public ObjectLayer, public TileLayer2D<uint16_t>
{
public:
    static constexpr uint16_t EmptyCell = 0xFFFF;
    static constexpr int32_t MaxTileSide = 4096;

    TileLayer() { type = 0; }

    TileLayer* AsTileLayer() override { return this; }
    // The product is taken in 64 bits before it is narrowed to 32 bits.
    int32_t Width() const override { return int32_t(int64_t(GridWidth()) * tileWidth); }
    int32_t Height() const override { return int32_t(int64_t(GridHeight()) * tileHeight); }

    std::string tilesetName;
    int32_t tileWidth = 32;
    int32_t tileHeight = 32;
};
}
