/*
 * Keeps a process-wide catalogue of asset descriptions read from an asset project XML. There is
 * one group per asset type number, each holding its group element and a map from entry name to
 * description and asset pointer. LoadProject fills the groups through AddEntry. Lookups by index
 * go through EntryAt, which lists a group's entries in name order. Callers attach loaded assets
 * with SetAsset.
 */
#include "Data/VAssetLoader.h"

#include "Data/XML.h"
#include "Data/XMLElementIterator.h"
#include "Util/DebugLog.h"

#include <new>
#include <string>

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

namespace Vantor::Asset
{
namespace
{
struct TypeName
{
    const char* text;
    int32_t number;
};

constexpr TypeName TypeNames[] = {
    {"Image", AssetImage}, {"ImageSection", AssetImageSection}, {"Animation", AssetAnimation},
    {"Sound", AssetSound}, {"Font", AssetFont}, {"Textbase", AssetTextbase}, {"Mesh", AssetMesh},
    {"Spline", AssetSpline}, {"GUIComponent", AssetGUIComponent}, {"Tileset", AssetTileset},
    {"Layered Map", AssetLayeredMap}, {"ParameterTable", AssetParameterTable}, {"ValueTable", AssetValueTable},
};
}

VAssetLoader& VAssetLoader::Instance()
{
    // There is one loader per process, built on first use. Its destructor runs at program exit and
    // releases every group.
    static VAssetLoader loader;
    return loader;
}

VAssetLoader::~VAssetLoader()
{
    ReleaseAll();
}

// Matching is exact and case-sensitive. Any text not in the list gives 0, and LoadProject skips
// such groups.
int32_t VAssetLoader::TypeNumber(const std::string& typeText)
{
    for (const TypeName& name : TypeNames)
    {
        if (typeText == name.text)
            return name.number;
    }
    return 0;
}

bool VAssetLoader::LoadProject(const char* path)
try
{
    if (path == nullptr)
        return false;
    XML document(false);
    if (!document.Load(std::string(path)))
        return false;
    XMLElement* project = document.FindElement("AssetProject");
    if (project == nullptr)
        return false;
    for (XMLElementIterator group = project->FirstChild(); group != XMLElementIterator::End(); group = group.Next())
    {
        if (group->Type() != "AssetGroup")
            continue;
        int32_t type = TypeNumber(group->Attribute("Type"));
        // Groups with an unknown type or no children are skipped. When a later group has a type
        // already seen, the first group's element is kept, but the later group's entries are still
        // added.
        if (type == 0 || group->FirstChild() == nullptr)
            continue;
        Group& kept = m_groups[type];
        if (!kept.element)
            kept.element.reset(group->Clone(true));
        // The document is dropped after this, so its entries move instead
        // of being copied.
        for (XMLElement* entry : group->ReleaseChildren())
            AddEntry(type, std::unique_ptr<XMLElement>(entry));
    }
    return true;
}
catch (const std::bad_alloc&)
{
    DebugLog("VAssetLoader::LoadProject Out of memory");
    return false;
}

void VAssetLoader::AddEntry(int32_t type, std::unique_ptr<XMLElement> entryElement)
{
    Group& group = m_groups[type];
    std::string name = entryElement->Attribute("Name");
    // A repeated name replaces the description and clears the asset pointer. Only a new name
    // changes the name order, so only then is the index marked stale.
    auto [position, added] = group.entries.try_emplace(name);
    Entry& entry = position->second;
    if (!added && entry.description)
    {
        DebugLogError("Asset Info was already allocated! (%p, type %d) for %s",
            static_cast<const void*>(entry.description.get()), type, name.c_str());
    }
    entry.description = std::move(entryElement);
    entry.asset = nullptr;
    if (added)
        group.indexValid = false;
}

void VAssetLoader::ReleaseAll()
{
    for (auto& [type, group] : m_groups)
    {
        group.element.reset();
        for (auto& [name, entry] : group.entries)
        {
            // Asset pointers are only reported, not deleted; the descriptions are freed here.
            if (entry.asset != nullptr)
                DebugLogError("Asset %s is still allocated!", name.c_str());
            entry.description.reset();
        }
    }
    m_groups.clear();
}

VAssetLoader::Group* VAssetLoader::FindGroup(int32_t type)
{
    auto found = m_groups.find(type);
    return found == m_groups.end() ? nullptr : &found->second;
}

std::map<std::string, VAssetLoader::Entry>::iterator* VAssetLoader::EntryAt(int32_t type, uint32_t index)
{
    Group* group = FindGroup(type);
    if (group == nullptr || index >= group->entries.size())
        return nullptr;
    // The index is rebuilt lazily after names have been added. Map iterators stay valid across
    // insertions, so until then the old list still points to the right entries. Index 0 is the
    // smallest name in byte order, so "Cat" comes before "Dog".
    if (!group->indexValid)
    {
        group->byIndex.clear();
        for (auto it = group->entries.begin(); it != group->entries.end(); ++it)
            group->byIndex.push_back(it);
        group->indexValid = true;
    }
    return &group->byIndex[index];
}

VAsset* VAssetLoader::Asset(int32_t type, uint32_t index)
{
    auto* entry = EntryAt(type, index);
    return entry ? (*entry)->second.asset : nullptr;
}

VAsset* VAssetLoader::Asset(int32_t type, const char* name)
{
    Group* group = FindGroup(type);
    if (group == nullptr || name == nullptr)
        return nullptr;
    auto found = group->entries.find(name);
    return found == group->entries.end() ? nullptr : found->second.asset;
}

uint32_t VAssetLoader::AssetCount(int32_t type)
{
    Group* group = FindGroup(type);
    return group ? static_cast<uint32_t>(group->entries.size()) : 0;
}

XMLElement* VAssetLoader::AssetInfo(int32_t type, int32_t index)
{
    Group* group = FindGroup(type);
    if (group == nullptr)
        return nullptr;
    // Index -1 asks for the group element itself instead of an entry.
    if (index == -1)
        return group->element.get();
    auto* entry = EntryAt(type, static_cast<uint32_t>(index));
    return entry ? (*entry)->second.description.get() : nullptr;
}

void VAssetLoader::SetAsset(int32_t type, uint32_t index, VAsset* asset)
{
    if (auto* entry = EntryAt(type, index))
        (*entry)->second.asset = asset;
}

const char* VAssetLoader::AssetAttribute(int32_t type, uint32_t index, const char* name)
{
    // The answer points into a static string that the next call of this function overwrites. An
    // unknown entry or a null name gives an empty string.
    static std::string value;
    auto* entry = EntryAt(type, index);
    value = entry && name ? (*entry)->second.description->Attribute(name) : std::string();
    return value.c_str();
}

const char* VAssetLoader::AssetName(int32_t type, uint32_t index)
{
    // The answer has the same static-string lifetime as in AssetAttribute. An index out of range
    // gives an empty string.
    static std::string value;
    auto* entry = EntryAt(type, index);
    value = entry ? (*entry)->first : std::string();
    return value.c_str();
}
}
