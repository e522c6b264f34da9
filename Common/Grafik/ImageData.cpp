/*
 * Holds one image's pixels, sizes and palette, and answers format questions for the graphics code.
 * CreateData allocates an owned, zero-filled buffer sized from LineBytesOf and the pitch, while
 * SetData only points at a caller's buffer. m_ownsBuffer records which of the two it is, and
 * FreeBuffer, called before every replacement and in the destructor, deletes only owned buffers.
 * Copies go through CopyFrom, which builds a tight-pitch buffer and copies row by row. Pixel
 * access turns coordinates into byte addresses from the pitch and bytes per pixel, and
 * GetPixelARGB widens the supported formats to 8-bit ARGB.
 */
#include "Grafik/ImageData.h"

#include "Util/DebugLog.h"

#include <climits>
#include <cstring>
#include <new>

namespace QZ::Graphic
{
ImageData::ImageData() = default;

ImageData::ImageData(const ImageData& other)
{
    CopyFrom(other);
}

ImageData& ImageData::operator=(const ImageData& other)
{
    // The self check is needed because CopyFrom frees this buffer before it reads the other one's
    // rows.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ImageData::~ImageData()
{
    FreeBuffer();
}

void ImageData::FreeBuffer()
{
    // A borrowed buffer is only forgotten, never deleted; nulling the pointer keeps a later call
    // from deleting twice.
    if (m_ownsBuffer)
        delete[] m_buffer;
    m_buffer = nullptr;
}

void ImageData::CopyFrom(const ImageData& other)
{
    // Pitch 0 gives the copy a tight pitch that may differ from the source's, so rows are copied
    // one by one, m_lineBytes each, skipping padding.
    if (!CreateData(other.m_size.x, other.m_size.y, other.m_format, 0))
        return;
    // This is set after CreateData, which resizes or releases the palette by format and would
    // overwrite it.
    m_palette = other.m_palette;
    m_keyFlag = other.m_keyFlag;
    m_colorKey = other.m_colorKey;
    if (!other.m_buffer)
        return;
    size_t bytes = size_t(m_lineBytes);
    for (int row = 0; row < m_size.y; ++row)
        std::memcpy(m_buffer + size_t(row) * size_t(m_pitch), other.m_buffer + size_t(row) * size_t(other.m_pitch),
                    bytes);
}

bool ImageData::CreateData(int width, int height, uint32_t format, int pitch)
{
    FreeBuffer();
    m_ownsBuffer = true;
    // For example, FormatP4 with width 5 gives 3 line bytes, so pitch 0 means a pitch of 3. A
    // result of -1 for overflow fails the check below.
    int lineBytes = LineBytesOf(format, width);
    int usedPitch = pitch ? pitch : lineBytes;
    long long bytes = (long long)usedPitch * height;
    if (width < 0 || height < 0 || lineBytes < 0 || usedPitch < lineBytes)
    {
        DebugLog("ImageData::CreateData invalid size %dx%d (pitch %d)", width, height, pitch);
        // The old buffer is already gone; format and palette stay as they were.
        m_size.x = m_size.y = m_pitch = m_lineBytes = 0;
        return false;
    }
    m_format = format;
    m_size.x = width;
    m_size.y = height;
    m_lineBytes = lineBytes;
    m_pitch = usedPitch;
    // The trailing () zero-fills the buffer, and nothrow turns a failed allocation into null
    // instead of an exception.
    m_buffer = new (std::nothrow) uint8_t[size_t(bytes)]();
    if (!m_buffer)
    {
        DebugLog("ImageData::CreateData new failed to alloc %lld bytes", bytes);
        m_size.x = m_size.y = m_pitch = m_lineBytes = 0;
        return false;
    }
    // Indexed formats get a palette of 2^bits entries, and every other format drops its palette.
    switch (format)
    {
    case FormatP8:
        m_palette.Resize(256);
        break;
    case FormatP4:
        m_palette.Resize(16);
        break;
    case FormatP1:
        m_palette.Resize(2);
        break;
    case FormatP2:
        m_palette.Resize(4);
        break;
    default:
        m_palette.Release();
        break;
    }
    return true;
}

void ImageData::SetData(int width, int height, int pitch, uint32_t format, uint8_t* buffer)
{
    FreeBuffer();
    // Neither FreeBuffer nor the destructor deletes a borrowed buffer; the palette is left
    // unchanged.
    m_ownsBuffer = false;
    m_format = format;
    m_size.x = width;
    m_size.y = height;
    m_lineBytes = LineBytesOf(format, width);
    m_pitch = pitch ? pitch : m_lineBytes;
    m_buffer = buffer;
}

uint32_t ImageData::FormatFromDepth(int bits)
{
    switch (bits)
    {
    case 1:
        return FormatP1;
    case 2:
        return FormatP2;
    case 4:
        return FormatP4;
    case 8:
        return FormatP8;
    case 15:
        return FormatX1R5G5B5;
    case 16:
        return FormatR5G6B5;
    case 24:
        return FormatR8G8B8;
    case 32:
        return FormatX8R8G8B8;
    default:
        return FormatNone;
    }
}

namespace
{
int BitsOf(uint32_t format)
{
    switch (format)
    {
    case FormatP8:
    case FormatA8:
        return 8;
    case FormatA1R5G5B5:
    case FormatR5G6B5:
    case FormatA4R4G4B4:
        return 16;
    case FormatX1R5G5B5:
        return 15;
    case FormatR8G8B8:
        return 24;
    case FormatX8R8G8B8:
    case FormatA8R8G8B8:
        return 32;
    case FormatP4:
        return 4;
    case FormatP1:
        return 1;
    case FormatP2:
        return 2;
    default:
        return 0;
    }
}
}

int ImageData::DepthOfFormat(uint32_t format)
{
    // BitsOf counts FormatX1R5G5B5 as 15 bits, while this returns its storage depth of 16.
    return format == FormatX1R5G5B5 ? 16 : BitsOf(format);
}

int ImageData::GetDepth() const
{
    return BitsOf(m_format);
}

bool ImageData::FormatHasAlpha(uint32_t format)
{
    return format == FormatA1R5G5B5 || format == FormatA8R8G8B8 || format == FormatA8 || format == FormatA4R4G4B4;
}

int ImageData::BytesPerPixel(uint32_t format)
{
    int bits = BitsOf(format);
    // (bits+1)/8 rounds up: 15 bits give 2, 24 give 3 and 32 give 4. Formats below 8 bits give 0,
    // which PixelAddress treats as packed.
    return bits >= 8 ? (bits + 1) / 8 : 0;
}

int ImageData::LineBytesOf(uint32_t format, int width)
{
    long long w = width;
    long long bytes = 0;
    switch (format)
    {
    case FormatP4:
        // The result is rounded up to whole bytes: 5 pixels at 4 bits take 3 bytes, and 9 pixels
        // at 1 bit take 2.
        bytes = (w + 1) / 2;
        break;
    case FormatP1:
        bytes = (w + 7) / 8;
        break;
    case FormatP2:
        bytes = (w + 3) / 4;
        break;
    default:
        bytes = w * BytesPerPixel(format);
        break;
    }
    return bytes > INT_MAX || bytes < INT_MIN ? -1 : int(bytes);
}

uint8_t* ImageData::GetRow(int row)
{
    return const_cast<uint8_t*>(static_cast<const ImageData*>(this)->GetRow(row));
}

const uint8_t* ImageData::GetRow(int row) const
{
    // An out-of-range row yields the buffer start rather than null, and PixelAddress does the same
    // for out-of-range coordinates.
    if (row < 0 || row >= m_size.y)
        return m_buffer;
    return m_buffer + size_t(row) * size_t(m_pitch);
}

uint8_t* ImageData::PixelAddress(int x, int y)
{
    return const_cast<uint8_t*>(static_cast<const ImageData*>(this)->PixelAddress(x, y));
}

const uint8_t* ImageData::PixelAddress(int x, int y) const
{
    if (x < 0 || x >= m_size.x || y < 0 || y >= m_size.y)
        return m_buffer;
    size_t offset = size_t(y) * size_t(m_pitch);
    int bytes = BytesPerPixel(m_format);
    if (bytes)
        return m_buffer + offset + size_t(x) * size_t(bytes);
    // Packed formats give the byte that holds the pixel, without its bit position. FormatP4 with x
    // 5 lands at byte 5*4/8 = 2 of the row.
    return m_buffer + offset + size_t(x) * size_t(BitsOf(m_format)) / 8;
}

namespace
{
uint32_t Read16(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t Read24(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

uint32_t Read32(const uint8_t* p)
{
    return Read24(p) | uint32_t(p[3]) << 24;
}
}

uint32_t ImageData::GetPixel(int x, int y) const
{
    // The check relies on the numeric order of the format constants.
    if (m_format < FormatP8 || m_format > FormatA4R4G4B4)
    {
        DebugLog("ImageData::GetPixel unsupported format %d\n", int(m_format));
        return 0;
    }
    if (!m_buffer || m_size.x <= 0 || m_size.y <= 0)
        return 0;
    const uint8_t* p = PixelAddress(x, y);
    // Bytes are assembled little-endian, so 0x00RRGGBB comes from bytes B, G, R. The default case
    // covers the 16-bit formats.
    switch (m_format)
    {
    case FormatP8:
    case FormatA8:
        return p[0];
    case FormatR8G8B8:
        return Read24(p);
    case FormatX8R8G8B8:
    case FormatA8R8G8B8:
        return Read32(p);
    default:
        return Read16(p);
    }
}

uint32_t ImageData::GetPixelARGB(int x, int y) const
{
    switch (m_format)
    {
    case FormatP8:
    case FormatA8:
    {
        // FormatA8 values are looked up in the palette like P8 indices, and the result is always
        // opaque.
        uint32_t index = GetPixel(x, y);
        return 0xFF000000u | uint32_t(m_palette.Red(index)) << 16 | uint32_t(m_palette.Green(index)) << 8 |
               m_palette.Blue(index);
    }
    case FormatA1R5G5B5:
    case FormatX1R5G5B5:
    {
        uint32_t v = GetPixel(x, y);
        // The single alpha bit becomes 0 or 255. Each 5-bit channel is scaled by 255/31, so 31
        // gives 255 and 16 gives 131.
        uint32_t alpha = m_format == FormatX1R5G5B5 ? 255 : (v >> 15) * 255;
        return alpha << 24 | ((v >> 10) & 0x1F) * 255 / 31 << 16 | ((v >> 5) & 0x1F) * 255 / 31 << 8 |
               (v & 0x1F) * 255 / 31;
    }
    case FormatR5G6B5:
    {
        uint32_t v = GetPixel(x, y);
        return 0xFF000000u | ((v >> 11) & 0x1F) * 255 / 31 << 16 | ((v >> 5) & 0x3F) * 255 / 63 << 8 |
               (v & 0x1F) * 255 / 31;
    }
    case FormatR8G8B8:
    case FormatX8R8G8B8:
        return GetPixel(x, y) | 0xFF000000u;
    case FormatA8R8G8B8:
        return GetPixel(x, y);
    case FormatA4R4G4B4:
    {
        uint32_t v = GetPixel(x, y);
        // Multiplying by 255/15 is multiplying by 17, so 0xF gives 255 and 0x8 gives 136.
        return ((v >> 12) & 0xF) * 255 / 15 << 24 | ((v >> 8) & 0xF) * 255 / 15 << 16 |
               ((v >> 4) & 0xF) * 255 / 15 << 8 | (v & 0xF) * 255 / 15;
    }
    default:
        DebugLog("ImageData::GetPixel unsupported format %d\n", int(m_format));
        return 0;
    }
}
}
