/*
 * Two test doubles for asset loading. PartAsset answers one pointer under one part name.
 * FakeAssets looks up assets the test places in its map by type and name, and answers every other
 * loader call with false, zero, null or an empty string, or does nothing.
 */
#pragma once
#include "Data/IAssetLoader.h"
#include "Data/ServiceImpl.h"
#include "Data/VAsset.h"

#include <map>
#include <string>
#include <utility>

// An asset that answers one part.
class PartAsset : public Vantor::Asset::VAsset
{
public:
    PartAsset(std::string part, void* value) : m_part(std::move(part)), m_value(value) {}
    bool Clear() override { return true; }
    // Compares the requested name with the stored part, so any other name gives null.
    void* Get(const char* name) override { return m_part == name ? m_value : nullptr; }

private:
    std::string m_part;
    void* m_value;
};

// An asset loader holding the assets the test gives it.
class FakeAssets : public QZ::Service::ServiceImpl<Vantor::Asset::IAssetLoader>
{
public:
    // Keyed by asset type and name. The asset pointers are not owned and must outlive every
    // lookup.
    std::map<std::pair<int32_t, std::string>, Vantor::Asset::VAsset*> assets;

    bool LoadProject(const char*) override { return false; }
    void ReleaseAll() override {}
    Vantor::Asset::VAsset* Asset(int32_t, uint32_t) override { return nullptr; }
    Vantor::Asset::VAsset* Asset(int32_t type, const char* name) override
    {
        // find rather than the subscript operator, so an unknown pair gives null without inserting
        // an entry.
        auto it = assets.find({type, name});
        return it == assets.end() ? nullptr : it->second;
    }
    uint32_t AssetCount(int32_t) override { return 0; }
    QZ::Strings::XMLElement* AssetInfo(int32_t, int32_t) override { return nullptr; }
    void SetAsset(int32_t, uint32_t, Vantor::Asset::VAsset*) override {}
    const char* AssetAttribute(int32_t, uint32_t, const char*) override { return ""; }
};
