#pragma once
#include "Grafik/ClipRect.h"

#include <windows.h>

#include <cstdint>

class Palette;

namespace QZ::Graphic
{
// A drawing page: pixel memory of one depth (1, 4, 8, 15, 16, 24 or 32) with
// a row pitch, an origin added to every relative coordinate and an inclusive
// clip rectangle. The memory belongs to the page class that sets it.
class GFXPage
{
public:
    enum PixelFlags : uint32_t
    {
        NeedsLock = 0x80000000,
        Layout555 = 0x40000000,
        Layout565 = 0x20000000
    };

    GFXPage();
    GFXPage(const GFXPage&) = delete;
    GFXPage& operator=(const GFXPage&) = delete;
    virtual ~GFXPage();

    virtual HDC GetDC();
    virtual void Hook();
    virtual HWND GetWindow();
    virtual void SetPalette(const Palette& palette);
    virtual void GetPalette(Palette& palette);

    // Stores the size and depth; the pitch becomes the row length rounded up
    // to 4 bytes and the clip rectangle the whole page.
    bool Init(HWND window, uint32_t width, uint32_t height, uint8_t depth);
    // Gives back the GDI objects and clears every field.
    bool Release();

    void SetData(uint8_t* pixels) { m_pixels = pixels; }
    void SetOrigin(int x, int y);
    // All four -1: the whole page; otherwise ordered and kept on the page.
    void SetClip(int left, int top, int right, int bottom);
    // Exactly Layout555 also makes the depth 15.
    void SetPixelFlags(uint32_t flags);
    void SetPitch(uint32_t pitch) { m_pitch = pitch; }
    void SetDC(HDC dc);
    void SetHPalette(HPALETTE palette);
    void SetHBitmap(HBITMAP bitmap);
    // The bitmap that selecting the page's own one replaced in its device
    // context; selected back by Release.
    void SetPreviousBitmap(HGDIOBJ bitmap) { m_previousBitmap = bitmap; }

    uint8_t* GetData() { return m_pixels; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint8_t GetDepth() const { return m_depth; }
    uint32_t GetPitch() const { return m_pitch; }
    uint32_t GetPixelFlags() const { return m_pixelFlags; }
    int GetClipLeft() const { return m_clipLeft; }
    int GetClipTop() const { return m_clipTop; }
    int GetClipRight() const { return m_clipRight; }
    int GetClipBottom() const { return m_clipBottom; }
    int GetOffsetX() const { return m_originX; }
    int GetOffsetY() const { return m_originY; }
    HPALETTE GetHPalette() const { return m_palette; }
    HBITMAP GetHBitmap() const { return m_bitmap; }

    // Coordinates are relative (the origin is added once) unless absolute.
    void PutPixel(int x, int y, uint32_t color, bool absolute = false);
    // Always relative; 0 outside the page.
    uint32_t GetPixel(int x, int y);
    // Depths 15 and 16 only; steps are capped at 64.
    void DarkenPixel(int x, int y, int steps);
    void BrightenPixel(int x, int y, int steps);
    void HalvePixel(int x, int y);

    void HLine(int x1, int x2, int y, uint32_t color, bool absolute = false);
    // Bresenham, clipped pixel by pixel; the walk starts at the clip edge.
    void Line(int x1, int y1, int x2, int y2, uint32_t color, bool absolute = false);
    // Clipped to the clip rectangle first, then drawn as Line.
    void ClippedLine(int x1, int y1, int x2, int y2, uint32_t color, bool absolute = false);
    void Box(int x1, int y1, int x2, int y2, uint32_t color);
    void FilledBox(int x1, int y1, int x2, int y2, uint32_t color, bool absolute = false);
    // Every int argument is drawn: places, origin and radii are added in 64
    // bits and cut to the clip rectangle before any loop, so the work is
    // bounded by the visible pixels.
    void Ellipse(int cx, int cy, int rx, int ry, uint32_t color);
    void EllipseLarge(int cx, int cy, int rx, int ry, uint32_t color);
    void FilledEllipse(int cx, int cy, int rx, int ry, uint32_t color);

    // The page's pixel value of channels at the page's precision (5-5-5,
    // 5-6-5 or 8 bits).
    uint32_t PackColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const;
    uint32_t PackColor8(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const;
    uint32_t ColorFromCOLORREF(uint32_t value) const;
    uint32_t ColorFromRGB(uint32_t value) const;

private:
    uint8_t* Row(int y) { return m_pixels + size_t(y) * m_pitch; }
    long long PlaceX(int x, bool absolute) const;
    long long PlaceY(int y, bool absolute) const;
    ClipRect Clip() const;
    // The primitives in absolute 64-bit coordinates, cut to the clip rectangle.
    void PlotAbsolute(long long x, long long y, uint32_t color);
    void SpanAbsolute(long long x1, long long x2, long long y, uint32_t color);
    void LineAbsolute(long long x1, long long y1, long long x2, long long y2, uint32_t color);
    int OutCode(long long x, long long y) const;

    uint8_t* m_pixels = nullptr;
    int m_originX = 0;
    int m_originY = 0;
    uint8_t m_depth = 0;
    uint32_t m_pixelFlags = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_pitch = 0;
    int m_clipLeft = 0;
    int m_clipTop = 0;
    int m_clipRight = 0;
    int m_clipBottom = 0;
    HDC m_dc = nullptr;
    HWND m_window = nullptr;
    HPALETTE m_palette = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previousBitmap = nullptr;
};
}
