#pragma once

namespace Vantor::Asset
{
// The base of every asset object that the asset loader hands out. Get names
// a part of the asset, compared without regard to letter case. Plug-in
// modules call these through this order of declaration.
class VAsset
{
public:
    // Empties the asset's contents.
    virtual bool Clear() = 0;
    // The named part, or null for a name the asset does not know.
    virtual void* Get(const char* name) = 0;
    virtual ~VAsset() = default;
};
}
