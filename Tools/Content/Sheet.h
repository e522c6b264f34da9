#pragma once
#include "GridReader.h"
#include "Pixels.h"
#include "SourceReader.h"

#include <map>
#include <string>
#include <vector>

namespace Content
{
// A rectangle of a named picture, becoming one "ImageSection" entry.
struct Cut
{
    std::string name;
    std::string picture;
    int32_t x, y, width, height;
};

struct AnimationDef
{
    std::string name;
    float frameMilliseconds;
    std::vector<std::string> frames;
};

struct TileDef
{
    int64_t type;
    std::string section;
    std::string animation;
};

struct TilesetDef
{
    std::string name;
    std::vector<TileDef> tiles;
};

// A picture built from cells of named pictures over a gradient, written as
// a PNG file of its own.
struct LayoutDef
{
    std::string file;
    Pixels pixels;
};

struct IconDef
{
    std::string file;
    std::vector<std::string> pictures;
};

// One sprite sheet source: its pictures, each packed into the sheet image and
// named as a section, extra cuts, animations, tilesets, layouts and icons.
struct Sheet
{
    std::string name;
    std::string file;
    int32_t packWidth = 1024;
    Palette palette;
    std::vector<std::string> order;
    std::map<std::string, Pixels> pictures;
    std::vector<Cut> cuts;
    std::vector<AnimationDef> animations;
    std::vector<TilesetDef> tilesets;
    std::vector<LayoutDef> layouts;
    std::vector<IconDef> icons;
};

// Reads and checks a sheet source; every fault is a ContentError.
Sheet ReadSheet(SourceReader& source);

constexpr int32_t MaxPictureSide = 1024;
constexpr int32_t MaxSheetSide = 4096;
}
