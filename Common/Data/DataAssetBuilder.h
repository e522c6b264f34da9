#pragma once
#include "Data/AnimationData.h"

#include <vector>

namespace QZ::Strings
{
class XMLElement;
}

namespace Vantor::Asset
{
class VAssetAnimation;
class VAssetSpline;
class VAssetTileset;
class VAssetValueList;
class VAssetValueTable;

// Builders of the data assets from the entry elements of the asset project
// (the caller owns the new asset). Missing attributes read as "" and 0.
VAssetSpline* BuildSplineAsset(const QZ::Strings::XMLElement& entry);
// Appends the animation's frames to the list; its index is the asset's id.
VAssetAnimation* BuildAnimationAsset(const QZ::Strings::XMLElement& entry, std::vector<AnimationData>& animations);
VAssetTileset* BuildTilesetAsset(const QZ::Strings::XMLElement& entry);
VAssetValueList* BuildValueListAsset(const QZ::Strings::XMLElement& entry);
VAssetValueTable* BuildValueTableAsset(const QZ::Strings::XMLElement& entry);
}
