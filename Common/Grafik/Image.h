#pragma once
#include <windows.h>

#include <cstdint>

class IIOStream;
class ImageByteSource;
class Palette;
namespace QZ::Graphic
{
class ImageData;
class GFXPage;
}

// The older image class: one pixel buffer of a bit depth (1, 2, 4, 8, 15, 16,
// 24 or 32), rows top row first without padding, a transparent colour in the
// image's own pixel layout and an optional CompressList.
//
// CompressList: for each row a u16 count n, then n run bytes; bit 7 marks a
// transparent run, bits 0-6 hold its length (0: the whole row). The runs of
// a row add up to the width.
class Image
{
public:
    Image();
    // Not null; empty when the file does not load.
    explicit Image(const char* path);
    explicit Image(IIOStream& stream);
    Image(uint16_t width, uint16_t height, uint8_t depth, uint32_t tag, uint32_t transparentColor);
    // An image of the format's depth holding the bits as they stand; empty
    // for formats without an image depth.
    explicit Image(const QZ::Graphic::ImageData& data);
    Image(const Image& image);
    Image& operator=(const Image& image);
    ~Image();

    // Zero-filled pixels of the size and depth; false when they cannot be
    // allocated (the image is then empty).
    bool Create(uint16_t width, uint16_t height, uint8_t depth, uint32_t tag, uint32_t transparentColor);
    // Frees pixels and list; keeps the transparent colour.
    void Reset();

    uint8_t* GetData() { return m_pixels; }
    const uint8_t* GetData() const { return m_pixels; }
    uint8_t GetDepth() const { return m_depth; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint32_t GetTransparentColor() const { return m_transparentColor; }
    uint32_t GetTag() const { return m_tag; }
    const uint8_t* GetCompressList() const { return m_compressList; }
    uint32_t GetCompressListSize() const { return m_compressListSize; }
    uint32_t GetLineBytes() const;
    // Row bytes of an image of the depth and width (rows start on a byte).
    static uint64_t LineBytesOf(uint8_t depth, uint32_t width);
    // Bytes per pixel of depths 8, 15, 16, 24 and 32; 0 for others.
    static uint32_t BytesOfDepth(int depth);
    uint32_t GetDataSize() const;
    // Bytes per pixel of depths 8 and above; 0 (logged) for others.
    uint32_t GetFaktor() const;

    // Image file: kind, depth, count, the image record, then a CompressList
    // (kinds 5 and 7) and a palette (kinds 6 and 7).
    bool Load(const char* path);
    // A handle the caller opened and keeps open.
    bool Load(HANDLE file);
    // Closes the stream after reading.
    bool Load(IIOStream& stream);
    // One image record (width, height, transparent colour, rows) at the depth.
    bool LoadAt(HANDLE file, uint8_t depth);
    bool Save(const char* path, bool withCompressList, const Palette* palette) const;
    bool SaveAt(HANDLE file) const;
    // Raw image: u16 width, u16 height, rows; depth 16 is read as 15.
    bool LoadBTN(const char* path, uint8_t depth);
    bool LoadBTNAt(HANDLE file, uint8_t depth);
    // Uncompressed TGA, bottom row first in the file.
    bool LoadTGA(const char* path);

    // 0 outside the image; depths 8 to 32 only.
    uint32_t GetPixel(uint32_t x, uint32_t y) const;
    void PutPixel(uint32_t x, uint32_t y, uint32_t value);
    // Takes 0xRRGGBB and stores it in the image's layout.
    void SetTransparentColor(uint32_t rgb);
    // 0xRRGGBB of the transparent colour; indexed depths need the palette.
    uint32_t GetTransparentColorRGB(const Palette* palette) const;

    // Size of the CompressList of the current pixels; with write the list is
    // also built and kept. 0 on failure.
    uint32_t Compress(bool write);
    // True when the list holds exactly one row of runs adding up to width for
    // each of height rows.
    static bool IsValidCompressList(const uint8_t* list, uint32_t size, uint32_t width, uint32_t height);

    // Converts the pixels in place; the CompressList is kept as it is.
    bool Convert(uint8_t depth, const Palette* palette);
    // The caller owns the result; null outside the image.
    Image* GetSubImage(uint32_t x, uint32_t y, uint16_t width, uint16_t height) const;
    // The caller owns the result; null for depths without a format.
    QZ::Graphic::ImageData* CreateImageData() const;

    // Flags of PutImage.
    enum DrawFlags : uint32_t
    {
        DrawTransparent = 0x0001, // needed by the mirror, shadow and blend flags
        DrawMirrorX = 0x0002,
        DrawMirrorY = 0x0004,
        DrawShadowMask = 0x0040,  // half brightness where the mask is not transparent
        DrawAlphaMask = 0x0100,   // blended by the mask's 8-bit alpha through its list
        DrawBlend50 = 0x0200,
        DrawCompressed = 0x0400,  // through the CompressList
        DrawAlphaMap = 0x0800,    // this 8-bit alpha map in the mask's transparent colour
        DrawAutomatic = 0x1000    // alone: DrawCompressed when there is a list
    };

    // Draws at (x, y) relative to the page's origin, clipped to its clip
    // rectangle. An image of another depth converts itself to the page's.
    bool PutImage(QZ::Graphic::GFXPage* page, int x, int y, uint32_t flags, Image* mask);
    // The run-length drawers: visible width x height pixels from source (the
    // first visible pixel) to destination, skipping the list's first skipY
    // rows and each row's first skipX pixels.
    void PutCompressed(QZ::Graphic::GFXPage* page, uint8_t* destination, const uint8_t* source, int width,
                       int height, int skipX, int skipY, int bytesPerPixel) const;
    void PutCompressedAlpha(QZ::Graphic::GFXPage* page, uint8_t* destination, const uint8_t* alpha, int width,
                            int height, int skipX, int skipY, int bytesPerPixel, const Image* mask) const;
    void PutCompressedAlphaMask(QZ::Graphic::GFXPage* page, uint8_t* destination, const uint8_t* source,
                                int width, int height, int skipX, int skipY, int bytesPerPixel,
                                const Image* mask) const;
    // Blends colour onto count pixels of a page of the depth by alpha / 8 of 32.
    static void PutAlphaSector(uint8_t* destination, const uint8_t* alpha, uint32_t count, uint32_t color,
                               int pageDepth);
    // Blends count pixels of this image's depth onto the page by alpha.
    void PutAlphaMaskSector(uint8_t* destination, const uint8_t* source, const uint8_t* alpha,
                            uint32_t count) const;
    void PutSector(QZ::Graphic::GFXPage* page, uint8_t* destination, const uint8_t* source, int width, int height,
                   int bytesPerPixel) const;
    // 8-bit images in page coordinates: fromIndex is drawn as toIndex.
    bool PutImageReplaceColor(QZ::Graphic::GFXPage* page, int x, int y, uint8_t fromIndex, uint8_t toIndex);
    // Each row stretched about its centre by the table's factor (count + 1
    // entries) at its phase; 15 and 16 bits, page coordinates.
    bool PutImageScale(QZ::Graphic::GFXPage* page, int x, int y, const float* factors, float phase, int count);
    // Copies the page rectangle at (x, y) of the image's size into the image.
    bool GetImage(QZ::Graphic::GFXPage* page, int x, int y);
    bool GetNewImage(QZ::Graphic::GFXPage* page, int x, int y, uint16_t width, uint16_t height);

private:
    bool ReadFile(ImageByteSource& source);
    bool ReadRecord(ImageByteSource& source, uint8_t depth);
    bool ReadCompressList(ImageByteSource& source);
    void SetCompressList(uint8_t* list, uint32_t size);
    void FreeCompressList();

    uint8_t m_depth = 0;
    uint8_t* m_compressList = nullptr;
    uint8_t* m_pixels = nullptr;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    uint32_t m_compressListSize = 0;
    uint32_t m_tag = 0;
    uint32_t m_transparentColor = 0;
};
