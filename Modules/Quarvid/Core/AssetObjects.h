#pragma once
#include "App/ImageAssetRecord.h"
#include "App/ImageSection.h"
#include "App/VFont.h"
#include "Data/VAsset.h"

#include <string>

namespace Quarvid
{
// The assets the module builds from the asset project. Each answers one name
// to Get (compared without regard to letter case) and holds what it names;
// the module owns the texture and the font behind them.

class ImageAsset final : public Vantor::Asset::VAsset
{
public:
    ImageAsset(VTexture* texture, std::string fileName);
    bool Clear() override { return true; }
    // "Texture": the ImageAssetRecord with the texture and the full path.
    void* Get(const char* name) override;
    VTexture* Texture() const { return m_record.texture; }

private:
    std::string m_fileName;
    ImageAssetRecord m_record;
};

class SectionAsset final : public Vantor::Asset::VAsset
{
public:
    explicit SectionAsset(const ImageSection& section) : m_section(section) {}
    bool Clear() override { return true; }
    // "Section": the ImageSection.
    void* Get(const char* name) override;

private:
    ImageSection m_section;
};

class FontAsset final : public Vantor::Asset::VAsset
{
public:
    explicit FontAsset(VFont* font) : m_font(font) {}
    bool Clear() override { return true; }
    // "Font": the VFont itself.
    void* Get(const char* name) override;

private:
    VFont* m_font;
};
}
