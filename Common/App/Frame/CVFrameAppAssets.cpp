/*
 * Implements the frame's asset accessors over the "AssetLoader" environment service, which is
 * looked up on every call. Each accessor finds an asset by type and name, asks it for a named part
 * and converts the untyped answer; a missing service, asset or part gives an empty value and a log
 * line. Tilesets and animations meet in AnimationPos: SetupAssets fills in the position of each
 * animated tile, AdvanceTileAnimations moves them on, and Tile reads the current frame's section.
 * The service notification handler swaps fonts and resets the GUI defaults after assets load.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/ImageAssetRecord.h"
#include "Data/AnimationAdvance.h"
#include "Data/Environment.h"
#include "Data/Spline.h"
#include "Data/VAssetAnimation.h"
#include "Data/VAssetLoader.h"
#include "Data/VAssetTileset.h"
#include "Data/XMLElement.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <cstring>
#include <map>

using namespace Vantor::Asset;

namespace
{
// Because the lookup happens per call, a loader registered or removed later is seen; the cast
// assumes that the service of that name is an IAssetLoader.
IAssetLoader* FindAssetLoader()
{
    return static_cast<IAssetLoader*>(QZ::Service::Environment::Instance().GetService("AssetLoader"));
}

// What the named asset answers to the part name, or null when the asset or
// its answer is missing.
void* AssetPart(IAssetLoader& loader, int32_t type, const char* name, const char* part)
{
    VAsset* asset = loader.Asset(type, name);
    return asset ? asset->Get(part) : nullptr;
}

// The index form serves the loops that visit every asset of a type.
void* AssetPart(IAssetLoader& loader, int32_t type, uint32_t index, const char* part)
{
    VAsset* asset = loader.Asset(type, index);
    return asset ? asset->Get(part) : nullptr;
}

const char* TextOf(const char* name)
{
    return name ? name : "";
}

// A typed lookup of one asset part. Without a loader the answer is empty,
// with the line noLoader when one is given; a missing part gives the empty
// answer with the line notFound and the name.
template <typename Answer, typename Take>
Answer LookUp(int32_t type, const char* name, const char* part, const char* noLoader, const char* notFound,
              Take take)
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        // Section passes no text for this case, so it stays silent without a loader while the
        // other accessors log.
        if (noLoader)
            DebugLog("%s", noLoader);
        return Answer();
    }
    void* found = AssetPart(*loader, type, name, part);
    if (!found)
    {
        // The notFound format takes the name as its one %s; TextOf turns a null name into "" for
        // it.
        DebugLog(notFound, TextOf(name));
        return Answer();
    }
    return take(found);
}

// The edge attributes of the GUI component group, by section index.
constexpr const char* EdgeAttributes[] = {"EdgeTopLeft",    "EdgeTop",    "EdgeTopRight",   "EdgeLeft",
                                          "EdgeRight",      "EdgeBottomLeft", "EdgeBottom", "EdgeBottomRight"};
}

ImageSection CVFrameApp::Section(const char* name) const
{
    // The section is copied out by value, so later changes to the asset do not reach the returned
    // value.
    return LookUp<ImageSection>(AssetImageSection, name, "Section", nullptr, "VFrameApp::Section Section (%s) not found",
                                [](void* found) { return *static_cast<ImageSection*>(found); });
}

VTexture* CVFrameApp::Texture(const char* name) const
{
    return LookUp<VTexture*>(AssetImage, name, "Texture", "VFrameApp::Texture No AssetLoader found",
                             "VFrameApp::Texture Texture %s not found",
                             [](void* found) { return static_cast<ImageAssetRecord*>(found)->texture; });
}

VFont* CVFrameApp::Font(const char* name) const
{
    return LookUp<VFont*>(AssetFont, name, "Font", "VFrameApp::Font No AssetLoader found",
                          "VFrameApp::Font Font %s not found", [](void* found) { return static_cast<VFont*>(found); });
}

uint32_t CVFrameApp::Sound(const char* name) const
{
    return LookUp<uint32_t>(AssetSound, name, "Sound", "VFrameApp::Sound No AssetLoader found",
                            "VFrameApp::Sound Sound %s not found",
                            [](void* found) { return *static_cast<uint32_t*>(found); });
}

void* CVFrameApp::VertexBuffer(const char* name) const
{
    // VertexBuffer and Mesh both query the mesh asset, with different part names, and return the
    // raw part unconverted.
    return LookUp<void*>(AssetMesh, name, "VertexBuffer", "VFrameApp::VertexBuffer No AssetLoader found",
                         "VFrameApp::VertexBuffer VertexBuffer %s not found", [](void* found) { return found; });
}

void* CVFrameApp::Mesh(const char* name) const
{
    return LookUp<void*>(AssetMesh, name, "Mesh", "VFrameApp::Mesh No AssetLoader found",
                         "VFrameApp::Mesh Mesh %s not found", [](void* found) { return found; });
}

BoundingBox CVFrameApp::MeshBounds(const char* name) const
{
    return LookUp<BoundingBox>(AssetMesh, name, "BoundingBox", "VFrameApp::MeshBounds No AssetLoader found",
                               "VFrameApp::MeshBounds MeshBounds %s not found",
                               [](void* found) { return *static_cast<BoundingBox*>(found); });
}

std::vector<SplinePoint> CVFrameApp::Spline(const char* name) const
{
    return LookUp<std::vector<SplinePoint>>(AssetSpline, name, "Spline", "VFrameApp::Spline No AssetLoader found",
                                            "VFrameApp::Spline Spline %s not found", [](void* found) {
                                                return static_cast<::Spline*>(found)->points;
                                            });
}

std::vector<AnimationFrame> CVFrameApp::Animation(const char* name) const
{
    // Unlike LookUp, Animation logs both the missing loader and the missing animation through
    // DebugLogError, and copies the frames out.
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        DebugLogError("CVFrameApp::Animation Missing AssetLoader Service");
        return {};
    }
    void* found = AssetPart(*loader, AssetAnimation, name, "Animation");
    if (!found)
    {
        DebugLogError("CVFrameApp::Animation Animation %s not found", TextOf(name));
        return {};
    }
    return static_cast<AnimationData*>(found)->frames;
}

::AnimationPos CVFrameApp::AnimationPos(const char* name) const
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        DebugLogError("CVFrameApp2d::AnimationPos Missing AssetLoader Service");
        return ::AnimationPos(0);
    }
    // Animation assets are the frame's own, so their id is read directly.
    auto* asset = static_cast<VAssetAnimation*>(loader->Asset(AssetAnimation, name));
    if (!asset)
    {
        DebugLogError("CVFrameApp2d::AnimationPos Animation %s not found", TextOf(name));
        return ::AnimationPos(0);
    }
    return ::AnimationPos(asset->AnimationID());
}

ImageSection CVFrameApp::AnimationSection(const ::AnimationPos& position) const
{
    const std::vector<AnimationData>& animations = GetAnimations();
    const int32_t id = position.animationID;
    // An unknown id or an animation without frames gives the empty answer of Section(""), with its
    // log line.
    if (id < 0 || static_cast<size_t>(id) >= animations.size() || animations[id].frames.empty())
        return Section("");
    const std::vector<AnimationFrame>& frames = animations[id].frames;
    const int32_t frame = position.frame;
    // A frame out of range falls back to the first frame: frame 5 of a three-frame animation shows
    // frame 0.
    const size_t index = frame >= 0 && static_cast<size_t>(frame) < frames.size() ? static_cast<size_t>(frame) : 0;
    return Section(frames[index].section.c_str());
}

ImageSection CVFrameApp::Tile(const char* tileset, int32_t index) const
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        DebugLogError("CVFrameApp::Tile Missing AssetLoader Service");
        return ImageSection();
    }
    // Tileset assets are the frame's own.
    auto* asset = static_cast<VAssetTileset*>(loader->Asset(AssetTileset, tileset));
    if (!asset)
    {
        DebugLogError("CVFrameApp::Tile Tile %d not found", index);
        return ImageSection();
    }
    const std::vector<TilesetTile>& tiles = asset->Tiles();
    // An index out of range returns an empty section without any log line.
    if (index < 0 || static_cast<size_t>(index) >= tiles.size())
        return ImageSection();
    const TilesetTile& tile = tiles[static_cast<size_t>(index)];
    // A tile without an animation name shows its fixed section. An animated one shows the frame
    // its position has reached, which SetupAssets and AdvanceTileAnimations maintain.
    if (tile.animation.empty())
        return Section(tile.section.c_str());
    return AnimationSection(tile.animationPos);
}

int32_t CVFrameApp::TileFlags(const char* tileset, int32_t index) const
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
    {
        DebugLogError("CVFrameApp::TileFlags Missing AssetLoader Service");
        return 0;
    }
    auto* asset = static_cast<VAssetTileset*>(loader->Asset(AssetTileset, tileset));
    if (!asset)
    {
        DebugLogError("CVFrameApp::TileFlags Tile %d not found", index);
        return 0;
    }
    return asset->TileType(index);
}

void CVFrameApp::SetupAssets()
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
        return;
    // The info at index -1 is the GUI component group element. Its TextTable attribute names the
    // database table, which is set before SetDocument so that the loader receives it.
    if (QZ::Strings::XMLElement* group = loader->AssetInfo(AssetGUIComponent, -1))
    {
        SetGUITextTable(GetDatabase().GetTable(group->Attribute("TextTable")));
        m_guiLoader.SetDocument(group, GetGUITextTable(), this);
    }
    // Animation names are resolved to positions once here; AdvanceTileAnimations only moves them
    // on.
    const uint32_t count = loader->AssetCount(AssetTileset);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* asset = static_cast<VAssetTileset*>(loader->Asset(AssetTileset, i));
        if (!asset)
            continue;
        for (TilesetTile& tile : asset->Tiles())
        {
            if (!tile.animation.empty())
                tile.animationPos = AnimationPos(tile.animation.c_str());
        }
    }
}

void CVFrameApp::OnServiceEvent(int kind, const char* serviceName, const char* eventName, QZ::IService*)
{
    // Only the notified kind with service "GUI" and event "AssetsLoaded" passes; TextOf keeps
    // strcmp off null names.
    if (kind != QZ::IEnvironment::ServiceNotifiedKind || std::strcmp(TextOf(serviceName), "GUI") != 0 ||
        std::strcmp(TextOf(eventName), "AssetsLoaded") != 0)
        return;
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
        return;
    // Fonts are replaced even when no GUI group exists, so components stop holding fonts from
    // before the reload.
    ReplaceAssetFonts(*loader);
    QZ::Strings::XMLElement* group = loader->AssetInfo(AssetGUIComponent, -1);
    if (!group)
        return;
    m_gui->SetDefaultFont(Font(group->Attribute("Font").c_str()));
    // The eight slots follow EdgeAttributes; an edge without its attribute keeps its current
    // default section.
    for (uint32_t index = 0; index < 8; ++index)
    {
        const char* edge = EdgeAttributes[index];
        if (group->HasAttribute(edge))
            m_gui->SetDefaultSection(index, Section(group->Attribute(edge).c_str()));
    }
}

void CVFrameApp::ReplaceAssetFonts(IAssetLoader& loader)
{
    // There is one slot per font asset, null where an asset gives no font part.
    std::vector<VFont*> fonts(loader.AssetCount(AssetFont), nullptr);
    for (uint32_t i = 0; i < fonts.size(); ++i)
        fonts[i] = static_cast<VFont*>(AssetPart(loader, AssetFont, i, "Font"));
    std::map<VFont*, VFont*> counterparts;
    // Only indices present in both lists are compared. With 3 remembered and 5 new fonts, indices
    // 0 to 2 are checked and 3 and 4 are only remembered; unchanged and null entries make no pair.
    for (size_t i = 0; i < std::min(fonts.size(), m_assetFonts.size()); ++i)
    {
        if (m_assetFonts[i] && m_assetFonts[i] != fonts[i])
            counterparts[m_assetFonts[i]] = fonts[i];
    }
    // Components are remapped before the list is overwritten, since the map's keys are the old
    // pointers.
    m_gui->ReplaceFonts(counterparts);
    m_assetFonts = std::move(fonts);
}

void CVFrameApp::AdvanceTileAnimations(float seconds)
{
    IAssetLoader* loader = FindAssetLoader();
    if (!loader)
        return;
    // AdvanceAnimation receives milliseconds, so a step of 0.016 seconds becomes 16.
    const float milliseconds = seconds * 1000.0f;
    const uint32_t count = loader->AssetCount(AssetTileset);
    for (uint32_t i = 0; i < count; ++i)
    {
        auto* asset = static_cast<VAssetTileset*>(loader->Asset(AssetTileset, i));
        if (!asset)
            continue;
        for (TilesetTile& tile : asset->Tiles())
        {
            // Only tiles with an animation name move; their positions were set by SetupAssets.
            if (!tile.animation.empty())
                AdvanceAnimation(GetAnimations(), tile.animationPos, milliseconds);
        }
    }
}
