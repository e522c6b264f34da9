/*
 * Moves bitmaps between ImageData and one global memory block laid out as a header, an optional
 * colour table or bit-field masks, and then pixel rows padded to 4 bytes. Reading locks the block
 * through LockedBlock. It checks the header, sides, compression, colour count and every offset
 * against GlobalSize before it touches any pixel, and only then builds the image, its palette and
 * its rows. Writing always produces a 40-byte information header, bottom-up rows and one
 * GMEM_MOVEABLE block sized for header, table and rows. The reader uses DibColorCount and
 * DibPaletteSize to find where the colour table ends.
 */
#include "Grafik/HDIBConversion.h"

#include "Grafik/FormatReading.h"
#include "Grafik/ImageLimits.h"
#include "Util/DebugLog.h"
#include "Util/LittleEndian.h"

#include <cstring>

using QZ::Graphic::ImageData;

namespace
{
// The size field of a core header; other sizes of 40 or more are read as an information header or
// a longer one.
constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t InfoHeaderSize = 40;
using QZ::Graphic::StoredRow;

void Write16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

bool IsCore(const uint8_t* header)
{
    return LittleEndian::Load32(header) == CoreHeaderSize;
}

uint16_t BitCount(const uint8_t* header)
{
    // The bit count sits at offset 10 in a core header (size 4, width 2, height 2, planes 2) and
    // at offset 14 in an information header (size 4, width 4, height 4, planes 2).
    return LittleEndian::Load16(header + (IsCore(header) ? 10 : 14));
}

int64_t Stride(int64_t width, int bits)
{
    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits give (72 + 31) / 32 * 4 = 12
    // bytes, and 5 pixels at 1 bit give 4.
    return (width * bits + 31) / 32 * 4;
}

// The locked block, unlocked again on every way out.
class LockedBlock
{
public:
    // m_bytes is null when GlobalLock fails; the destructor then skips GlobalUnlock, so callers
    // check Bytes() before use.
    explicit LockedBlock(HGLOBAL handle) : m_handle(handle), m_bytes(static_cast<uint8_t*>(GlobalLock(handle))) {}
    ~LockedBlock()
    {
        if (m_bytes)
            GlobalUnlock(m_handle);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    uint8_t* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_handle;
    uint8_t* m_bytes;
};
}

uint16_t DibColorCount(const void* header)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(header);
    // Only an information header has a colours-used field, at offset 32; a core header always
    // falls through to the bit-count default.
    if (!IsCore(bytes))
    {
        uint32_t used = LittleEndian::Load32(bytes + 32);
        if (used != 0)
            return uint16_t(used);
    }
    // 16, 24 and 32 bits have no colour table, so they count 0 colours.
    switch (BitCount(bytes))
    {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

uint16_t DibPaletteSize(const void* header)
{
    // Example: an 8-bit information header with colours used 0 gives 256 * 4 = 1024 bytes; the
    // same table after a core header takes 768.
    return uint16_t(DibColorCount(header) * (IsCore(static_cast<const uint8_t*>(header)) ? 3 : 4));
}

ImageData CreateImageDataFromHDIB(HGLOBAL handle)
{
    ImageData image;
    if (!handle)
        return image;
    size_t blockSize = GlobalSize(handle);
    LockedBlock block(handle);
    const uint8_t* bytes = block.Bytes();
    // Stays -1 in the log line for blocks refused before the bit count is read.
    int bits = -1;
    auto refuse = [&] {
        DebugLog("HDIB unsupported %d", bits);
        return ImageData();
    };
    if (!bytes || blockSize < 4)
        return refuse();
    uint32_t headerSize = LittleEndian::Load32(bytes);
    bool core = headerSize == CoreHeaderSize;
    // headerSize <= blockSize keeps every fixed-offset header read inside the block; a non-core
    // header below 40 bytes would not hold the fields read up to offset 36.
    if ((!core && headerSize < InfoHeaderSize) || headerSize > blockSize)
        return refuse();
    bits = BitCount(bytes);
    // Information headers hold signed 32-bit sides, and a negative height marks rows stored top
    // row first; core sides are unsigned 16-bit, so core bitmaps are always bottom-up.
    int64_t width = core ? int64_t(LittleEndian::Load16(bytes + 4)) : int32_t(LittleEndian::Load32(bytes + 4));
    int64_t height = core ? int64_t(LittleEndian::Load16(bytes + 6)) : int32_t(LittleEndian::Load32(bytes + 8));
    uint32_t compression = core ? 0 : LittleEndian::Load32(bytes + 16);
    bool bottomUp = height > 0;
    int64_t rows = height < 0 ? -height : height;
    if (!IsAcceptedImageSide(width) || !IsAcceptedImageSide(rows) || (compression != 0 && compression != 3))
        return refuse();
    uint32_t format;
    switch (bits)
    {
    case 1:
        format = QZ::Graphic::FormatP1;
        break;
    case 4:
        format = QZ::Graphic::FormatP4;
        break;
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
        format = QZ::Graphic::FormatX8R8G8B8;
        break;
    default:
        return refuse();
    }
    uint32_t colours = DibColorCount(bytes);
    // A colours-used value above what the bits can index is refused, so the table copy below stays
    // within the 1 << bits palette entries.
    if (bits <= 8 && colours > (1u << bits))
        return refuse();
    // Masks follow the table of a 40-byte header; longer headers hold them.
    size_t masksAt = headerSize + DibPaletteSize(bytes);
    size_t bitsAt = masksAt;
    uint32_t redMask = 0;
    if (compression == 3)
    {
        if (bits != 16 && bits != 32)
            return refuse();
        // A longer header holds the masks at offset 40 and the bits follow the table; with exactly
        // 40 bytes the masks follow the table and push the bits 12 bytes further on.
        size_t at = headerSize == InfoHeaderSize ? masksAt : InfoHeaderSize;
        if (at + 12 > blockSize)
            return refuse();
        // Only the red mask is kept; 0xF800 tells 5-6-5 data apart from other 16-bit layouts.
        redMask = LittleEndian::Load32(bytes + at);
        if (headerSize == InfoHeaderSize)
            bitsAt += 12;
    }
    int64_t stride = Stride(width, bits);
    // bitsAt is compared first so that blockSize - bitsAt cannot wrap; passing also shows that the
    // colour table, which ends at or before bitsAt, lies inside the block.
    if (bitsAt > blockSize || uint64_t(stride) * uint64_t(rows) > blockSize - bitsAt)
        return refuse();

    if (!image.CreateData(int(width), int(rows), format, 0))
        return refuse();
    if (bits <= 8)
    {
        // Table entries are stored blue, green, red; only the first colours entries of the palette
        // are set.
        Palette palette(1u << bits);
        size_t entry = core ? 3 : 4;
        for (uint32_t i = 0; i < colours; ++i)
        {
            const uint8_t* c = bytes + headerSize + i * entry;
            palette.SetColor(i, c[2], c[1], c[0]);
        }
        image.SetPalette(palette);
    }
    size_t rowBytes = size_t(image.GetLineBytes());
    for (int64_t i = 0; i < rows; ++i)
    {
        const uint8_t* source = bytes + bitsAt + size_t(i) * size_t(stride);
        uint8_t* target = StoredRow(image, i, !bottomUp);
        // 5-6-5 rows are narrowed to the 5-5-5 target format by dropping green's lowest bit:
        // 0xFFFF becomes (0x3FF << 5) | 0x1F = 0x7FFF.
        if (bits == 16 && redMask == 0xF800)
            for (int64_t x = 0; x < width; ++x)
            {
                uint32_t w = LittleEndian::Load16(source + 2 * x);
                Write16(target + 2 * x, (w >> 6) << 5 | (w & 0x1F));
            }
        else
            std::memcpy(target, source, rowBytes);
    }
    return image;
}

HGLOBAL CreateHDIBFromImage(const ImageData& image)
{
    int depth = image.GetDepth();
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 15 && depth != 16 && depth != 24 &&
        depth != 32)
        return nullptr;
    // Depth 15 is written as 16 bits with compression 0, the default 5-5-5 layout of such bitmaps.
    int bits = depth == 15 ? 16 : depth;
    int width = image.GetWidth();
    int height = image.GetHeight();
    if (width < 1 || height < 1 || !image.GetBuffer())
        return nullptr;
    bool masks = image.GetFormat() == QZ::Graphic::FormatR5G6B5;
    uint32_t colours = bits == 1 || bits == 4 || bits == 8 ? 1u << bits : 0;
    int64_t stride = Stride(width, bits);
    // 5-6-5 images get three mask words instead of a table, together with compression 3 below.
    size_t tableBytes = size_t(colours) * 4 + (masks ? 12 : 0);
    size_t imageBytes = size_t(stride) * size_t(height);
    // GMEM_ZEROINIT leaves the header fields not written below zero, including colours used, so
    // readers take 1 << bits colours.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, InfoHeaderSize + tableBytes + imageBytes);
    if (!handle)
        return nullptr;
    LockedBlock block(handle);
    uint8_t* bytes = block.Bytes();
    // After a failed lock LockedBlock does not unlock, so the block can be freed here directly.
    if (!bytes)
    {
        GlobalFree(handle);
        return nullptr;
    }
    Write32(bytes, InfoHeaderSize);
    Write32(bytes + 4, uint32_t(width));
    // A positive height marks the bitmap bottom-up, which the row copy below follows.
    Write32(bytes + 8, uint32_t(height));
    Write16(bytes + 12, 1);
    Write16(bytes + 14, uint32_t(bits));
    Write32(bytes + 16, masks ? 3 : 0);
    Write32(bytes + 20, uint32_t(imageBytes));
    uint8_t* table = bytes + InfoHeaderSize;
    if (masks)
    {
        Write32(table, 0xF800);
        Write32(table + 4, 0x07E0);
        Write32(table + 8, 0x001F);
    }
    else if (colours && image.HasPalette())
        for (uint32_t i = 0; i < colours; ++i)
        {
            const Palette& palette = image.GetPalette();
            table[i * 4] = palette.Blue(i);
            table[i * 4 + 1] = palette.Green(i);
            table[i * 4 + 2] = palette.Red(i);
        }
    // Depth 2 gets no table and no pixel copy; the handle holds the header and zeroed bits.
    if (depth == 2)
    {
        DebugLog("CreateHDIBFromImage unsupported depth %d\n", depth);
        return handle;
    }
    uint8_t* pixels = table + tableBytes;
    size_t rowBytes = size_t(image.GetLineBytes());
    for (int r = 0; r < height; ++r)
        std::memcpy(pixels + size_t(height - 1 - r) * size_t(stride), image.GetRow(r), rowBytes);
    return handle;
}
