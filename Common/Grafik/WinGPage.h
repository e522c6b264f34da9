#pragma once
#include "Grafik/GFXPage.h"

namespace QZ::Graphic
{
// A page drawn into a GDI DIB section of its depth and copied into its
// window; depths up to 8 keep a logical palette. A 16-bit section is 5-5-5,
// so depth 16 gives a page of depth 15.
class WinGPage : public GFXPage
{
public:
    WinGPage();

    // Width or height 0 becomes 1. Depths 1, 4, 8, 15, 16, 24 and 32.
    bool Create(HWND window, uint32_t width, uint32_t height, uint8_t depth);
    // Copies the page into the client area of the page's window or, with
    // useGivenWindow, of window: stretched over it, or 1:1 at the scroll
    // position. The device context is the given one, else the window's.
    bool Paint(bool stretch, bool useGivenWindow, HWND window, HDC dc, bool haveDeviceContext);

    // Depths up to 8: 2 to the depth entries.
    void SetPalette(const Palette& palette) override;
    void GetPalette(Palette& palette) override;

private:
    uint32_t PaletteCount() const { return GetDepth() <= 8 ? 1u << GetDepth() : 0u; }
    HPALETTE MakePalette() { return CreatePalette(reinterpret_cast<LOGPALETTE*>(&m_logPalette)); }

    struct
    {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } m_logPalette;
};
}
