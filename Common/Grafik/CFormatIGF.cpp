/*
 * Reads and writes the engine's raw image file for the format manager, and registers itself
 * through a file-scope instance. Load accepts only matching extensions and hands the stream to
 * ReadImage. ReadImage checks the header and that the declared rows fit in the remaining bytes
 * before it allocates, then reads the rows, skips any compress list and applies the palette. Save
 * writes the header, the rows top first and, for images with a palette, the palette block. SaveSet
 * saves one frame as an image file and several as an Animation.
 */
#include "Grafik/CFormatIGF.h"

#include "Data/FileStream.h"
#include "Grafik/Animation.h"
#include "Grafik/FileExtension.h"
#include "Grafik/FileProbe.h"
#include "Grafik/FormatReading.h"
#include "Grafik/Image.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageLimits.h"
#include "Grafik/ImageSet.h"
#include "Util/LittleEndian.h"

#include <memory>
#include <new>

using QZ::Graphic::ImageData;

namespace
{
// Constructing this instance registers the format with the manager during static initialisation.
CFormatIGF g_formatIGF;

// Values of the first header byte; IsFileOfType and ReadImage accept only these four.
enum Kind : uint8_t
{
    KindPlain = 1,
    KindCompressed = 5,
    KindPalette = 6,
    KindCompressedPalette = 7
};

constexpr uint32_t HeaderBytes = 14;
// A palette block is one leading byte plus 256 red, green, blue triples, 769 bytes in all.
constexpr uint32_t PaletteBytes = 1 + 256 * 3;

bool IsKind(uint8_t kind)
{
    return kind == KindPlain || kind == KindCompressed || kind == KindPalette || kind == KindCompressedPalette;
}

// The depth byte 15 tells 5-5-5 apart from 5-6-5 at 16 bits; any other depth makes the load fail.
uint32_t FormatOfDepth(uint8_t depth)
{
    switch (depth)
    {
    case 8:
        return QZ::Graphic::FormatP8;
    case 15:
        return QZ::Graphic::FormatX1R5G5B5;
    case 16:
        return QZ::Graphic::FormatR5G6B5;
    case 24:
        return QZ::Graphic::FormatR8G8B8;
    case 32:
        return QZ::Graphic::FormatX8R8G8B8;
    default:
        return QZ::Graphic::FormatNone;
    }
}

// A8R8G8B8 is also written as 32, so it is read back as X8R8G8B8 and its alpha meaning is lost.
uint8_t DepthOfFormat(uint32_t format)
{
    switch (format)
    {
    case QZ::Graphic::FormatP8:
        return 8;
    case QZ::Graphic::FormatX1R5G5B5:
        return 15;
    case QZ::Graphic::FormatR5G6B5:
        return 16;
    case QZ::Graphic::FormatR8G8B8:
        return 24;
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatA8R8G8B8:
        return 32;
    default:
        return 0;
    }
}

// Relative seek of count bytes, refused when it would pass the end of the file.
bool Skip(IIOStream& file, uint32_t count)
{
    return count <= file.BytesLeft() && file.SetPosition(count, 1) >= 0;
}

// Everything the header declares must be in the file before the image is
// made; any shortfall is a damaged file.
std::unique_ptr<ImageData> ReadImage(IIOStream& file)
{
    uint8_t header[HeaderBytes];
    if (file.ReadBlock(header, sizeof header) != sizeof header || !IsKind(header[0]))
        return nullptr;
    uint8_t kind = header[0];
    uint32_t format = FormatOfDepth(header[1]);
    // Width and height are unsigned 16-bit fields at offsets 6 and 8.
    int width = int(LittleEndian::Load16(header + 6));
    int height = int(LittleEndian::Load16(header + 8));
    if (format == QZ::Graphic::FormatNone || !IsAcceptedImageSide(width) || !IsAcceptedImageSide(height))
        return nullptr;
    uint32_t rowBytes = uint32_t(ImageData::LineBytesOf(format, width));
    // The rows must fit in what is left of the file before anything is allocated, so a header
    // declaring a large image in a short file is rejected cheaply.
    if (uint64_t(rowBytes) * uint32_t(height) > file.BytesLeft())
        return nullptr;
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(width, height, format, 0))
        return nullptr;
    // Rows are stored top first without padding.
    if (!QZ::Graphic::ReadStoredRows(file, *image, true, 0))
        return nullptr;
    // The compress list is not used: its u32 length is read and that many bytes are skipped,
    // failing if they run past the end.
    if (kind == KindCompressed || kind == KindCompressedPalette)
    {
        uint32_t listSize = file.ReadU32();
        if (file.IsFailed() || !Skip(file, listSize))
            return nullptr;
    }
    if (kind == KindPalette || kind == KindCompressedPalette)
    {
        // The first of the 769 bytes is skipped; each entry is red, green, blue.
        uint8_t entries[PaletteBytes];
        if (file.ReadBlock(entries, sizeof entries) != sizeof entries)
            return nullptr;
        Palette palette(256);
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetColor(i, entries[1 + 3 * i], entries[2 + 3 * i], entries[3 + 3 * i]);
        image->SetPalette(palette);
    }
    else
        image->SetPalette(Palette(0));
    return image;
}
}

CFormatIGF::CFormatIGF()
{
    ImageFormatManager::Instance().RegisterFormat(GetDescription(), this);
}

const char* CFormatIGF::GetDescription()
{
    return "IGF Image";
}

const char* CFormatIGF::GetFilter()
{
    return "*.igf";
}

bool CFormatIGF::IsFileOfType(const char* path)
{
    std::optional<FileProbe> own;
    const FileProbe& probe = FileProbe::Of(path, own);
    // Only the first byte is checked, so any file starting with 1, 5, 6 or 7 matches.
    return probe.headBytes >= 1 && IsKind(probe.head[0]);
}

bool CFormatIGF::SupportsSets(bool sets)
{
    return sets;
}

bool CFormatIGF::CanSave(const ImageData* image)
{
    if (!image)
        return false;
    switch (image->GetFormat())
    {
    case QZ::Graphic::FormatP8:
    case QZ::Graphic::FormatX1R5G5B5:
    case QZ::Graphic::FormatR5G6B5:
    case QZ::Graphic::FormatR8G8B8:
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatA8R8G8B8:
        return true;
    default:
        return false;
    }
}

// The extension is checked before the file is opened; allocation failure yields null.
ImageSet* CFormatIGF::Load(const char* path)
{
    if (!EndsWithNoCase(path, "IGF"))
        return nullptr;
    try
    {
        QZ::IO::FileStream file = FileProbe::Open(path);
        if (!file.IsGood())
            return nullptr;
        std::unique_ptr<ImageData> image = ReadImage(file);
        if (!image)
            return nullptr;
        auto set = std::make_unique<ImageSet>();
        set->AddFrame(image.release(), nullptr);
        return set.release();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

bool CFormatIGF::Save(const char* path, const ImageData* image, const ImageData*)
{
    // Sides must fit the 16-bit header fields; the mask is ignored.
    if (!CanSave(image) || !image->GetBuffer() || image->GetWidth() <= 0 || image->GetHeight() <= 0 ||
        image->GetWidth() > 0xFFFF || image->GetHeight() > 0xFFFF)
        return false;
    QZ::IO::FileStream file(path, 2);
    if (!file.IsGood())
        return false;
    bool withPalette = image->HasPalette();
    // Header: kind, depth, a count of 1, then width and height little-endian at 6 and 8. The
    // transparent colour and the remaining bytes stay zero.
    uint8_t header[HeaderBytes] = {withPalette ? KindPalette : KindPlain, DepthOfFormat(image->GetFormat()), 1};
    header[6] = uint8_t(image->GetWidth());
    header[7] = uint8_t(image->GetWidth() >> 8);
    header[8] = uint8_t(image->GetHeight());
    header[9] = uint8_t(image->GetHeight() >> 8);
    bool written = file.WriteBlock(header, sizeof header) == sizeof header;
    uint32_t rowBytes = uint32_t(image->GetLineBytes());
    for (int row = 0; row < image->GetHeight() && written; ++row)
        written = file.WriteBlock(image->GetRow(row), rowBytes) == rowBytes;
    if (written && withPalette)
    {
        const Palette& palette = image->GetPalette();
        uint8_t entries[PaletteBytes] = {};
        // All 256 entries are written, whatever the palette's own count.
        for (uint32_t i = 0; i < 256; ++i)
        {
            entries[1 + 3 * i] = palette.Red(i);
            entries[2 + 3 * i] = palette.Green(i);
            entries[3 + 3 * i] = palette.Blue(i);
        }
        written = file.WriteBlock(entries, sizeof entries) == sizeof entries;
    }
    file.Close();
    return written;
}

bool CFormatIGF::SaveSet(const char* path, ImageSet* set)
{
    if (!path || !set)
        return false;
    // A single frame saves its first image as a plain file.
    if (set->FrameCount() == 1)
    {
        const ImageData* image = set->GetImage(0, 0);
        return image && Save(path, image, nullptr);
    }
    try
    {
        Animation animation(Animation::Forward | Animation::Loop);
        for (size_t i = 0; i < set->FrameCount(); ++i)
        {
            const ImageData* data = set->GetImage(i, 0);
            // A frame without an image contributes an empty Image. Delays are scaled by 0.001, so
            // 250 becomes 0.25.
            auto image = data ? std::make_unique<Image>(*data) : std::make_unique<Image>();
            animation.AddFrame(image.release(), float(set->GetFrame(i)->delay) * 0.001f);
        }
        return animation.Save(path);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}
