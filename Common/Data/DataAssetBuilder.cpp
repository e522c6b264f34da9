/*
 * Turns one entry element of the asset project into a new data asset, each builder reading only
 * its own attributes or child elements and handing the asset to the caller. The animation and
 * tileset builders walk the direct children and skip those of other types; the animation builder
 * also stores its frames in the shared list whose entry gives the asset its id.
 */
#include "Data/DataAssetBuilder.h"

#include "Data/VAssetAnimation.h"
#include "Data/VAssetSpline.h"
#include "Data/VAssetTileset.h"
#include "Data/VAssetValueList.h"
#include "Data/VAssetValueTable.h"
#include "Data/XMLElement.h"
#include "Data/XMLElementIterator.h"
#include "Util/TextConversions.h"

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

namespace Vantor::Asset
{
VAssetSpline* BuildSplineAsset(const XMLElement& entry)
{
    Spline spline;
    spline.ParseXML(&entry);
    return new VAssetSpline(spline);
}

VAssetAnimation* BuildAnimationAsset(const XMLElement& entry, std::vector<AnimationData>& animations)
{
    AnimationData data;
    for (XMLElementIterator it = entry.FirstChild(); it != XMLElementIterator::End(); it = it.Next())
    {
        if (it->Type() == "Frame")
            data.AddFrame(it->Attribute("Section"), StringToFloat(it->Attribute("Length")));
    }
    auto* asset = new VAssetAnimation(data);
    asset->SetAnimationID(AddAnimation(animations, data));
    return asset;
}

VAssetTileset* BuildTilesetAsset(const XMLElement& entry)
{
    auto* asset = new VAssetTileset;
    for (XMLElementIterator it = entry.FirstChild(); it != XMLElementIterator::End(); it = it.Next())
    {
        if (it->Type() != "Tile")
            continue;
        int32_t type = StringToInt(it->Attribute("Type"), 10);
        // An Animation attribute wins over Section, so a tile carrying both becomes an animated
        // tile.
        if (it->HasAttribute("Animation"))
            asset->AddAnimatedTile(it->Attribute("Animation"), type);
        else
            asset->AddTile(it->Attribute("Section"), type);
    }
    return asset;
}

VAssetValueList* BuildValueListAsset(const XMLElement& entry)
{
    auto* asset = new VAssetValueList;
    for (uint32_t i = 0; i < entry.AttributeCount(); ++i)
    {
        // Every attribute but Name becomes a value under its own name; for example Speed="3" sets
        // Speed to "3".
        if (entry.AttributeName(i) != "Name")
            asset->SetValue(entry.AttributeName(i), entry.AttributeValue(i));
    }
    return asset;
}

VAssetValueTable* BuildValueTableAsset(const XMLElement& entry)
{
    auto* asset = new VAssetValueTable;
    uint32_t index = 0;
    // Children of any type count, so the third child's content lands at index 2.
    for (XMLElementIterator it = entry.FirstChild(); it != XMLElementIterator::End(); it = it.Next())
        asset->SetValue(index++, it->Content(false));
    return asset;
}
}
