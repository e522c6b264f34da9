#pragma once
#include "Grafik/ImageFormat.h"
#include "Grafik/Palette.h"
#include "Util/Point.h"

#include <cstddef>
#include <cstdint>

namespace QZ::Graphic
{
// A pixel buffer in one of the ImageFormat layouts, rows top row first and
// pitch bytes apart, with a colour key and a palette for indexed formats.
// The buffer is owned unless it was set with SetData.
class ImageData
{
public:
    ImageData();
    ImageData(const ImageData& other);
    ImageData& operator=(const ImageData& other);
    virtual ~ImageData();

    // Replaces the own pixels by the rectangle converted to format; meant for
    // the whole image (x, y, width and height 0).
    virtual bool ConvertSelfTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                               int height);
    // Borrows buffer; nothing is copied and the buffer stays the caller's.
    virtual void SetData(int width, int height, int pitch, uint32_t format, uint8_t* buffer);
    // A new zero-filled owned buffer; pitch 0 means the line bytes.
    virtual bool CreateData(int width, int height, uint32_t format, int pitch);

    // Converts the rectangle (0 width or height: the source's) into target,
    // whose format decides the conversion.
    bool ConvertInto(ImageData* target, uint8_t keyFlag, uint32_t key, int x, int y, int width, int height) const;
    // New image data of format holding the converted rectangle, or null.
    ImageData* ConvertTo(uint32_t format, int pitch, uint8_t keyFlag, uint32_t key, int x, int y, int width,
                         int height) const;

    static uint32_t FormatFromDepth(int bits);
    static int DepthOfFormat(uint32_t format);
    static bool FormatHasAlpha(uint32_t format);
    static int BytesPerPixel(uint32_t format);
    // Bytes one row of width pixels occupies; -1 when that overflows.
    static int LineBytesOf(uint32_t format, int width);

    int GetWidth() const { return m_size.x; }
    int GetHeight() const { return m_size.y; }
    // Width in x, height in y.
    const Point& GetSize() const { return m_size; }
    int GetPitch() const { return m_pitch; }
    uint32_t GetFormat() const { return m_format; }
    uint8_t* GetBuffer() { return m_buffer; }
    const uint8_t* GetBuffer() const { return m_buffer; }
    int GetLineBytes() const { return LineBytesOf(m_format, m_size.x); }
    int GetDepth() const;
    size_t GetDataSize() const { return size_t(m_pitch) * size_t(m_size.y); }
    size_t GetLineDataSize() const { return size_t(m_lineBytes) * size_t(m_size.y); }

    uint8_t* GetRow(int row);
    const uint8_t* GetRow(int row) const;
    uint8_t* PixelAddress(int x, int y);
    const uint8_t* PixelAddress(int x, int y) const;
    uint32_t GetPixel(int x, int y) const;
    uint32_t GetPixelARGB(int x, int y) const;

    Palette& GetPalette() { return m_palette; }
    const Palette& GetPalette() const { return m_palette; }
    void SetPalette(const Palette& palette) { m_palette = palette; }
    bool HasPalette() const { return m_palette.Count() != 0; }

    void SetColorKey(uint32_t key) { m_colorKey = key; }
    uint32_t GetColorKey() const { return m_colorKey; }
    void SetKeyFlag(uint8_t flag) { m_keyFlag = flag; }
    uint8_t GetKeyFlag() const { return m_keyFlag; }
    void SetOwnsData(bool owns) { m_ownsBuffer = owns; }

protected:
    void FreeBuffer();
    void CopyFrom(const ImageData& other);

    uint8_t* m_buffer = nullptr;
    Point m_size;
    int m_pitch = 0;
    int m_lineBytes = 0;
    uint32_t m_colorKey = 0;
    uint32_t m_format = FormatNone;
    Palette m_palette{0};
    bool m_ownsBuffer = false;
    uint8_t m_keyFlag = 0;
};
}
