/*
 * Stores tiles in the order they are added and answers their fields by index, with fixed defaults
 * for an index out of range.
 */
#include "Data/VAssetTileset.h"

namespace Vantor::Asset
{
bool VAssetTileset::Clear()
{
    m_tiles.clear();
    return false;
}

void VAssetTileset::AddTile(const std::string& section, int32_t type)
{
    // A still tile has a section and an empty animation; its animation position is left as
    // TilesetTile constructs it.
    TilesetTile tile;
    tile.section = section;
    tile.type = type;
    m_tiles.push_back(tile);
}

void VAssetTileset::AddAnimatedTile(const std::string& animation, int32_t type)
{
    // An animated tile keeps an empty section, so TileSection answers "" for it.
    TilesetTile tile;
    tile.animation = animation;
    tile.type = type;
    m_tiles.push_back(tile);
}

int32_t VAssetTileset::TileType(int32_t index) const
{
    return InRange(index) ? m_tiles[static_cast<size_t>(index)].type : 0;
}

const std::string& VAssetTileset::TileSection(int32_t index) const
{
    // The empty string is a static so the returned reference stays valid after the call.
    static const std::string empty;
    return InRange(index) ? m_tiles[static_cast<size_t>(index)].section : empty;
}

AnimationPos VAssetTileset::TileAnimationPos(int32_t index) const
{
    return InRange(index) ? m_tiles[static_cast<size_t>(index)].animationPos : AnimationPos(0);
}
}
