#include "Grafik/CFormatPNG.h"

#include "Data/FileStream.h"
#include "Grafik/FileExtension.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageSet.h"
#include "Grafik/PngDecoder.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using QZ::Graphic::ImageData;

namespace
{
CFormatPNG g_formatPNG;

void SetGreyRamp(ImageData& image, int depth)
{
    uint32_t last = (1u << depth) - 1;
    for (uint32_t i = 0; i <= last; ++i)
    {
        uint8_t grey = uint8_t(i * 255 / last);
        image.GetPalette().SetColor(i, grey, grey, grey);
    }
}

// Moves the decoded rows into image data (and a mask for alpha); false when
// the image data cannot be made.
bool BuildImage(const PngDecoded& decoded, ImageData& image, std::unique_ptr<ImageData>& mask)
{
    int width = int(decoded.width);
    int height = int(decoded.height);
    size_t pixels = size_t(width) * size_t(height);
    const uint8_t* source = decoded.pixels;
    switch (decoded.colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    {
        uint32_t format = ImageData::FormatFromDepth(decoded.bitDepth);
        if (decoded.bitDepth > 8 || !image.CreateData(width, height, format, 0))
            return false;
        for (int row = 0; row < height; ++row)
            std::memcpy(image.GetRow(row), source + size_t(row) * decoded.rowBytes, size_t(image.GetLineBytes()));
        if (decoded.colorType == PNG_COLOR_TYPE_GRAY)
            SetGreyRamp(image, decoded.bitDepth);
        for (int i = 0; i < decoded.paletteCount; ++i)
            image.GetPalette().SetColor(uint32_t(i), decoded.palette[i * 3], decoded.palette[i * 3 + 1],
                                        decoded.palette[i * 3 + 2]);
        return true;
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    {
        mask = std::make_unique<ImageData>();
        if (decoded.bitDepth != 8 || !image.CreateData(width, height, QZ::Graphic::FormatP8, 0) ||
            !mask->CreateData(width, height, QZ::Graphic::FormatP8, 0))
            return false;
        for (size_t i = 0; i < pixels; ++i)
        {
            image.GetBuffer()[i] = source[i * 2];
            mask->GetBuffer()[i] = source[i * 2 + 1];
        }
        SetGreyRamp(image, 8);
        return true;
    }
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_RGB:
    {
        bool alpha = decoded.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
        int channels = alpha ? 4 : 3;
        uint32_t format = alpha && decoded.channels == 4 ? QZ::Graphic::FormatA8R8G8B8 : QZ::Graphic::FormatR8G8B8;
        int bytes = ImageData::BytesPerPixel(format);
        if (decoded.bitDepth != 8 || decoded.channels != channels || !image.CreateData(width, height, format, 0))
            return false;
        if (alpha)
        {
            mask = std::make_unique<ImageData>();
            if (!mask->CreateData(width, height, QZ::Graphic::FormatP8, 0))
                return false;
        }
        uint8_t* target = image.GetBuffer();
        for (size_t i = 0; i < pixels; ++i, source += channels, target += bytes)
        {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            if (alpha)
            {
                target[3] = source[3];
                mask->GetBuffer()[i] = source[3];
            }
        }
        return true;
    }
    default:
        return true;
    }
}
}

CFormatPNG::CFormatPNG()
{
    ImageFormatManager::Instance().RegisterFormat(GetDescription(), this);
}

const char* CFormatPNG::GetDescription()
{
    return "PNG Image";
}

const char* CFormatPNG::GetFilter()
{
    return "*.png";
}

bool CFormatPNG::IsFileOfType(const char* path)
{
    return EndsWithNoCase(path, "PNG");
}

bool CFormatPNG::CanSave(const ImageData*)
{
    return false;
}

bool CFormatPNG::Save(const char*, const ImageData*, const ImageData*)
{
    return false;
}

ImageSet* CFormatPNG::Load(const char* path)
{
    if (!IsFileOfType(path))
        return nullptr;
    QZ::IO::FileStream file(path, 1);
    if (!file.IsGood())
        return nullptr;
    uint8_t signature[8];
    if (file.ReadBlock(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
        return nullptr;
    PngDecoded decoded;
    if (!DecodePng(file, decoded))
        return nullptr;
    file.Close();
    auto image = std::make_unique<ImageData>();
    std::unique_ptr<ImageData> mask;
    bool built = BuildImage(decoded, *image, mask);
    free(decoded.pixels);
    if (!built)
        return nullptr;
    auto set = std::make_unique<ImageSet>();
    set->AddFrame(image.release(), mask.release());
    return set.release();
}
