#pragma once
#include "Data/AnimationPos.h"
#include "Data/TilesetTile.h"
#include "Data/VAsset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantor::Asset
{
// A tileset asset: tiles by number, each still or animated.
class VAssetTileset : public VAsset
{
public:
    VAssetTileset() = default;

    bool Clear() override;
    void* Get(const char*) override { return nullptr; }

    void AddTile(const std::string& section, int32_t type);
    void AddAnimatedTile(const std::string& animation, int32_t type);
    // 0 for an index out of range.
    int32_t TileType(int32_t index) const;
    // "" for an index out of range.
    const std::string& TileSection(int32_t index) const;
    // Animation 0, frame 0, time 0 for an index out of range.
    AnimationPos TileAnimationPos(int32_t index) const;
    // The tiles, for the frame that sets and advances their animations.
    std::vector<TilesetTile>& Tiles() { return m_tiles; }
    const std::vector<TilesetTile>& Tiles() const { return m_tiles; }

private:
    bool InRange(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < m_tiles.size(); }

    std::vector<TilesetTile> m_tiles;
};
}
