/*
 * Registers a Truevision TGA reader and writer with the image format manager and turns files into
 * single-frame image sets. Load wraps ReadTarga, which parses the 18-byte header and rejects sizes
 * the remaining bytes could not hold. It then creates the image, reads or skips the colour map,
 * and decodes the pixels either as run-length packets or as stored rows. Save writes an
 * uncompressed bottom-up file, first folding an optional mask into an alpha byte when the image is
 * 24-bit.
 */
#include "Grafik/CFormatTGA.h"

#include "Data/FileStream.h"
#include "Grafik/ColorHelpers.h"
#include "Grafik/FileExtension.h"
#include "Grafik/FileProbe.h"
#include "Grafik/FormatReading.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageLimits.h"
#include "Grafik/ImageSet.h"
#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <cstring>
#include <memory>
#include <new>
#include <optional>

using QZ::Graphic::ImageData;
using QZ::Graphic::ReadStoredRows;
using QZ::Graphic::SkipBytes;

namespace
{
// The file-scope instance registers the format in its constructor during static initialisation, so
// no call from elsewhere is needed to make the format known.
CFormatTGA g_formatTGA;

// Colour-map entries of 15/16, 24 or 32 bits; 0 for any other size.
uint32_t MapEntryBytes(uint32_t bits)
{
    switch (bits)
    {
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

// Entries land in palette slots first to first + length - 1. A 24-bit entry leaves the fourth byte
// of entry at zero, so Load32 still yields 0x00RRGGBB; 16-bit entries go through Expand555, and
// only red, green and blue reach the palette. A short read stops the loop and leaves later slots
// as they were.
void ReadColorMap(IIOStream& file, ImageData& image, uint32_t first, uint32_t length, uint32_t entryBytes)
{
    for (uint32_t i = 0; i < length; ++i)
    {
        uint8_t entry[4] = {};
        if (file.ReadBlock(entry, entryBytes) != entryBytes)
            return;
        uint32_t color = entryBytes == 2 ? Expand555(LittleEndian::Load16(entry)) : LittleEndian::Load32(entry);
        image.GetPalette().SetColor(first + i, uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color));
    }
}

// Packets run across row ends and stop at the last pixel of the image.
void DecodeRunLength(IIOStream& file, ImageData& image, uint32_t pixelBytes, bool topDown)
{
    long long width = image.GetWidth();
    long long total = width * image.GetHeight();
    long long written = 0;
    uint8_t pixel[4];
    while (written < total)
    {
        uint8_t packet = 0;
        if (file.ReadBlock(&packet, 1) != 1)
            return;
        // The low seven bits plus one give 1 to 128 pixels; the top bit marks a repeat packet
        // whose one pixel follows once, otherwise that many literal pixels follow. Example: 0x83
        // repeats the next pixel 4 times, while 0x03 reads 4 pixels one after another.
        long long count = (packet & 0x7F) + 1;
        bool repeat = packet & 0x80;
        if (repeat && file.ReadBlock(pixel, pixelBytes) != pixelBytes)
            return;
        for (long long i = 0; i < count && written < total; ++i, ++written)
        {
            if (!repeat && file.ReadBlock(pixel, pixelBytes) != pixelBytes)
                return;
            // written counts pixels in file order, so at width 10 pixel 23 goes to row 2, column
            // 3; StoredRow, given topDown, gives the buffer row for it.
            uint8_t* row = StoredRow(image, written / width, topDown);
            std::memcpy(row + size_t(written % width) * pixelBytes, pixel, pixelBytes);
        }
    }
}
}

CFormatTGA::CFormatTGA()
{
    ImageFormatManager::Instance().RegisterFormat(GetDescription(), this);
}

const char* CFormatTGA::GetDescription()
{
    return "TGA Image";
}

const char* CFormatTGA::GetFilter()
{
    return "*.tga";
}

bool CFormatTGA::IsFileOfType(const char* path)
{
    std::optional<FileProbe> own;
    const FileProbe& probe = FileProbe::Of(path, own);
    if (!probe.opened)
        return false;
    // A full tail whose bytes 8 to 23 hold the footer signature settles the type; otherwise only
    // the file name's ending decides.
    if (probe.tailBytes == sizeof probe.tail && std::memcmp(probe.tail + 8, "TRUEVISION-XFILE", 16) == 0)
        return true;
    return EndsWithNoCase(path, "TGA");
}

bool CFormatTGA::CanSave(const ImageData* image)
{
    if (!image)
        return false;
    // Exactly the five formats the writer can express: palette, 15-bit, 24-bit, and 32-bit with or
    // without alpha.
    switch (image->GetFormat())
    {
    case QZ::Graphic::FormatP8:
    case QZ::Graphic::FormatX1R5G5B5:
    case QZ::Graphic::FormatR8G8B8:
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatA8R8G8B8:
        return true;
    default:
        return false;
    }
}

namespace
{
ImageSet* ReadTarga(const char* path)
{
    QZ::IO::FileStream file = FileProbe::Open(path);
    if (!file.IsGood())
        return nullptr;
    uint8_t header[18];
    if (file.ReadBlock(header, sizeof header) != sizeof header)
        return nullptr;
    // Header offsets: byte 0 ID length, 1 colour-map type, 2 image type, 3-7 map start, length and
    // entry bits, 12-15 width and height, 16 pixel bits, and 17 the descriptor, whose bit 5 means
    // rows are stored top first.
    uint32_t idLength = header[0];
    bool hasMap = header[1] == 1;
    uint32_t type = header[2];
    uint32_t mapFirst = LittleEndian::Load16(header + 3);
    uint32_t mapLength = LittleEndian::Load16(header + 5);
    uint32_t mapEntryBytes = MapEntryBytes(header[7]);
    int width = int(LittleEndian::Load16(header + 12));
    int height = int(LittleEndian::Load16(header + 14));
    // 15-bit pixels take two bytes like 16-bit ones, so both become FormatX1R5G5B5 below.
    uint32_t depth = header[16] == 15 ? 16 : header[16];
    bool topDown = header[17] & 0x20;

    uint32_t format = QZ::Graphic::FormatNone;
    switch (depth)
    {
    case 8:
        format = QZ::Graphic::FormatP8;
        break;
    case 16:
        format = QZ::Graphic::FormatX1R5G5B5;
        break;
    case 24:
        format = QZ::Graphic::FormatR8G8B8;
        break;
    case 32:
        format = QZ::Graphic::FormatA8R8G8B8;
        break;
    default:
        return nullptr;
    }
    // A colour map whose entry size MapEntryBytes rejects would make the byte counts below
    // meaningless, so the file is refused.
    if (!IsAcceptedImageSide(width) || !IsAcceptedImageSide(height) || (hasMap && mapEntryBytes == 0))
        return nullptr;
    uint32_t pixelBytes = depth / 8;
    // Image types 9, 10 and 11 are read as run-length packets; every other type is read as plain
    // rows.
    bool runLength = type == 9 || type == 10 || type == 11;
    uint64_t mapBytes = hasMap ? uint64_t(mapLength) * mapEntryBytes : 0;
    uint64_t left = file.BytesLeft();
    // left is what remains for pixels after the ID field and the colour map, clamped at zero when
    // those alone exceed the file.
    left = left > idLength + mapBytes ? left - idLength - mapBytes : 0;
    // A packet of one pixel repeats it up to 128 times.
    if (DeclaresMoreThanItHolds(uint64_t(width) * uint64_t(height) * pixelBytes, left, runLength ? 128 : 1))
    {
        DebugLog("CFormatTGA::Load size %dx%d is more than the file holds.", width, height);
        return nullptr;
    }
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, height, format, 0))
        return nullptr;
    // The ID field precedes the colour map, which precedes the pixels, so each must be read or
    // skipped in this order.
    SkipBytes(file, idLength);

    // Only 8-bit images use the map as their palette; for other depths its bytes are skipped. An
    // 8-bit image without a map gets a 256-step grey ramp.
    if (hasMap && depth == 8)
        ReadColorMap(file, *image, mapFirst, mapLength, mapEntryBytes);
    else if (hasMap)
        SkipBytes(file, mapLength * mapEntryBytes);
    if (!hasMap && depth == 8)
        image->SetPalette(Palette::GreyRamp(256));

    if (runLength)
        DecodeRunLength(file, *image, pixelBytes, topDown);
    else
        ReadStoredRows(file, *image, topDown, 0);
    auto set = std::make_unique<ImageSet>();
    // The set takes ownership of the image; no mask is attached.
    set->AddFrame(image.release(), nullptr);
    return set.release();
}
}

ImageSet* CFormatTGA::Load(const char* path)
{
    try
    {
        // Allocation failure anywhere in reading becomes a null result instead of an exception.
        return ReadTarga(path);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("CFormatTGA::Load out of memory.");
        return nullptr;
    }
}

bool CFormatTGA::Save(const char* path, const ImageData* image, const ImageData* mask)
{
    // Width and height must fit the header's 16-bit fields.
    if (!CanSave(image) || !image->GetBuffer() || image->GetWidth() <= 0 || image->GetHeight() <= 0 ||
        image->GetWidth() > 0xFFFF || image->GetHeight() > 0xFFFF)
        return false;
    // The mask is used when it has a byte for every pixel of 24-bit data.
    bool masked = mask && image->GetFormat() == QZ::Graphic::FormatR8G8B8 && mask->GetBuffer() &&
                  ImageData::BytesPerPixel(mask->GetFormat()) == 1 && mask->GetWidth() >= image->GetWidth() &&
                  mask->GetHeight() >= image->GetHeight();
    std::unique_ptr<ImageData> merged;
    if (masked)
    {
        // The mask path works on a copy converted to X8R8G8B8 and writes each mask byte into byte
        // 3 of the pixel's four, so the file becomes 32-bit with that byte as alpha; the caller's
        // image is left untouched.
        merged = std::make_unique<ImageData>(*image);
        if (!merged->ConvertSelfTo(QZ::Graphic::FormatX8R8G8B8, 0, 0, 0, 0, 0, 0, 0))
            return false;
        for (int row = 0; row < merged->GetHeight(); ++row)
            for (int x = 0; x < merged->GetWidth(); ++x)
                merged->GetRow(row)[size_t(x) * 4 + 3] = mask->GetRow(row)[x];
    }
    const ImageData& pixels = merged ? *merged : *image;

    QZ::IO::FileStream file(path, 2);
    if (!file.IsGood())
        return false;
    uint32_t format = image->GetFormat();
    bool colorMap = format == QZ::Graphic::FormatP8 && image->HasPalette();
    uint8_t depth = uint8_t(ImageData::DepthOfFormat(pixels.GetFormat()));
    uint8_t header[18] = {};
    // Colour-mapped output sets map type 1, image type 1, map length 256 (byte 6 is the high byte)
    // and 24-bit entries; formats other than P8 get type 2 and no map.
    header[1] = colorMap ? 1 : 0;
    header[2] = format == QZ::Graphic::FormatP8 ? 1 : 2;
    header[6] = colorMap ? 1 : 0;
    header[7] = colorMap ? 24 : 0;
    header[9] = 1;
    header[12] = uint8_t(image->GetWidth());
    header[13] = uint8_t(image->GetWidth() >> 8);
    header[14] = uint8_t(image->GetHeight());
    header[15] = uint8_t(image->GetHeight() >> 8);
    // Byte 17 stays zero, so bit 5 is clear and rows must follow bottom first, as the loop below
    // writes them.
    header[16] = depth;
    bool written = file.WriteBlock(header, sizeof header) == sizeof header;
    if (colorMap)
    {
        const Palette& palette = image->GetPalette();
        for (uint32_t i = 0; i < 256; ++i)
        {
            // Entries are stored blue, green, red, and all 256 are written whatever the palette
            // holds.
            uint8_t entry[3] = {palette.Blue(i), palette.Green(i), palette.Red(i)};
            written = written && file.WriteBlock(entry, 3) == 3;
        }
    }
    // Line bytes rather than pitch, so padding at the end of buffer rows never reaches the file.
    uint32_t rowBytes = uint32_t(pixels.GetLineBytes());
    for (int row = pixels.GetHeight() - 1; row >= 0 && written; --row)
        written = file.WriteBlock(pixels.GetRow(row), rowBytes) == rowBytes;
    file.Close();
    return written;
}
