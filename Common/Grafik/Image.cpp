/*
 * Keeps one pixel buffer allocated with new[] and, beside it, a run-length CompressList in
 * GlobalAlloc memory that only SetCompressList and FreeCompressList replace or release. Create
 * always calls Reset first, so any resize drops both the old pixels and the old list. Copying
 * rebuilds the pixels with Create and duplicates the list into a fresh block. Pixel access goes
 * through LoadPackedPixel and StorePackedPixel on rows of LineBytesOf bytes. Compress reads the
 * pixels with GetPixel and compares them with the transparent colour to build the runs.
 */
#include "Grafik/Image.h"

#include "Grafik/ImageData.h"
#include "Grafik/PackedPixel.h"
#include "Grafik/Palette.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

using QZ::Graphic::ImageData;
using QZ::Graphic::LoadPackedPixel;
using QZ::Graphic::StorePackedPixel;

namespace
{
// Depths of the ImageData formats an Image can hold; 0 refuses the format. The 5-5-5 format maps
// to depth 15, and the 5-6-5 and 1-5-5-5 formats map to 16.
uint8_t DepthOfFormat(uint32_t format)
{
    switch (format)
    {
    case QZ::Graphic::FormatP8:
    case QZ::Graphic::FormatA8:
        return 8;
    case QZ::Graphic::FormatA1R5G5B5:
    case QZ::Graphic::FormatR5G6B5:
        return 16;
    case QZ::Graphic::FormatX1R5G5B5:
        return 15;
    case QZ::Graphic::FormatR8G8B8:
        return 24;
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatA8R8G8B8:
        return 32;
    case QZ::Graphic::FormatP4:
        return 4;
    case QZ::Graphic::FormatP1:
        return 1;
    case QZ::Graphic::FormatP2:
        return 2;
    default:
        return 0;
    }
}

// Appends the run bytes of a run of length pixels of one class.
void AppendRun(std::vector<uint8_t>& runs, uint32_t length, bool transparent, uint32_t width)
{
    uint8_t flag = transparent ? 0x80 : 0x00;
    // A run covering the whole row is written with length 0, which readers take as the full width.
    if (length == width)
    {
        runs.push_back(flag);
        return;
    }
    // Example: a transparent run of 300 pixels in a 400-wide row becomes 0xFF, 0xFF, 0xAE, that is
    // lengths 127, 127 and 46.
    while (length >= 128)
    {
        runs.push_back(uint8_t(flag | 127));
        length -= 127;
    }
    runs.push_back(uint8_t(flag | length));
}
}

Image::Image() = default;

Image::Image(const char* path)
{
    Load(path);
}

Image::Image(IIOStream& stream)
{
    Load(stream);
}

Image::Image(uint16_t width, uint16_t height, uint8_t depth, uint32_t tag, uint32_t transparentColor)
{
    Create(width, height, depth, tag, transparentColor);
}

Image::Image(const ImageData& data)
{
    uint8_t depth = DepthOfFormat(data.GetFormat());
    if (depth == 0)
    {
        DebugLog("Cannot create image from ImageData Format %d\n", int(data.GetFormat()));
        return;
    }
    if (data.GetWidth() < 0 || data.GetWidth() > 0xFFFF || data.GetHeight() < 0 || data.GetHeight() > 0xFFFF ||
        !Create(uint16_t(data.GetWidth()), uint16_t(data.GetHeight()), depth, 0, 0) || !data.GetBuffer())
        return;
    uint32_t lineBytes = GetLineBytes();
    // Data rows longer than this image's line are cut to its length; a pitch of 0 or below copies
    // nothing and leaves the rows zero.
    uint32_t copied = data.GetPitch() > 0 ? std::min(lineBytes, uint32_t(data.GetPitch())) : 0;
    for (uint32_t y = 0; y < m_height; ++y)
        std::memcpy(m_pixels + size_t(y) * lineBytes, data.GetRow(int(y)), copied);
}

Image::Image(const Image& image)
{
    *this = image;
}

Image& Image::operator=(const Image& image)
{
    // Without this check, Create would free this image's own buffer before the copy reads from it.
    if (this == &image)
        return *this;
    Create(image.m_width, image.m_height, image.m_depth, image.m_tag, image.m_transparentColor);
    if (!image.m_pixels)
        DebugLog("Fehler: Image::Image( const Image& image ): image.GetData()==NULL!");
    else if (m_pixels)
        std::memcpy(m_pixels, image.m_pixels, GetDataSize());
    // The list is duplicated into its own block so that each image frees only its own list.
    if (image.m_compressList && image.m_compressListSize != 0)
    {
        auto* list = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, image.m_compressListSize));
        if (list)
        {
            std::memcpy(list, image.m_compressList, image.m_compressListSize);
            SetCompressList(list, image.m_compressListSize);
        }
    }
    return *this;
}

Image::~Image()
{
    Reset();
}

bool Image::Create(uint16_t width, uint16_t height, uint8_t depth, uint32_t tag, uint32_t transparentColor)
{
    Reset();
    // Computed in 64 bits: 65535 rows of 65535 pixels at 32 bits need about 17 GB, far past
    // uint32_t.
    uint64_t size = LineBytesOf(depth, width) * height;
    // The trailing () zero-fills the pixels; if the allocation fails the image stays empty,
    // because Reset already ran.
    auto* pixels = new (std::nothrow) uint8_t[size]();
    if (!pixels)
        return false;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_depth = depth;
    m_tag = tag;
    m_transparentColor = transparentColor;
    return true;
}

void Image::Reset()
{
    delete[] m_pixels;
    m_pixels = nullptr;
    FreeCompressList();
    m_depth = 0;
    m_width = 0;
    m_height = 0;
    m_tag = 0;
}

void Image::FreeCompressList()
{
    // GlobalFree returns null on success, so a non-null result is the failure logged here; the
    // pointer is dropped either way.
    if (m_compressList && GlobalFree(m_compressList))
        DebugLog("Fehler: Image.Reset Could'nt free the List.");
    m_compressList = nullptr;
    m_compressListSize = 0;
}

void Image::SetCompressList(uint8_t* list, uint32_t size)
{
    FreeCompressList();
    m_compressList = list;
    m_compressListSize = size;
}

uint64_t Image::LineBytesOf(uint8_t depth, uint32_t width)
{
    // 15-bit pixels take two bytes each; depths below 8 pack into bytes rounded up, so width 5 at
    // 4 bits takes (20 + 7) / 8 = 3 bytes. Rows carry no padding.
    if (depth == 15)
        return 2ull * width;
    if (depth < 8)
        return (uint64_t(width) * depth + 7) / 8;
    return uint64_t(depth) * width / 8;
}

uint32_t Image::GetLineBytes() const
{
    return uint32_t(LineBytesOf(m_depth, m_width));
}

uint32_t Image::GetDataSize() const
{
    return uint32_t(LineBytesOf(m_depth, m_width) * m_height);
}

uint32_t Image::BytesOfDepth(int depth)
{
    switch (depth)
    {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

uint32_t Image::GetFaktor() const
{
    uint32_t bytes = BytesOfDepth(m_depth);
    if (!bytes)
        DebugLog("Fehler: Image.GetFaktor Unsupported Format %u.", unsigned(m_depth));
    return bytes;
}

uint32_t Image::GetPixel(uint32_t x, uint32_t y) const
{
    if (x >= m_width || y >= m_height || !m_pixels)
        return 0;
    // Whole-byte depths only.
    uint32_t value = 0;
    // Depths below 8 are logged and give 0 without calling LoadPackedPixel.
    if (m_depth < 8 || !LoadPackedPixel(m_pixels + size_t(y) * GetLineBytes(), x, m_depth, value))
        DebugLog("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(m_depth));
    return value;
}

void Image::PutPixel(uint32_t x, uint32_t y, uint32_t value)
{
    if (x >= m_width || y >= m_height || !m_pixels)
        return;
    // As in GetPixel, packed depths below 8 are logged and not written.
    if (m_depth < 8 || !StorePackedPixel(m_pixels + size_t(y) * GetLineBytes(), x, m_depth, value))
        DebugLog("Fehler: Image.GetPixel Unsupported Format %lu.", static_cast<unsigned long>(m_depth));
}

void Image::SetTransparentColor(uint32_t rgb)
{
    uint32_t red = (rgb >> 16) & 0xFF;
    uint32_t green = (rgb >> 8) & 0xFF;
    uint32_t blue = rgb & 0xFF;
    switch (m_depth)
    {
    case 1:
    case 2:
    case 4:
    case 8:
    case 24:
    case 32:
        m_transparentColor = rgb;
        break;
    case 15:
        // Example: 0xFF8040 becomes 0x7E08 at 15 bits (fields 31, 16, 8) and 0xFC08 at 16 bits
        // (31, 32, 8); other depths keep the key as given.
        m_transparentColor = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
        break;
    case 16:
        m_transparentColor = (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;
        break;
    default:
        break;
    }
}

uint32_t Image::GetTransparentColorRGB(const Palette* palette) const
{
    uint32_t key = m_transparentColor;
    switch (m_depth)
    {
    case 1:
    case 2:
    case 4:
    case 8:
        if (!palette)
            return key;
        return uint32_t(palette->Red(key)) << 16 | uint32_t(palette->Green(key)) << 8 | palette->Blue(key);
    case 15:
        // 5-bit fields are spread to 0-255 by * 255 / 31, so 31 gives 255 and 16 gives 131; the
        // 6-bit green of 16 bits uses 63.
        return ((key >> 10) & 31) * 255 / 31 << 16 | ((key >> 5) & 31) * 255 / 31 << 8 | (key & 31) * 255 / 31;
    case 16:
        return ((key >> 11) & 31) * 255 / 31 << 16 | ((key >> 5) & 63) * 255 / 63 << 8 | (key & 31) * 255 / 31;
    default:
        return key;
    }
}

uint32_t Image::Compress(bool write)
{
    std::vector<uint8_t> list;
    std::vector<uint8_t> runs;
    for (uint32_t y = 0; y < m_height; ++y)
    {
        runs.clear();
        uint32_t x = 0;
        while (x < m_width)
        {
            // Each run takes in all following pixels of the same class, transparent or not, so
            // runs alternate within a row.
            bool transparent = GetPixel(x, y) == m_transparentColor;
            uint32_t start = x;
            while (x < m_width && (GetPixel(x, y) == m_transparentColor) == transparent)
                ++x;
            AppendRun(runs, x - start, transparent, m_width);
        }
        // Row header: the run count as a little-endian u16, followed by the row's run bytes.
        list.push_back(uint8_t(runs.size()));
        list.push_back(uint8_t(runs.size() >> 8));
        list.insert(list.end(), runs.begin(), runs.end());
    }
    uint32_t size = uint32_t(list.size());
    // With write false the list is only measured, and the current list stays.
    if (!write)
        return size;
    // If the old list cannot be freed it is kept and 0 is returned.
    if (m_compressList && GlobalFree(m_compressList))
    {
        DebugLog("Fehler: Image.Compress Could'nt free the old List.");
        return 0;
    }
    m_compressList = nullptr;
    m_compressListSize = 0;
    auto* block = static_cast<uint8_t*>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size));
    if (!block)
    {
        DebugLog("Fehler: Image.Compress Could'nt allocate memory for List.");
        return 0;
    }
    std::memcpy(block, list.data(), size);
    SetCompressList(block, size);
    return size;
}

bool Image::IsValidCompressList(const uint8_t* list, uint32_t size, uint32_t width, uint32_t height)
{
    if (!list)
        return size == 0 && height == 0;
    uint32_t at = 0;
    for (uint32_t y = 0; y < height; ++y)
    {
        // at never passes size, so size - at cannot wrap. Each row needs two count bytes and then
        // count run bytes.
        if (size - at < 2)
            return false;
        uint32_t count = uint32_t(list[at]) | uint32_t(list[at + 1]) << 8;
        at += 2;
        if (size - at < count)
            return false;
        uint64_t covered = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint32_t length = list[at + i] & 0x7F;
            // A length of 0 counts as the whole width, so a row of the single byte 0x80 covers it;
            // bit 7 plays no part in the length.
            covered += length == 0 ? width : length;
        }
        at += count;
        if (covered != width)
            return false;
    }
    // Bytes left over after the last row make the list invalid.
    return at == size;
}

Image* Image::GetSubImage(uint32_t x, uint32_t y, uint16_t width, uint16_t height) const
{
    if (!m_pixels || x >= m_width || y >= m_height)
        return nullptr;
    auto* part = new (std::nothrow) Image(width, height, m_depth, 0, 0);
    // part->m_pixels is null when Create failed inside the constructor.
    if (!part || !part->m_pixels)
    {
        delete part;
        return nullptr;
    }
    uint32_t faktor = GetFaktor();
    // The part keeps its requested size; columns and rows beyond this image's edge stay zero.
    uint32_t columns = std::min<uint32_t>(width, m_width - x);
    uint32_t rows = std::min<uint32_t>(height, m_height - y);
    // Depths below 8 give faktor 0, so no rows are copied and the part stays zero.
    for (uint32_t row = 0; row < rows && faktor != 0; ++row)
        std::memcpy(part->m_pixels + size_t(row) * part->GetLineBytes(),
                    m_pixels + size_t(y + row) * GetLineBytes() + size_t(x) * faktor, size_t(columns) * faktor);
    return part;
}

ImageData* Image::CreateImageData() const
{
    uint32_t format = ImageData::FormatFromDepth(m_depth);
    if (format == QZ::Graphic::FormatNone)
        return nullptr;
    auto* data = new (std::nothrow) ImageData();
    if (!data || !data->CreateData(m_width, m_height, format, 0))
    {
        delete data;
        return nullptr;
    }
    if (m_pixels)
        std::memcpy(data->GetBuffer(), m_pixels, std::min<size_t>(data->GetDataSize(), GetDataSize()));
    return data;
}
