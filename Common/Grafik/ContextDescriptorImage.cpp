/*
 * Builds contexts over Image pixel data and copies context pixels back into new Image objects. The
 * constructors and AttachImage point m_buffer into the image's data without owning it. They take
 * size and depth from the image, derive the format and routines from the depth, and take a color
 * key when the image has a compress list. ToImage and CreateImage go the other way: each allocates
 * a fresh Image and copies rows into it byte by byte.
 */
#include "Grafik/ContextDescriptor.h"
#include "Grafik/Image.h"

#include <algorithm>
#include <cstring>

namespace QZ::Graphic
{
namespace
{
// Whole bytes of one pixel; 0 below 8 bits.
int BytesOfDepth(int depth)
{
    // Example: 15 gives 2, 24 gives 3, 32 gives 4 and 4 gives 0.
    return depth == 15 ? 2 : depth >= 8 ? depth / 8 : 0;
}
}

ContextDescriptor::ContextDescriptor(Image& image, const Palette* palette)
{
    m_disabled = false;
    AttachImage(&image, palette);
}

ContextDescriptor::ContextDescriptor(Image& image, int x, int y, int width, int height, const Palette* palette)
{
    m_disabled = false;
    int imageWidth = image.GetWidth();
    int imageHeight = image.GetHeight();
    int depth = image.GetDepth();
    int bytes = BytesOfDepth(depth);
    // Below 8 bits a row cannot start inside a byte: x is not used there.
    if (!bytes)
        x = 0;
    // x and y are clamped to the image, and a zero width or height then means the rest of it.
    // Example: image width 100 and x 30; width 0 gives 70, and width 90 is clamped to 70.
    x = std::clamp(x, 0, imageWidth);
    y = std::clamp(y, 0, imageHeight);
    width = width ? std::clamp(width, 0, imageWidth - x) : imageWidth - x;
    height = height ? std::clamp(height, 0, imageHeight - y) : imageHeight - y;
    m_size.x = width;
    m_size.y = height;
    m_depth = depth;
    m_format = FormatFromDepth(depth);
    SetupDepthFunctions();
    // The pitch stays the full image row, while the line bytes cover only the sub-rectangle's
    // width.
    m_pitch = int(image.GetLineBytes());
    m_lineBytes = LineBytesOf(m_format, width);
    m_ownsBuffer = false;
    // The buffer starts at the sub-rectangle's first pixel inside the image data and is not owned
    // by this context.
    m_buffer = image.GetData() ? image.GetData() + size_t(x) * size_t(bytes) + size_t(y) * size_t(m_pitch) : nullptr;
    ResetClipRect();
    if (depth <= 8 && palette)
        m_palette = *palette;
    if (image.GetCompressList())
        m_colorKey = image.GetTransparentColorRGB(nullptr);
}

bool ContextDescriptor::AttachImage(Image* image, const Palette* palette)
{
    if (!image)
        return false;
    m_disabled = false;
    FreeBuffer();
    m_ownsBuffer = false;
    m_buffer = image->GetData();
    m_size.x = image->GetWidth();
    m_size.y = image->GetHeight();
    m_depth = image->GetDepth();
    m_palette.Release();
    ResetClipRect();
    if (m_depth <= 8 && palette)
        m_palette = *palette;
    m_format = FormatFromDepth(m_depth);
    SetupDepthFunctions();
    if (image->GetCompressList())
        m_colorKey = image->GetTransparentColorRGB(nullptr);
    return true;
}

Image* ContextDescriptor::ToImage() const
{
    // Image takes 16-bit sizes, so larger contexts give null.
    if (m_size.x > 0xFFFF || m_size.y > 0xFFFF)
        return nullptr;
    // The image is allocated with new and is not kept here.
    auto* image = new Image(uint16_t(m_size.x), uint16_t(m_size.y), uint8_t(m_depth), 0, 0);
    if (!m_buffer || !image->GetData())
        return image;
    size_t rowBytes = image->GetLineBytes();
    // Each row copies the shorter of the two row lengths, reading the context with its pitch.
    size_t copied = std::min(rowBytes, size_t(std::max(m_lineBytes, 0)));
    for (int y = 0; y < m_size.y; ++y)
        std::memcpy(image->GetData() + size_t(y) * rowBytes, m_buffer + size_t(y) * size_t(m_pitch), copied);
    return image;
}

Image* ContextDescriptor::CreateImage(int x, int y, int width, int height) const
{
    if (!m_buffer || width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF)
        return nullptr;
    auto* image = new Image(uint16_t(width), uint16_t(height), uint8_t(m_depth), 0, 0);
    int bytes = BytesOfDepth(m_depth);
    // Depths below 8 bits return the image with nothing copied.
    if (!image->GetData() || !bytes)
        return image;
    size_t rowBytes = image->GetLineBytes();
    long long firstColumn = std::max(x, 0);
    // Only the overlap with the context is copied. Example: x -3, width 10 and context width 5
    // send columns 0 to 4 to image columns 3 to 7.
    long long lastColumn = std::min<long long>((long long)x + width, m_size.x);
    if (lastColumn <= firstColumn)
        return image;
    size_t copied = size_t(lastColumn - firstColumn) * size_t(bytes);
    size_t shift = size_t(firstColumn - x) * size_t(bytes);
    long long lastRow = std::min<long long>((long long)y + height - 1, m_size.y - 1);
    for (long long row = std::max(y, 0); row <= lastRow; ++row)
        std::memcpy(image->GetData() + size_t(row - y) * rowBytes + shift,
                    m_buffer + size_t(row) * size_t(m_pitch) + size_t(firstColumn) * size_t(bytes), copied);
    return image;
}
}
