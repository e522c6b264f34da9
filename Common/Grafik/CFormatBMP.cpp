/*
 * Reads and writes Windows bitmaps for the format manager, and registers itself through a
 * file-scope instance. Load wraps ReadBitmap, which works through the headers in file order. It
 * checks depth, compression, size, bit-field masks and pixel offset, and reads the colour table.
 * It then fills one image, either by run-length decoding through RunLengthTarget or by reading
 * stored rows, and finally converts 16- and 32-bit pixels with non-standard masks. Save writes a
 * 40-byte header, the palette and bottom-up padded rows, then patches the file size and pixel
 * offset once the length is known.
 */
#include "Grafik/CFormatBMP.h"

#include "Data/FileStream.h"
#include "Grafik/BitFields.h"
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

using QZ::Graphic::ImageData;
using QZ::Graphic::ReadStoredRows;
using QZ::Graphic::StoredRow;

namespace
{
// Constructing this instance registers the format with the manager during static initialisation.
CFormatBMP g_formatBMP;

// Writes the pixels of a run-length stream; nothing lands outside a row.
class RunLengthTarget
{
public:
    RunLengthTarget(ImageData& image, bool bottomUp, bool nibbles)
        : m_image(image), m_bottomUp(bottomUp), m_nibbles(nibbles)
    {
    }

    // Writes a palette index at the cursor only while it is inside the image. The cursor stops at
    // the width, so the surplus pixels of an over-long run are dropped. In nibble mode even
    // columns take the high nibble and odd columns the low one: x = 3 writes the low nibble of
    // byte 1.
    void Put(uint32_t index)
    {
        if (m_x < m_image.GetWidth() && m_row < m_image.GetHeight())
        {
            // m_row counts rows in file order; StoredRow maps it to the image row, so bottom-up
            // files fill from the last image row.
            uint8_t* line = StoredRow(m_image, m_row, !m_bottomUp);
            if (!m_nibbles)
                line[m_x] = uint8_t(index);
            else if (m_x % 2 == 0)
                line[m_x / 2] = uint8_t((line[m_x / 2] & 0x0F) | index << 4);
            else
                line[m_x / 2] = uint8_t((line[m_x / 2] & 0xF0) | (index & 0x0F));
        }
        if (m_x < m_image.GetWidth())
            ++m_x;
    }

    void NextRow()
    {
        m_x = 0;
        ++m_row;
    }

    void Move(uint32_t dx, uint32_t dy)
    {
        // The delta escape clamps both coordinates to the image size, so a jump past the last row
        // ends decoding through Done.
        m_x = int(m_x + dx < uint32_t(m_image.GetWidth()) ? m_x + dx : uint32_t(m_image.GetWidth()));
        m_row = int(m_row + dy < uint32_t(m_image.GetHeight()) ? m_row + dy : uint32_t(m_image.GetHeight()));
    }

    bool Done() const { return m_row >= m_image.GetHeight(); }

private:
    ImageData& m_image;
    bool m_bottomUp;
    bool m_nibbles;
    // Cursor in file order: column within the row and row count, both starting at the first stored
    // row.
    int m_x = 0;
    int m_row = 0;
};

// Decodes RLE8 or RLE4 pairs until the last row is passed, an end-of-bitmap escape is met, or the
// stream runs short. Pixels that no code reaches keep whatever CreateData left in them.
void DecodeRunLength(IIOStream& file, ImageData& image, bool bottomUp, bool nibbles)
{
    RunLengthTarget target(image, bottomUp, nibbles);
    while (!target.Done())
    {
        uint8_t pair[2];
        if (file.ReadBlock(pair, 2) != 2)
            return;
        uint32_t count = pair[0];
        uint32_t value = pair[1];
        // An encoded run repeats one value count times. In RLE4 the value's two nibbles alternate,
        // high first, so count 5 of 0x12 gives 1, 2, 1, 2, 1.
        if (count)
        {
            for (uint32_t i = 0; i < count; ++i)
                target.Put(nibbles ? (i % 2 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        // Escapes: 0 ends the line, 1 ends the bitmap, 2 is a delta move, and any larger value
        // starts an absolute run of that many pixels.
        if (value == 0)
            target.NextRow();
        else if (value == 1)
            return;
        else if (value == 2)
        {
            uint8_t delta[2];
            if (file.ReadBlock(delta, 2) != 2)
                return;
            target.Move(delta[0], delta[1]);
        }
        else
        {
            // An absolute run is padded to an even byte count: 5 nibbles take 3 bytes, which are
            // read as 4. The value is at most 255, so 256 bytes always hold the run.
            uint8_t run[256];
            uint32_t bytes = nibbles ? (value + 1) / 2 : value;
            uint32_t padded = bytes + (bytes & 1);
            uint32_t got = file.ReadBlock(run, padded);
            // Only pixels whose byte actually arrived are written, so a short read still places
            // what it got before decoding stops.
            for (uint32_t i = 0; i < value && (nibbles ? i / 2 : i) < got; ++i)
                target.Put(nibbles ? (i % 2 ? run[i / 2] & 0x0F : run[i / 2] >> 4) : run[i]);
            if (got != padded)
                return;
        }
    }
}

// Repacks 5-6-5 pixels as 5-5-5 in place by dropping green's lowest bit; 0xFFFF becomes 0x7FFF.
void FiveSixFiveToFiveFiveFive(uint8_t* row, uint32_t pixels)
{
    for (uint32_t i = 0; i < pixels; ++i, row += 2)
    {
        uint32_t p = LittleEndian::Load16(row);
        p = (p >> 1 & 0x7FE0) | (p & 0x1F);
        row[0] = uint8_t(p);
        row[1] = uint8_t(p >> 8);
    }
}

// Maps the bit count to the format the rows are stored in before any layout conversion; an
// unmapped count makes the load fail.
uint32_t FormatOfBitCount(uint32_t bits)
{
    switch (bits)
    {
    case 1:
        return QZ::Graphic::FormatP1;
    case 4:
        return QZ::Graphic::FormatP4;
    case 8:
        return QZ::Graphic::FormatP8;
    case 16:
        return QZ::Graphic::FormatX1R5G5B5;
    case 24:
        return QZ::Graphic::FormatR8G8B8;
    case 32:
        return QZ::Graphic::FormatX8R8G8B8;
    default:
        return QZ::Graphic::FormatNone;
    }
}
}

CFormatBMP::CFormatBMP()
{
    ImageFormatManager::Instance().RegisterFormat(GetDescription(), this);
}

const char* CFormatBMP::GetDescription()
{
    return "BMP Image";
}

const char* CFormatBMP::GetFilter()
{
    return "*.bmp";
}

bool CFormatBMP::IsFileOfType(const char* path)
{
    std::optional<FileProbe> own;
    const FileProbe& probe = FileProbe::Of(path, own);
    return probe.headBytes >= 2 && probe.head[0] == 'B' && probe.head[1] == 'M';
}

bool CFormatBMP::CanSave(const ImageData* image)
{
    if (!image)
        return false;
    switch (image->GetFormat())
    {
    case QZ::Graphic::FormatP8:
    case QZ::Graphic::FormatX1R5G5B5:
    case QZ::Graphic::FormatR8G8B8:
    case QZ::Graphic::FormatX8R8G8B8:
    case QZ::Graphic::FormatP4:
    case QZ::Graphic::FormatP1:
        return true;
    default:
        return false;
    }
}

namespace
{
// Sizes of the file header, the core and info headers, the longest accepted info header, and the
// three masks that follow a 40-byte header.
constexpr uint32_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;
constexpr uint32_t LongestHeaderBytes = 124;
constexpr uint32_t MaskBytes = 12;

// Only these info header sizes are read; any other size ends the load before more bytes are read.
bool IsKnownHeaderSize(uint32_t size)
{
    switch (size)
    {
    case CoreHeaderBytes:
    case InfoHeaderBytes:
    case 52:
    case 56:
    case 108:
    case LongestHeaderBytes:
        return true;
    default:
        return false;
    }
}

// Run-length data only at its own depth, bit fields only at 16 and 32 bits.
bool DecodesCompression(uint32_t compression, uint32_t bits)
{
    switch (compression)
    {
    case 0:
        return true;
    case 1:
        return bits == 8;
    case 2:
        return bits == 4;
    case 3:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// How the rows of a 16- or 32-bit file become image data.
enum class Layout
{
    AsStored,
    FiveSixFive,
    Decoded
};

// Standard masks whose rows need no per-pixel decoding; 5-5-5 and 8-8-8 are also the masks assumed
// for files without bit fields.
constexpr QZ::Graphic::BitFieldMasks Masks555{0x7C00, 0x03E0, 0x001F, 0};
constexpr QZ::Graphic::BitFieldMasks Masks565{0xF800, 0x07E0, 0x001F, 0};
constexpr QZ::Graphic::BitFieldMasks Masks888{0xFF0000, 0xFF00, 0xFF, 0};
constexpr QZ::Graphic::BitFieldMasks Masks8888{0xFF0000, 0xFF00, 0xFF, 0xFF000000};

// At 16 bits, 5-5-5 keeps the stored bytes, 5-6-5 is repacked in place and anything else is
// decoded. At 32 bits, 8-8-8 with or without alpha is kept and anything else is decoded.
Layout LayoutOf(const QZ::Graphic::BitFieldMasks& masks, uint32_t bits)
{
    if (bits == 16)
        return masks == Masks555 ? Layout::AsStored : masks == Masks565 ? Layout::FiveSixFive : Layout::Decoded;
    return masks == Masks888 || masks == Masks8888 ? Layout::AsStored : Layout::Decoded;
}

// Returns a one-frame set, or null on any header, size or read failure. The steps follow the file
// order, because headers, masks and colour table are read sequentially up to the seek to the
// pixels.
ImageSet* ReadBitmap(const char* path)
{
    QZ::IO::FileStream file = FileProbe::Open(path);
    if (!file.IsGood())
        return nullptr;
    // Both headers, and the masks that follow a 40-byte header where a
    // longer one holds them.
    uint8_t header[FileHeaderBytes + LongestHeaderBytes] = {};
    // Reads the file header plus the info header's size field first, so the size is known before
    // the rest of the header is read.
    if (file.ReadBlock(header, FileHeaderBytes + 4) != FileHeaderBytes + 4)
        return nullptr;
    uint32_t pixelOffset = LittleEndian::Load32(header + 10);
    uint32_t headerSize = LittleEndian::Load32(header + 14);
    if (!IsKnownHeaderSize(headerSize))
    {
        DebugLog("CFormatBMP::Load  biSize %u not supported yet.\n", headerSize);
        return nullptr;
    }
    // headerSize is at most 124 here, so the rest of the header fits the buffer.
    if (file.ReadBlock(header + FileHeaderBytes + 4, headerSize - 4) != headerSize - 4)
        return nullptr;
    const uint8_t* info = header + FileHeaderBytes;
    bool core = headerSize == CoreHeaderBytes;
    // Core headers hold unsigned 16-bit sides; the others hold signed 32-bit sides, where a
    // negative height marks top-down rows.
    int64_t width = core ? int64_t(LittleEndian::Load16(info + 4)) : int32_t(LittleEndian::Load32(info + 4));
    int64_t storedHeight = core ? int64_t(LittleEndian::Load16(info + 6)) : int32_t(LittleEndian::Load32(info + 8));
    uint32_t bits = LittleEndian::Load16(info + (core ? 10 : 14));
    uint32_t compression = core ? 0 : LittleEndian::Load32(info + 16);
    uint32_t colorsUsed = core ? 0 : LittleEndian::Load32(info + 32);

    uint32_t format = FormatOfBitCount(bits);
    if (format == QZ::Graphic::FormatNone)
    {
        DebugLog("CFormatBMP::Load  biBitCount %d not supported yet.\n", int(bits));
        return nullptr;
    }
    if (!DecodesCompression(compression, bits))
    {
        DebugLog("CFormatBMP::Load  biCompression %u not supported yet.\n", compression);
        return nullptr;
    }
    bool bottomUp = storedHeight > 0;
    int64_t height = storedHeight < 0 ? -storedHeight : storedHeight;
    if (!IsAcceptedImageSide(width) || !IsAcceptedImageSide(height))
    {
        DebugLog("CFormatBMP::Load  size %dx%d not supported.\n", int(width), int(storedHeight));
        return nullptr;
    }

    // headersEnd tracks where the headers stop; it bounds the pixel offset and the room left for
    // the colour table.
    uint64_t headersEnd = FileHeaderBytes + headerSize;
    QZ::Graphic::BitFieldMasks masks = bits == 16 ? Masks555 : Masks888;
    // With bit fields the masks sit at info offset 40. After a 40-byte header they are read into
    // the buffer, so the same offsets apply. Alpha is taken only from headers of 56 bytes or more.
    if (compression == 3)
    {
        if (headerSize == InfoHeaderBytes)
        {
            if (file.ReadBlock(header + headersEnd, MaskBytes) != MaskBytes)
                return nullptr;
            headersEnd += MaskBytes;
        }
        masks = {LittleEndian::Load32(info + 40), LittleEndian::Load32(info + 44), LittleEndian::Load32(info + 48),
                 headerSize >= 56 ? LittleEndian::Load32(info + 52) : 0};
        if (!masks.FitPixelsOf(bits))
        {
            DebugLog("CFormatBMP::Load  masks %08x %08x %08x %08x not supported.\n", masks.red, masks.green,
                     masks.blue, masks.alpha);
            return nullptr;
        }
    }
    // Keeps the pixel offset between the headers and the file end, which also keeps pixelOffset -
    // headersEnd from going negative below.
    if (pixelOffset < headersEnd || pixelOffset > file.GetSize())
    {
        DebugLog("CFormatBMP::Load  bfOffBits %u not between the headers and the end of the file.\n", pixelOffset);
        return nullptr;
    }

    // The table holds the colours used, or the depth's full count, as far as
    // it fits before the pixels.
    uint8_t table[256 * 4] = {};
    uint32_t entryBytes = core ? 3 : 4;
    uint32_t entries = 0;
    if (bits <= 8)
    {
        // For example, 8 bits with colorsUsed 0 give 256 entries. If only 40 bytes lie between the
        // headers and the pixels, the room for 4-byte entries caps that at 10.
        uint32_t tableSize = 1u << bits;
        entries = colorsUsed == 0 || colorsUsed > tableSize ? tableSize : colorsUsed;
        uint64_t room = (pixelOffset - headersEnd) / entryBytes;
        entries = room < entries ? uint32_t(room) : entries;
        file.ReadBlock(table, entries * entryBytes);
    }
    // Seeks absolutely to the pixel data, skipping anything between the table and the pixels.
    if (file.SetPosition(pixelOffset, 0) < 0)
        return nullptr;

    bool runLength = compression == 1 || compression == 2;
    uint32_t rowBytes = uint32_t(ImageData::LineBytesOf(format, int(width)));
    // Stored rows are padded to four bytes: a 3-pixel 24-bit row of 9 bytes gets 3 pad bytes.
    uint32_t pad = (4 - rowBytes % 4) % 4;
    // A run of up to 255 pixels takes two bytes.
    if (DeclaresMoreThanItHolds(uint64_t(runLength ? rowBytes : rowBytes + pad) * uint64_t(height), file.BytesLeft(),
                                runLength ? 128 : 1))
    {
        DebugLog("CFormatBMP::Load  size %dx%d is more than the file holds.\n", int(width), int(storedHeight));
        return nullptr;
    }

    // A stored 32-bit file with the alpha mask becomes an alpha format. A 16-bit file that needs
    // decoding gets a 5-6-5 target format.
    Layout layout = bits == 16 || bits == 32 ? LayoutOf(masks, bits) : Layout::AsStored;
    if (layout == Layout::AsStored && masks == Masks8888)
        format = QZ::Graphic::FormatA8R8G8B8;
    else if (layout == Layout::Decoded && bits == 16)
        format = QZ::Graphic::FormatR5G6B5;
    auto image = std::make_unique<ImageData>();
    if (!image->CreateData(int(width), int(height), format, 0))
        return nullptr;
    for (uint32_t i = 0; i < entries; ++i)
    {
        const uint8_t* entry = table + i * entryBytes;
        // Table entries are stored blue, green, red, hence the reversed indices.
        image->GetPalette().SetColor(i, entry[2], entry[1], entry[0]);
    }

    // RLE4 runs are written as nibbles. Uncompressed data is read as padded rows, top row first
    // when the height was negative.
    if (runLength)
        DecodeRunLength(file, *image, bottomUp, bits == 4);
    else
        ReadStoredRows(file, *image, !bottomUp, pad);
    // 5-6-5 pixels are repacked in the existing buffer. Decoding replaces the image with the
    // result of DecodeBitFields, which may be null.
    if (layout == Layout::FiveSixFive)
        for (int y = 0; y < image->GetHeight(); ++y)
            FiveSixFiveToFiveFiveFive(image->GetRow(y), uint32_t(width));
    else if (layout == Layout::Decoded)
        image = QZ::Graphic::DecodeBitFields(*image, masks);
    if (!image)
        return nullptr;

    auto set = std::make_unique<ImageSet>();
    set->AddFrame(image.release(), nullptr);
    return set.release();
}
}

// Allocation failure anywhere in the read becomes a logged null result rather than an exception
// for the caller.
ImageSet* CFormatBMP::Load(const char* path)
{
    try
    {
        return ReadBitmap(path);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("CFormatBMP::Load  out of memory.\n");
        return nullptr;
    }
}

// Writes an uncompressed bottom-up bitmap, and the mask is ignored. Header fields not known in
// advance are written as zero and patched at the end.
bool CFormatBMP::Save(const char* path, const ImageData* image, const ImageData*)
{
    if (!CanSave(image) || !image->GetBuffer() || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return false;
    QZ::IO::FileStream file(path, 2);
    if (!file.IsGood())
        return false;

    uint32_t depth = uint32_t(ImageData::DepthOfFormat(image->GetFormat()));
    // Indexed files carry the palette, at most the format's table size; a
    // table that is not full is named by the colours-used count.
    uint32_t entries = 0;
    uint32_t colorsUsed = 0;
    // A palette that is empty or larger than the table writes the full table. A smaller one is
    // written as is and declared in colorsUsed: 16 colours at depth 8 write 16 entries with
    // colorsUsed 16.
    if (depth <= 8)
    {
        uint32_t tableSize = 1u << depth;
        entries = image->GetPalette().Count();
        entries = entries == 0 || entries > tableSize ? tableSize : entries;
        colorsUsed = entries == tableSize ? 0 : entries;
    }

    // File header: the signature, then size, reserved and pixel offset as zero placeholders. Then
    // the 40-byte info header with a positive height, one plane and the depth.
    file.WriteU16(0x4D42);
    file.WriteU32(0);
    file.WriteU32(0);
    file.WriteU32(0);
    file.WriteU32(40);
    file.WriteI32(image->GetWidth());
    file.WriteI32(image->GetHeight());
    file.WriteU16(1);
    file.WriteU16(uint16_t(depth));
    // Compression, image size, the two resolutions, colours used and important colours, in info
    // header order.
    for (uint32_t value : {0u, 0u, 0u, 0u, colorsUsed, 0u})
        file.WriteU32(value);
    const Palette& palette = image->GetPalette();
    // Entries beyond the palette's own count are written black, so the table always matches the
    // size the header implies.
    for (uint32_t i = 0; i < entries; ++i)
    {
        bool present = i < palette.Count();
        uint8_t entry[4] = {present ? palette.Blue(i) : uint8_t(0), present ? palette.Green(i) : uint8_t(0),
                            present ? palette.Red(i) : uint8_t(0), 0};
        file.WriteBlock(entry, 4);
    }

    uint32_t rowBytes = uint32_t(image->GetLineBytes());
    uint32_t pad = (4 - rowBytes % 4) % 4;
    const uint8_t zeros[4] = {};
    bool written = true;
    // Rows go bottom row first to match the positive height. Writing stops at the first short
    // write, and written reports it.
    for (int row = image->GetHeight() - 1; row >= 0 && written; --row)
        written = file.WriteBlock(image->GetRow(row), rowBytes) == rowBytes && file.WriteBlock(zeros, pad) == pad;
    file.Flush();
    // After flushing, the position is the file length. It and the pixel offset, 54 header bytes
    // plus 4 per entry, are patched into the file header.
    uint64_t size = file.GetPosition();
    file.SetPosition(2, 0);
    file.WriteU32(uint32_t(size));
    file.SetPosition(10, 0);
    file.WriteU32(54 + 4 * entries);
    file.Close();
    return written;
}
