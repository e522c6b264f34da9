/*
 * Builds and removes the project's data assets through the loader that CreateAssets registers as
 * the "AssetLoader" service, and answers lookups into its parameter and value tables. CreateAssets
 * loads the text database from the first textbase entry's file, then builds one object per loader
 * entry of each asset type and stores it in that entry. ReleaseAssets deletes those objects,
 * clears the entries, removes the service and releases the loader. Each lookup finds the loader
 * through the service on every call, and logs an error line when the loader or the named table is
 * missing.
 */
#include "App/Framework.h"

#include "Data/DataAssetBuilder.h"
#include "Data/Environment.h"
#include "Data/FileStream.h"
#include "Data/VAssetAnimation.h"
#include "Data/VAssetLoader.h"
#include "Data/VAssetSpline.h"
#include "Data/VAssetTileset.h"
#include "Data/VAssetValueList.h"
#include "Data/VAssetValueTable.h"
#include "Util/AppPath.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"
#include "Util/TextConversions.h"

using namespace Vantor::Asset;
using QZ::Strings::XMLElement;

namespace QZ::Gamebase
{
namespace
{
IAssetLoader* FindAssetLoader()
{
    // Cast back to the interface that CreateAssets stores under this name.
    return static_cast<IAssetLoader*>(QZ::Service::Environment::Instance().GetService("AssetLoader"));
}

// Builds an asset for every entry of the type and stores it in the entry.
template <typename Build>
void BuildAssets(IAssetLoader& loader, int32_t type, Build build)
{
    const uint32_t count = loader.AssetCount(type);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Entries without info are skipped and keep whatever asset they hold.
        if (XMLElement* entry = loader.AssetInfo(type, static_cast<int32_t>(i)))
            loader.SetAsset(type, i, build(*entry));
    }
}

// The named table of the type, or null after the operation's error line.
template <typename Asset>
Asset* FindTable(const char* operation, int32_t type, const std::string& name)
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        DebugLogError("%s Missing AssetLoader Service", operation);
        return nullptr;
    }
    auto* table = static_cast<Asset*>(loader->Asset(type, name.c_str()));
    if (!table)
        DebugLogError("%s ValueList %s not found", operation, name.c_str());
    return table;
}
}

bool Framework::CreateAssets()
{
    // Registered before anything else, so the lookup below and every later table lookup go through
    // the service.
    QZ::Service::Environment::Instance().SetService("AssetLoader", &VAssetLoader::Instance());
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
        return false;

    // Only the first textbase entry is read, and only when one exists.
    if (loader->AssetCount(AssetTextbase) > 0)
    {
        std::string file = loader->AssetAttribute(AssetTextbase, 0, "File");
        // A refused file is logged with the reason and never opened, and the database is then not
        // loaded.
        if (const char* refused = Path::RefusedContentPath(file))
        {
            DebugLogError("Framework::CreateAssets Textbase File \"%.260s\" refused: %s", file.c_str(), refused);
        }
        else
        {
            QZ::IO::FileStream stream(AppPathString("%s", file.c_str()).c_str(), 1);
            m_database.Load(stream);
        }
    }
    BuildAssets(*loader, AssetSpline, [](const XMLElement& entry) { return BuildSplineAsset(entry); });
    // The animation builder also receives m_animations by reference.
    BuildAssets(*loader, AssetAnimation,
                [this](const XMLElement& entry) { return BuildAnimationAsset(entry, m_animations); });
    BuildAssets(*loader, AssetTileset, [](const XMLElement& entry) { return BuildTilesetAsset(entry); });
    BuildAssets(*loader, AssetParameterTable, [](const XMLElement& entry) { return BuildValueListAsset(entry); });
    BuildAssets(*loader, AssetValueTable, [](const XMLElement& entry) { return BuildValueTableAsset(entry); });
    return true;
}

void Framework::ReleaseAssets()
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
        return;
    // The same five types that CreateAssets builds.
    for (int32_t type : {AssetSpline, AssetAnimation, AssetTileset, AssetParameterTable, AssetValueTable})
    {
        const uint32_t count = loader->AssetCount(type);
        for (uint32_t i = 0; i < count; ++i)
        {
            delete loader->Asset(type, i);
            // Nulled after the delete, so no entry keeps pointing at a deleted asset.
            loader->SetAsset(type, i, nullptr);
        }
    }
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    environment.RemoveService("AssetLoader");
    loader->ReleaseAll();
}

std::string Framework::ParameterList(const std::string& list, const std::string& key) const
{
    auto* table = FindTable<VAssetValueList>("Framework::ParameterList", AssetParameterTable, list);
    // A missing table answers "" after FindTable's error line.
    return table ? table->Value(key) : std::string();
}

std::string Framework::ParameterListKey(const std::string& list, int32_t index) const
{
    auto* table = FindTable<VAssetValueList>("Framework::ParameterList", AssetParameterTable, list);
    return table ? table->KeyAt(index) : std::string();
}

uint32_t Framework::ParameterListCount(const std::string& list) const
{
    auto* table = FindTable<VAssetValueList>("Framework::ParameterListCount", AssetParameterTable, list);
    return table ? table->Count() : 0;
}

std::string Framework::ValueList(const std::string& table, int32_t index) const
{
    auto* values = FindTable<VAssetValueTable>("Framework::ValueList", AssetValueTable, table);
    // A negative index answers "" before reaching the table, whose positions are unsigned.
    if (!values || index < 0)
        return std::string();
    return values->Value(static_cast<uint32_t>(index));
}

uint32_t Framework::ValueListNumber(const std::string& table, int32_t index) const
{
    // The value text is read as a base-10 number.
    return StringToUInt(ValueList(table, index), 10);
}

uint32_t Framework::ValueTableCount(const std::string& table) const
{
    auto* values = FindTable<VAssetValueTable>("Framework::ValueTableCount", AssetValueTable, table);
    return values ? values->Count() : 0;
}
}
