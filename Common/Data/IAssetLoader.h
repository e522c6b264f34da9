#pragma once
#include "Data/IService.h"

#include <cstdint>

namespace QZ::Strings
{
class XMLElement;
}

namespace Vantor::Asset
{
class VAsset;

// Asset type numbers; a group's "Type" text names one of them.
enum AssetType : int32_t
{
    AssetImage = 1,
    AssetImageSection = 2,
    AssetAnimation = 3,
    AssetSound = 4,
    AssetFont = 5,
    AssetTextbase = 6,
    AssetMesh = 7,
    AssetSpline = 8,
    AssetGUIComponent = 9,
    AssetTileset = 10,
    AssetLayeredMap = 11,
    AssetParameterTable = 12,
    AssetValueTable = 13
};

// Named assets by type, read from the asset project. Plug-in modules call
// these operations through this order of declaration, so it is fixed.
class IAssetLoader : public QZ::IService
{
public:
    virtual bool LoadProject(const char* path) = 0;
    virtual void ReleaseAll() = 0;
    virtual VAsset* Asset(int32_t type, uint32_t index) = 0;
    virtual VAsset* Asset(int32_t type, const char* name) = 0;
    virtual uint32_t AssetCount(int32_t type) = 0;
    // Index -1: the type's group element. The loader keeps the element.
    virtual QZ::Strings::XMLElement* AssetInfo(int32_t type, int32_t index) = 0;
    virtual void SetAsset(int32_t type, uint32_t index, VAsset* asset) = 0;
    // Valid until the next call; never null.
    virtual const char* AssetAttribute(int32_t type, uint32_t index, const char* name) = 0;
};
}
