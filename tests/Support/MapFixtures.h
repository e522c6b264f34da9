#pragma once
#include "World/MapFile.h"

#include <string>
#include <vector>

// A level: a Main tile layer of cols x rows tiles of 32 with the given
// cells (empty cells where none are given) and its objects.
inline MapFile MakeLevel(int32_t columns, int32_t rows, std::vector<MapObject> objects = {},
                         std::vector<uint16_t> cells = {})
{
    MapFile file;
    MapTileLayer layer;
    layer.name = "Main";
    layer.tileset = "Tiles";
    layer.width = columns * 32;
    layer.height = rows * 32;
    layer.cells = cells.empty() ? std::vector<uint16_t>(size_t(columns * rows), 0xFFFF) : cells;
    file.records.emplace_back(layer);
    if (!objects.empty())
    {
        MapObjects list;
        for (MapObject& object : objects)
            list.entries.emplace_back(object);
        file.records.emplace_back(list);
    }
    return file;
}

inline MapObject Placed(const std::string& type, int32_t x, int32_t y, uint32_t flags = 0)
{
    MapObject object;
    object.type = type;
    object.x = x;
    object.y = y;
    object.flags = flags;
    return object;
}
