/*
 * Loads PNG files through libpng via PngDecoder; saving is not supported. Load and LoadData check
 * the extension, then ReadPng checks the 8-byte signature and reads the header. ReadImage decodes
 * rows straight into image data whose format matches the colour type, optionally splitting alpha
 * into a separate 8-bit mask. Load puts image and mask into a one-frame set, while LoadData asks
 * for no mask.
 */
#include "Grafik/CFormatPNG.h"

#include "Data/FileStream.h"
#include "Grafik/FileExtension.h"
#include "Grafik/FileProbe.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageSet.h"
#include "Grafik/PngDecoder.h"
#include "Util/DebugLog.h"

#include <png.h>

#include <memory>
#include <new>
#include <vector>

using QZ::Graphic::ImageData;

namespace
{
// Constructing this instance registers the format with the manager during static initialisation.
CFormatPNG g_formatPNG;

// Row pointers into buffer, pitch bytes apart.
std::vector<uint8_t*> RowsOf(uint8_t* buffer, size_t pitch, uint32_t height)
{
    std::vector<uint8_t*> rows(height);
    for (uint32_t i = 0; i < height; ++i)
        rows[i] = buffer + size_t(i) * pitch;
    return rows;
}

// Decodes the rows straight into image data of the matching format (and,
// when mask is given, a mask for alpha); false when libpng fails or the image
// data cannot be made.
bool ReadImage(PngDecoder& decoder, const PngHeader& header, ImageData& image, std::unique_ptr<ImageData>* mask)
{
    int width = int(header.width);
    int height = int(header.height);
    size_t pixels = size_t(width) * size_t(height);
    switch (header.colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
    {
        // Grey and palette images of up to 8 bits become indexed data of that depth. The row size
        // must equal libpng's so rows can be decoded in place.
        uint32_t format = ImageData::FormatFromDepth(header.bitDepth);
        if (header.bitDepth > 8 || !image.CreateData(width, height, format, 0) ||
            size_t(image.GetLineBytes()) != header.rowBytes)
            return false;
        if (!decoder.ReadRows(RowsOf(image.GetBuffer(), size_t(image.GetPitch()), header.height).data()))
            return false;
        // Grey images get a ramp of 2^depth entries, e.g. 16 for 4-bit grey. Palette images get
        // the header's entries set over the image's palette.
        if (header.colorType == PNG_COLOR_TYPE_GRAY)
            image.SetPalette(Palette::GreyRamp(1u << header.bitDepth));
        for (int i = 0; i < header.paletteCount; ++i)
            image.GetPalette().SetColor(uint32_t(i), header.palette[i * 3], header.palette[i * 3 + 1],
                                        header.palette[i * 3 + 2]);
        return true;
    }
    // Grey with alpha has no matching image format, so each row is decoded into a scratch row and
    // split. Grey values go to the image and, when asked for, alphas go to the mask. Each span
    // names a row, first column, step and count, so partial rows land in their columns.
    case PNG_COLOR_TYPE_GRAY_ALPHA:
    {
        if (header.bitDepth != 8 || header.channels != 2 || !image.CreateData(width, height, QZ::Graphic::FormatP8, 0))
            return false;
        ImageData* alphas = nullptr;
        if (mask)
        {
            *mask = std::make_unique<ImageData>();
            if (!(*mask)->CreateData(width, height, QZ::Graphic::FormatP8, 0))
                return false;
            alphas = mask->get();
        }
        auto split = [&image, alphas](const PngRowSpan& span, const uint8_t* pairs) {
            uint8_t* grey = image.GetRow(int(span.y)) + span.first;
            for (uint32_t i = 0; i < span.count; ++i)
                grey[i * span.step] = pairs[i * 2];
            if (alphas)
            {
                uint8_t* alpha = alphas->GetRow(int(span.y)) + span.first;
                for (uint32_t i = 0; i < span.count; ++i)
                    alpha[i * span.step] = pairs[i * 2 + 1];
            }
        };
        std::vector<uint8_t> row(header.rowBytes);
        if (!decoder.ReadEachRow(header, row.data(), split))
            return false;
        // The grey image is given a full 256-step ramp after decoding.
        image.SetPalette(Palette::GreyRamp(256));
        return true;
    }
    case PNG_COLOR_TYPE_RGB_ALPHA:
    case PNG_COLOR_TYPE_RGB:
    {
        // RGB and RGBA are decoded in place as 24- or 32-bit data and need 8 bits per channel.
        bool hasAlpha = header.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
        uint32_t format = hasAlpha ? QZ::Graphic::FormatA8R8G8B8 : QZ::Graphic::FormatR8G8B8;
        if (header.bitDepth != 8 || header.channels != (hasAlpha ? 4 : 3) ||
            !image.CreateData(width, height, format, 0) || size_t(image.GetLineBytes()) != header.rowBytes)
            return false;
        if (!decoder.ReadRows(RowsOf(image.GetBuffer(), size_t(image.GetPitch()), header.height).data()))
            return false;
        // With a mask asked for, the fourth byte of every pixel is copied into it.
        if (hasAlpha && mask)
        {
            *mask = std::make_unique<ImageData>();
            if (!(*mask)->CreateData(width, height, QZ::Graphic::FormatP8, 0))
                return false;
            const uint8_t* source = image.GetBuffer();
            uint8_t* alpha = (*mask)->GetBuffer();
            for (size_t i = 0; i < pixels; ++i)
                alpha[i] = source[i * 4 + 3];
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

namespace
{
// The image, and its alpha mask when mask is given.
bool ReadPng(const char* path, std::unique_ptr<ImageData>& image, std::unique_ptr<ImageData>* mask)
{
    QZ::IO::FileStream file = FileProbe::Open(path);
    if (!file.IsGood())
        return false;
    uint8_t signature[8];
    if (file.ReadBlock(signature, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    PngDecoder decoder(file);
    PngHeader header;
    if (!decoder.ReadHeader(header))
        return false;
    image = std::make_unique<ImageData>();
    return ReadImage(decoder, header, *image, mask);
}
}

ImageSet* CFormatPNG::Load(const char* path)
{
    // Only the extension is checked here; the signature is checked in ReadPng.
    if (!IsFileOfType(path))
        return nullptr;
    try
    {
        std::unique_ptr<ImageData> image;
        std::unique_ptr<ImageData> mask;
        if (!ReadPng(path, image, &mask))
            return nullptr;
        auto set = std::make_unique<ImageSet>();
        // The mask stays null unless the file carried alpha.
        set->AddFrame(image.release(), mask.release());
        return set.release();
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("CFormatPNG::Load out of memory.");
        return nullptr;
    }
}

// Same read without a mask, so grey alpha is dropped and RGBA alpha stays only in the pixels.
ImageData* CFormatPNG::LoadData(const char* path)
{
    if (!IsFileOfType(path))
        return nullptr;
    try
    {
        std::unique_ptr<ImageData> image;
        return ReadPng(path, image, nullptr) ? image.release() : nullptr;
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("CFormatPNG::Load out of memory.");
        return nullptr;
    }
}
