/*
 * Implements Get for the three asset types: each answers only its own name, without regard to
 * letter case, and gives null for any other.
 */
#include "Core/AssetObjects.h"

#include <strings.h>
#include <utility>

namespace Quarvid
{
namespace
{
// A null name never matches.
bool Named(const char* name, const char* expected)
{
    return name && strcasecmp(name, expected) == 0;
}
}

ImageAsset::ImageAsset(VTexture* texture, std::string fileName) : m_fileName(std::move(fileName))
{
    m_record.texture = texture;
    // The record's fileName points into m_fileName, so it stays valid as long as the asset does.
    m_record.fileName = m_fileName.c_str();
}

void* ImageAsset::Get(const char* name)
{
    return Named(name, "Texture") ? &m_record : nullptr;
}

void* SectionAsset::Get(const char* name)
{
    return Named(name, "Section") ? &m_section : nullptr;
}

void* FontAsset::Get(const char* name)
{
    // Unlike the other two, this returns the font pointer itself rather than the address of a
    // member.
    return Named(name, "Font") ? m_font : nullptr;
}
}
