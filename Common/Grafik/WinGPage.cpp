/*
 * Backs a graphics page with a GDI DIB section selected into a memory device context, and copies
 * that section into a window in Paint. The constructor prepares a 256-entry logical palette.
 * Create builds the section for the requested depth, resets the palette entries the depth uses and
 * turns them into an HPALETTE. SetPalette writes the section's colour table and the logical
 * palette together, GetPalette reads the logical palette back, and Paint selects the HPALETTE into
 * the target while copying.
 */
#include "Grafik/WinGPage.h"

#include "Grafik/Palette.h"
#include "Util/DebugLog.h"

#include <algorithm>

namespace QZ::Graphic
{
namespace
{
// Filler for every palette entry the page does not set itself.
constexpr PALETTEENTRY Black{0, 0, 0, PC_NOCOLLAPSE};
}

WinGPage::WinGPage()
{
    // m_logPalette has the layout of a LOGPALETTE, so MakePalette can pass it by a cast.
    m_logPalette.version = 0x300;
    m_logPalette.count = 256;
    std::fill(std::begin(m_logPalette.entries), std::end(m_logPalette.entries), Black);
    // Without a screen DC the palette stays all black.
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return;
    if (HPALETTE palette = MakePalette())
    {
        HPALETTE previous = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        SelectPalette(screen, previous, FALSE);
        DeleteObject(palette);
    }
    // On a palette device the static colours keep their places.
    if (GetDeviceCaps(screen, NUMCOLORS) != -1)
    {
        // Only entries 0-9 and 246-255 come from the system palette, and 10-245 stay black; where
        // NUMCOLORS is -1, all 256 entries stay black.
        GetSystemPaletteEntries(screen, 0, 10, m_logPalette.entries);
        GetSystemPaletteEntries(screen, 246, 10, m_logPalette.entries + 246);
    }
    ReleaseDC(nullptr, screen);
}

bool WinGPage::Create(HWND window, uint32_t width, uint32_t height, uint8_t depth)
{
    // A zero size becomes 1, so neither the DIB nor the FilledBox below is empty.
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    if (depth != 1 && depth != 4 && depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    {
        DebugLog("WinGPage::Create Unsupported Bit Depth %d.", int(depth));
        return false;
    }
    if (width > 0x1FFFFFFFu || height > 0x7FFFFFFFu)
    {
        DebugLog("WinGPage::Create Size %u x %u too large.", width, height);
        return false;
    }
    // Every check above returns before Release, so rejected arguments leave the current page as it
    // was; after this point a failure ends with a released page.
    Release();
    Init(window, width, height, depth);

    // Value-initialised, so every colour table entry starts at zero.
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = LONG(width);
    // A negative height makes the DIB top-down, so row 0 of the data is the top line.
    info.header.biHeight = -LONG(height);
    info.header.biPlanes = 1;
    // A 16-bit BI_RGB section is 5-5-5, so depths 15 and 16 both become 16 here and both get
    // Layout555 below.
    info.header.biBitCount = depth == 15 ? 16 : depth;
    info.header.biCompression = BI_RGB;

    SetDC(CreateCompatibleDC(nullptr));
    void* bits = nullptr;
    HBITMAP bitmap = GetDC() ? CreateDIBSection(GetDC(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                                &bits, nullptr, 0)
                             : nullptr;
    // Both the handle and the pixel pointer are needed; a half-made section is deleted before
    // Release resets the page.
    if (!bitmap || !bits)
    {
        DebugLog("WinGPage::Create No DIB section of %u x %u at %d bits.", width, height, int(depth));
        if (bitmap)
            DeleteObject(bitmap);
        Release();
        return false;
    }
    SetData(static_cast<uint8_t*>(bits));
    SetHBitmap(bitmap);
    SetPreviousBitmap(SelectObject(GetDC(), bitmap));

    if (depth <= 8)
    {
        // At depth 8, entries 0-9 and 246-255 keep their colours but lose their flags, and 10-245
        // become black; depths 1 and 4 get 2 or 16 black entries.
        if (depth == 8)
        {
            for (int i = 0; i < 256; ++i)
                if (i < 10 || i >= 246)
                    m_logPalette.entries[i].peFlags = 0;
                else
                    m_logPalette.entries[i] = Black;
            m_logPalette.count = 256;
        }
        else
        {
            m_logPalette.count = WORD(1u << depth);
            std::fill(m_logPalette.entries, m_logPalette.entries + m_logPalette.count, Black);
        }
        SetHPalette(MakePalette());
    }
    else if (depth == 15 || depth == 16)
        SetPixelFlags(Layout555);
    FilledBox(0, 0, int(width) - 1, int(height) - 1, 0, true);
    return true;
}

void WinGPage::SetPalette(const Palette& palette)
{
    // The count is 0 above depth 8, so truecolour pages ignore palettes; a page without a DC also
    // returns here.
    uint32_t count = PaletteCount();
    if (count == 0 || !GetDC())
        return;
    RGBQUAD colours[256];
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t red = palette.Red(i), green = palette.Green(i), blue = palette.Blue(i);
        // RGBQUAD stores blue first; the same colour goes into the logical palette, so the
        // section, GetPalette and Paint's HPALETTE agree.
        colours[i] = RGBQUAD{blue, green, red, 0};
        m_logPalette.entries[i] = PALETTEENTRY{red, green, blue, PC_NOCOLLAPSE};
    }
    SetDIBColorTable(GetDC(), 0, count, colours);
    SetHPalette(MakePalette());
}

void WinGPage::GetPalette(Palette& palette)
{
    uint32_t count = PaletteCount();
    // Copies as many entries as both sides hold, and nothing for a page above depth 8.
    for (uint32_t i = 0; i < count && i < palette.Count(); ++i)
        palette.SetColor(i, m_logPalette.entries[i].peRed, m_logPalette.entries[i].peGreen,
                         m_logPalette.entries[i].peBlue);
}

bool WinGPage::Paint(bool stretch, bool useGivenWindow, HWND window, HDC dc, bool haveDeviceContext)
{
    // The DC is the caller's when haveDeviceContext is set, else GetDC on target with
    // useGivenWindow, else BeginPaint; each borrowed DC is given back at the end by the matching
    // call.
    HWND target = useGivenWindow ? window : GetWindow();
    PAINTSTRUCT paint{};
    bool painting = false;
    bool borrowed = false;
    if (!haveDeviceContext)
    {
        if (useGivenWindow)
        {
            dc = ::GetDC(target);
            borrowed = dc != nullptr;
        }
        else
        {
            dc = BeginPaint(target, &paint);
            painting = true;
        }
    }
    if (dc && GetDC())
    {
        HPALETTE previous = nullptr;
        if (GetHPalette())
        {
            previous = SelectPalette(dc, GetHPalette(), FALSE);
            RealizePalette(dc);
        }
        RECT client{};
        GetClientRect(target, &client);
        // A 1:1 copy uses the scroll position as both source and destination origin, e.g. scroll
        // 100,0 copies page column 100 to client column 100, sized to the smaller of page and
        // client.
        int scrollX = GetScrollPos(target, SB_HORZ);
        int scrollY = GetScrollPos(target, SB_VERT);
        int width = int(GetWidth());
        int height = int(GetHeight());
        if (stretch)
        {
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, GetDC(),
                       0, 0, width, height, SRCCOPY);
        }
        else
            BitBlt(dc, scrollX, scrollY, std::min(width, int(client.right - client.left)),
                   std::min(height, int(client.bottom - client.top)), GetDC(), scrollX, scrollY, SRCCOPY);
        // The page's palette must not stay selected where it would outlive
        // a later SetPalette.
        if (previous)
            SelectPalette(dc, previous, FALSE);
    }
    if (borrowed)
        ReleaseDC(target, dc);
    if (painting)
        EndPaint(target, &paint);
    // True in every case, even when nothing was drawn.
    return true;
}
}
