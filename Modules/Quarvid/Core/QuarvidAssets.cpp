/*
 * Builds renderer-owned textures, sections and fonts for the asset loader's image, image-section
 * and font entries, and hands the loader raw pointers to them. BuildAssets builds images first,
 * because sections and fonts find their texture through an image asset named by their "Image"
 * attribute. Each built object is kept in m_assets, which owns it. ReleaseAssets empties the
 * loader slots that still point at these objects, then drops the assets, every font except the
 * default, and every texture flagged as an asset. Numeric attributes are read through ReadNumber,
 * which limits them to ±16384.
 */
#include "Core/AssetObjects.h"
#include "Core/QuarvidRenderer.h"
#include "Core/TextureUpload.h"
#include "Data/IAssetLoader.h"
#include "Grafik/IImageFormatManager.h"
#include "Util/AppPath.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Quarvid
{
using Vantor::Asset::AssetFont;
using Vantor::Asset::AssetImage;
using Vantor::Asset::AssetImageSection;
using Vantor::Asset::IAssetLoader;

namespace
{
// Bounds both attribute values and the loaded image dimensions.
constexpr long MaxNumber = 16384;

// An attribute as a decimal number in [-MaxNumber, MaxNumber]; an absent one
// (empty text) gives the fallback. False for anything else.
bool ReadNumber(IAssetLoader& loader, int32_t type, uint32_t index, const char* name, int fallback, int& value)
{
    const char* text = loader.AssetAttribute(type, index, name);
    // An empty attribute counts as absent and yields the fallback.
    if (!*text)
    {
        value = fallback;
        return true;
    }
    // strtol sets errno only on overflow, so errno is cleared first. end == text catches text with
    // no digits, and *end catches trailing text: "12px" is refused.
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || number < -MaxNumber || number > MaxNumber)
    {
        DebugLog("Quarvid asset %u: %s \"%s\" is not a number up to %ld", index, name, text, MaxNumber);
        return false;
    }
    value = int(number);
    return true;
}
}

IAssetLoader* QuarvidRenderer::FindLoader() const
{
    // Null when no environment has been set, as before Initialize or after release, or when no
    // "AssetLoader" service exists.
    QZ::IService* service = m_environment ? m_environment->GetService("AssetLoader") : nullptr;
    return static_cast<IAssetLoader*>(service);
}

void QuarvidRenderer::AddAsset(IAssetLoader& loader, int32_t type, uint32_t index,
                               std::unique_ptr<Vantor::Asset::VAsset> asset)
{
    // The loader sees only the raw pointer. m_assets keeps ownership, so the pointer stays valid
    // until ReleaseAssets runs.
    loader.SetAsset(type, index, asset.get());
    m_assets.push_back(OwnAsset{type, index, std::move(asset)});
}

void QuarvidRenderer::BuildAssets()
{
    IAssetLoader* loader = FindLoader();
    if (!loader)
    {
        DebugLog("Quarvid: no AssetLoader, no assets built");
        return;
    }
    // Images must exist before sections and fonts are built, because ImageTexture resolves their
    // textures through built image assets.
    for (uint32_t i = 0; i < loader->AssetCount(AssetImage); ++i)
        BuildImage(*loader, i);
    for (uint32_t i = 0; i < loader->AssetCount(AssetImageSection); ++i)
        BuildSection(*loader, i);
    for (uint32_t i = 0; i < loader->AssetCount(AssetFont); ++i)
        BuildFont(*loader, i);
    // m_environment is non-null here, because FindLoader returns a loader only through it.
    m_environment->NotifyService("GUI", "AssetsLoaded", loader);
}

void QuarvidRenderer::BuildImage(IAssetLoader& loader, uint32_t index)
{
    std::string file = loader.AssetAttribute(AssetImage, index, "File");
    // A refused path is logged and skipped before anything is loaded.
    if (const char* refused = Path::RefusedContentPath(file))
    {
        DebugLog("Quarvid image %u: File \"%.260s\" refused: %s", index, file.c_str(), refused);
        return;
    }
    auto* images = static_cast<IImageFormatManager*>(m_environment->GetService("ImageLoader"));
    if (!images)
    {
        DebugLog("Quarvid image %u: no ImageLoader", index);
        return;
    }
    std::string path = AppPathString("%s", file.c_str());
    std::unique_ptr<QZ::Graphic::ImageData> data(images->LoadData(path.c_str()));
    // Dimensions get the same bound as attributes, which keeps width x height well inside size_t.
    if (!data || !data->GetBuffer() || data->GetWidth() < 1 || data->GetWidth() > MaxNumber ||
        data->GetHeight() < 1 || data->GetHeight() > MaxNumber)
    {
        DebugLog("Quarvid image %u: %s does not load", index, path.c_str());
        return;
    }
    // NewTexture registers the texture in m_textures, so a failed upload must erase it again. On
    // allocation failure NewTexture has already logged and returns null.
    QuarvidTexture* texture = NewTexture(data->GetWidth(), data->GetHeight(), int(data->GetFormat()));
    if (!texture)
        return;
    if (!UploadPixels(*texture, *data))
    {
        DebugLog("Quarvid image %u: %s has an unusable pixel format %u", index, path.c_str(),
                 unsigned(data->GetFormat()));
        m_textures.erase(texture);
        return;
    }
    // The flag makes ReleaseTexture refuse this texture and makes ReleaseAssets remove it.
    texture->asset = true;
    AddAsset(loader, AssetImage, index, std::make_unique<ImageAsset>(texture, path));
}

QuarvidTexture* QuarvidRenderer::ImageTexture(IAssetLoader& loader, int32_t type, uint32_t index) const
{
    std::string name = loader.AssetAttribute(type, index, "Image");
    Vantor::Asset::VAsset* asset = loader.Asset(AssetImage, name.c_str());
    // Accepts only an image asset this renderer built. Any other asset under that name, or none,
    // yields null, and that check is what makes the ImageAsset cast below valid.
    for (const OwnAsset& own : m_assets)
        if (asset && own.type == AssetImage && own.asset.get() == asset)
            return static_cast<QuarvidTexture*>(static_cast<ImageAsset*>(asset)->Texture());
    DebugLog("Quarvid asset %u: no image \"%s\"", index, name.c_str());
    return nullptr;
}

void QuarvidRenderer::BuildSection(IAssetLoader& loader, uint32_t index)
{
    QuarvidTexture* texture = ImageTexture(loader, AssetImageSection, index);
    int x, y, width, height, flags;
    if (!texture || !ReadNumber(loader, AssetImageSection, index, "X", 0, x) ||
        !ReadNumber(loader, AssetImageSection, index, "Y", 0, y) ||
        !ReadNumber(loader, AssetImageSection, index, "Width", -1, width) ||
        !ReadNumber(loader, AssetImageSection, index, "Height", -1, height) ||
        !ReadNumber(loader, AssetImageSection, index, "Flags", 0, flags))
        return;
    // -1 is the default for an absent Width or Height and passes here. The size that ImageSection
    // settles on is checked next.
    if (x < 0 || y < 0 || width < -1 || height < -1 || flags < 0)
    {
        DebugLog("Quarvid section %u: negative position, size or flags", index);
        return;
    }
    ImageSection section(texture, x, y, width, height, flags);
    // The section must be non-empty and lie inside its image. Example: x 60 with width 10 in a
    // 64-wide image ends at 70 and is refused.
    if (section.width <= 0 || section.height <= 0 || x + section.width > texture->width ||
        y + section.height > texture->height)
    {
        DebugLog("Quarvid section %u: %d,%d %dx%d is not inside its %dx%d image", index, x, y, section.width,
                 section.height, texture->width, texture->height);
        return;
    }
    AddAsset(loader, AssetImageSection, index, std::make_unique<SectionAsset>(section));
}

void QuarvidRenderer::BuildFont(IAssetLoader& loader, uint32_t index)
{
    QuarvidTexture* texture = ImageTexture(loader, AssetFont, index);
    int cellWidth, cellHeight;
    if (!texture || !ReadNumber(loader, AssetFont, index, "CellWidth", 0, cellWidth) ||
        !ReadNumber(loader, AssetFont, index, "CellHeight", 0, cellHeight))
        return;
    if (cellWidth < 1 || cellHeight < 1 || cellWidth > texture->width || cellHeight > texture->height)
    {
        DebugLog("Quarvid font %u: cell %dx%d does not fit its %dx%d image", index, cellWidth, cellHeight,
                 texture->width, texture->height);
        return;
    }
    // Counts only whole cells. Example: a 100x64 image with 16x16 cells has 6 x 4 = 24 cells.
    int cells = (texture->width / cellWidth) * (texture->height / cellHeight);
    int first, count, spacing, spaceWidth;
    if (!ReadNumber(loader, AssetFont, index, "First", 32, first) ||
        !ReadNumber(loader, AssetFont, index, "Count", cells, count) ||
        !ReadNumber(loader, AssetFont, index, "Spacing", 1, spacing) ||
        !ReadNumber(loader, AssetFont, index, "SpaceWidth", cellWidth / 2, spaceWidth))
        return;
    // first + count ≤ 256 keeps every glyph index within the font's 256 byte slots.
    if (first < 0 || first > 255 || count < 1 || count > cells || first + count > 256 || spacing < 0 ||
        spaceWidth < 0)
    {
        DebugLog("Quarvid font %u: First %d, Count %d of %d cells, Spacing %d, SpaceWidth %d refused", index, first,
                 count, cells, spacing, spaceWidth);
        return;
    }
    QuarvidFont* font = NewFont(
        std::make_unique<QuarvidFont>(texture, cellWidth, cellHeight, first, count, spacing, spaceWidth));
    AddAsset(loader, AssetFont, index, std::make_unique<FontAsset>(font));
}

void QuarvidRenderer::ReleaseAssets(IAssetLoader* loader)
{
    for (const OwnAsset& own : m_assets)
        if (loader && loader->Asset(own.type, own.index) == own.asset.get())
            loader->SetAsset(own.type, own.index, nullptr);
    m_assets.clear();
    // The default font survives. Fonts hold texture pointers they do not own, so they are erased
    // before their textures.
    std::erase_if(m_fonts, [&](const auto& entry) { return entry.second.get() != m_defaultFont; });
    // The stage texture is cleared when it is an asset texture, because that texture is freed on
    // the next line.
    if (m_stageTexture && m_stageTexture->asset)
        m_stageTexture = nullptr;
    std::erase_if(m_textures, [&](const auto& entry) { return entry.second->asset; });
}
}
