/*
 * Copies image data into a texture by the first of three ways that applies: row copies when the
 * formats match, ConvertInto writing into an ImageData whose data is set to the texture's pixel
 * storage, and otherwise a per-pixel GetPixelARGB loop or-ed with the texture's opaque bits.
 */
#include "Core/TextureUpload.h"

#include <cstring>
#include <memory>

namespace Quarvid
{
using QZ::Graphic::ImageData;

bool UploadPixels(QuarvidTexture& texture, const ImageData& source)
{
    uint32_t format = source.GetFormat();
    int width = source.GetWidth();
    int height = source.GetHeight();
    bool known = (format >= QZ::Graphic::FormatP8 && format <= QZ::Graphic::FormatA4R4G4B4) ||
                 format == QZ::Graphic::FormatP4 || format == QZ::Graphic::FormatP1;
    if (!known || !source.GetBuffer() || width <= 0 || height <= 0 || width > texture.width ||
        height > texture.height)
        return false;
    uint32_t* pixels = texture.pixels.data();
    size_t pitch = size_t(texture.width);
    if (format == uint32_t(texture.format))
    {
        // Only the width x height corner is written. Four bytes per pixel holds for the texture's
        // formats, 6 and 7.
        for (int y = 0; y < height; ++y)
            std::memcpy(pixels + size_t(y) * pitch, source.GetRow(y), size_t(width) * 4);
        return true;
    }
    if (format == QZ::Graphic::FormatP4 || format == QZ::Graphic::FormatP1)
    {
        // Formats P4 and P1 are first converted into a new X8R8G8B8 image, which is then uploaded
        // by recursion. The unique_ptr frees that converted image.
        std::unique_ptr<ImageData> wide(source.ConvertTo(QZ::Graphic::FormatX8R8G8B8, 0, 0, 0, 0, 0, 0, 0));
        return wide && UploadPixels(texture, *wide);
    }
    ImageData target;
    target.SetData(texture.width, texture.height, texture.width * 4, uint32_t(texture.format),
                   reinterpret_cast<uint8_t*>(pixels));
    // This converts width x height pixels at the origin. A false result falls through to the
    // per-pixel loop.
    if (source.ConvertInto(&target, 0, 0, 0, 0, width, height))
        return true;
    uint32_t opaque = texture.OpaqueBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * pitch + size_t(x)] = source.GetPixelARGB(x, y) | opaque;
    return true;
}
}
