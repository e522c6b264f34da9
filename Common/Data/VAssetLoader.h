#pragma once
#include "Data/IAssetLoader.h"
#include "Data/ServiceImpl.h"
#include "Data/XMLElement.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vantor::Asset
{
// The process-wide asset loader. Per asset type it keeps the entries of the
// project by name (byte order; indexes follow it), each with its own copy
// of the entry's element and the asset built from it, which it does not own.
class VAssetLoader : public QZ::Service::ServiceImpl<IAssetLoader>
{
public:
    static VAssetLoader& Instance();

    VAssetLoader() = default;
    VAssetLoader(const VAssetLoader&) = delete;
    VAssetLoader& operator=(const VAssetLoader&) = delete;
    ~VAssetLoader() override;

    // Adds the entries of the project file; entries of known names are
    // replaced. False when the file does not load or has no project.
    bool LoadProject(const char* path) override;
    void ReleaseAll() override;
    VAsset* Asset(int32_t type, uint32_t index) override;
    VAsset* Asset(int32_t type, const char* name) override;
    uint32_t AssetCount(int32_t type) override;
    QZ::Strings::XMLElement* AssetInfo(int32_t type, int32_t index) override;
    void SetAsset(int32_t type, uint32_t index, VAsset* asset) override;
    const char* AssetAttribute(int32_t type, uint32_t index, const char* name) override;
    // Valid until the next call; never null.
    const char* AssetName(int32_t type, uint32_t index);

    // The number of a group's "Type" text; 0 when it names none.
    static int32_t TypeNumber(const std::string& typeText);

private:
    struct Entry
    {
        std::unique_ptr<QZ::Strings::XMLElement> description;
        VAsset* asset = nullptr;
    };
    struct Group
    {
        std::map<std::string, Entry> entries;
        std::unique_ptr<QZ::Strings::XMLElement> element;
        // The entries in name order, rebuilt after a change.
        std::vector<std::map<std::string, Entry>::iterator> byIndex;
        bool indexValid = false;
    };

    Group* FindGroup(int32_t type);
    // The entry at the index, or null.
    std::map<std::string, Entry>::iterator* EntryAt(int32_t type, uint32_t index);
    void AddEntry(int32_t type, std::unique_ptr<QZ::Strings::XMLElement> entry);

    std::map<int32_t, Group> m_groups;
};
}
