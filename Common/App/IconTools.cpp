/*
 * Makes grey icons, masked icons and window regions from GDI bitmaps. MakeGrayIcon copies an
 * icon's colour bitmap, greys it pixel by pixel and builds a new icon with the original mask.
 * IconFromBitmap gets a colour bitmap and a mask from MaskedIconInfo, where the mask marks a
 * transparent colour. RegionFromBitmap copies the bitmap into a 32-bit DIB, scans each row for
 * runs of non-key pixels and feeds them to RegionBuilder, which merges them into one region in
 * batches. The caller owns the returned icon or region.
 */
#include "App/IconTools.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Win::Util
{
HICON MakeGrayIcon(HICON icon, bool flat)
{
    ICONINFO info{};
    // GetIconInfo creates mask and colour bitmaps that the caller must delete; every path past
    // this point deletes them at the end.
    if (!GetIconInfo(icon, &info))
        return nullptr;
    HICON result = nullptr;
    BITMAP colour{};
    HDC screen = GetDC(nullptr);
    HDC source = screen ? CreateCompatibleDC(screen) : nullptr;
    HDC target = screen ? CreateCompatibleDC(screen) : nullptr;
    // An icon without a colour bitmap yields null.
    if (info.hbmColor && source && target && GetObjectA(info.hbmColor, sizeof colour, &colour))
    {
        // The grey bitmap copies the colour bitmap's size, planes and bit depth, so the BitBlt
        // copy keeps its format.
        HBITMAP grey = CreateBitmap(colour.bmWidth, colour.bmHeight, colour.bmPlanes, colour.bmBitsPixel, nullptr);
        if (grey)
        {
            HGDIOBJ oldSource = SelectObject(source, info.hbmColor);
            HGDIOBJ oldTarget = SelectObject(target, grey);
            BitBlt(target, 0, 0, colour.bmWidth, colour.bmHeight, source, 0, 0, SRCCOPY);
            for (int y = 0; y < colour.bmHeight; ++y)
                for (int x = 0; x < colour.bmWidth; ++x)
                {
                    COLORREF pixel = GetPixel(target, x, y);
                    // Black pixels, and pixels GetPixel cannot read, stay as they are.
                    if (pixel == 0 || pixel == CLR_INVALID)
                        continue;
                    // Weighted sum of the channels, truncated: pure red 255 gives 76.2, so 76,
                    // which is written as 0x4C4C4C.
                    auto g = static_cast<DWORD>(GetRValue(pixel) * 0.299 + GetGValue(pixel) * 0.587 +
                                                GetBValue(pixel) * 0.114);
                    SetPixel(target, x, y, flat ? 0x808080 : g * 0x010101);
                }
            // Both bitmaps are deselected so that CreateIconIndirect and DeleteObject work on free
            // bitmaps.
            SelectObject(source, oldSource);
            SelectObject(target, oldTarget);
            // The new icon keeps the original mask, hotspot and icon flag; CreateIconIndirect
            // copies the bitmaps, so grey is deleted right after.
            ICONINFO made = info;
            made.hbmColor = grey;
            result = CreateIconIndirect(&made);
            DeleteObject(grey);
        }
    }
    if (source)
        DeleteDC(source);
    if (target)
        DeleteDC(target);
    if (screen)
        ReleaseDC(nullptr, screen);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    return result;
}

bool MaskedIconInfo(HDC dc, HBITMAP bitmap, COLORREF transparent, ICONINFO* info)
{
    BITMAP description{};
    GetObjectA(bitmap, sizeof description, &description);
    int width = description.bmWidth;
    int height = description.bmHeight;
    HDC source = CreateCompatibleDC(dc);
    HDC colourDc = CreateCompatibleDC(dc);
    HDC maskDc = CreateCompatibleDC(dc);

    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The colour copy goes into a 32-bit bottom-up DIB of the bitmap's size, and the mask into a
    // 1-bit bitmap of the same size.
    HBITMAP colour = CreateDIBSection(dc, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);

    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldColour = SelectObject(colourDc, colour);
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    BitBlt(colourDc, 0, 0, width, height, source, 0, 0, SRCCOPY);
    COLORREF oldBackground = SetBkColor(colourDc, transparent);
    // Blitting colour to monochrome sets a mask bit where the pixel equals the background colour,
    // here the transparent one, and clears it elsewhere.
    BitBlt(maskDc, 0, 0, width, height, colourDc, 0, 0, SRCCOPY);
    COLORREF oldText = SetTextColor(colourDc, RGB(255, 255, 255));
    SetBkColor(colourDc, RGB(0, 0, 0));
    // Turning the mask into colour makes set bits the black background and clear bits the white
    // text colour, so SRCAND blackens exactly the transparent pixels.
    BitBlt(colourDc, 0, 0, width, height, maskDc, 0, 0, SRCAND);
    SetTextColor(colourDc, oldText);
    SetBkColor(colourDc, oldBackground);
    SelectObject(source, oldSource);
    SelectObject(colourDc, oldColour);
    SelectObject(maskDc, oldMask);
    DeleteDC(source);
    DeleteDC(colourDc);
    DeleteDC(maskDc);

    *info = ICONINFO{TRUE, 0, 0, mask, colour};
    return true;
}

HICON IconFromBitmap(HDC dc, HBITMAP bitmap, COLORREF transparent)
{
    ICONINFO info;
    // CreateIconIndirect copies the bitmaps, so both are deleted once the icon exists.
    MaskedIconInfo(dc, bitmap, transparent, &info);
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    return icon;
}

namespace
{
// Rectangles of one region in the making, combined into the result in batches.
class RegionBuilder
{
public:
    void Add(LONG left, LONG top, LONG right, LONG bottom)
    {
        m_rects.push_back(RECT{left, top, right, bottom});
        // Every 2000 rectangles are turned into a region part and merged, so the vector never
        // holds more than that.
        if (m_rects.size() == 2000)
            Flush();
    }

    // The combined region; null when a region could not be made.
    HRGN Finish()
    {
        Flush();
        if (m_failed)
        {
            if (m_result)
                DeleteObject(m_result);
            return nullptr;
        }
        // With no rectangles at all, an empty region is returned, so null means only failure.
        return m_result ? m_result : CreateRectRgn(0, 0, 0, 0);
    }

private:
    void Flush()
    {
        if (m_rects.empty())
            return;
        // RGNDATA is the header followed directly by the rectangles: 3 rectangles need the header
        // size plus 3 * 16 bytes.
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + m_rects.size() * sizeof(RECT));
        auto* region = reinterpret_cast<RGNDATA*>(data.data());
        region->rdh.dwSize = sizeof(RGNDATAHEADER);
        region->rdh.iType = RDH_RECTANGLES;
        region->rdh.nCount = static_cast<DWORD>(m_rects.size());
        region->rdh.nRgnSize = 0;
        region->rdh.rcBound = RECT{0, 0, 0, 0};
        // The bound grows from the empty rectangle to the union of every rectangle in the batch.
        for (const RECT& rect : m_rects)
            UnionRect(&region->rdh.rcBound, &region->rdh.rcBound, &rect);
        memcpy(region->Buffer, m_rects.data(), m_rects.size() * sizeof(RECT));
        m_rects.clear();
        HRGN part = ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), region);
        if (!part)
        {
            // Later batches are still built after a failure, but Finish discards the result.
            m_failed = true;
            return;
        }
        if (!m_result)
            m_result = part;
        else
        {
            CombineRgn(m_result, m_result, part, RGN_OR);
            DeleteObject(part);
        }
    }

    std::vector<RECT> m_rects;
    HRGN m_result = nullptr;
    bool m_failed = false;
};
}

HRGN RegionFromBitmap(HBITMAP bitmap, DWORD key)
{
    BITMAP description{};
    if (!GetObjectA(bitmap, sizeof description, &description))
        return nullptr;
    int width = description.bmWidth;
    int height = description.bmHeight;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = height;
    header.bmiHeader.biPlanes = 1;
    // At 32 bits each pixel reads as one uint32 with blue in the low byte, matching the key's
    // layout.
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    // The screen DC is needed only to create the objects, so it is released at once.
    ReleaseDC(nullptr, screen);
    if (!copy || !source || !target)
    {
        if (copy)
            DeleteObject(copy);
        if (source)
            DeleteDC(source);
        if (target)
            DeleteDC(target);
        return nullptr;
    }
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    HGDIOBJ oldTarget = SelectObject(target, copy);
    BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // GdiFlush makes sure the BitBlt has finished before the DIB bits are read directly.
    GdiFlush();

    RegionBuilder builder;
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stored bottom-up.
        const uint32_t* row = pixels + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width);
        // Each pass skips a run of key pixels, then takes the following run of other pixels as a
        // rectangle one row high: the row key, A, A, key, B gives [1,3) and [4,5).
        for (int x = 0; x < width;)
        {
            // Masking off the top byte leaves only the colour to compare.
            while (x < width && (row[x] & 0xFFFFFF) == key)
                ++x;
            int start = x;
            while (x < width && (row[x] & 0xFFFFFF) != key)
                ++x;
            if (x > start)
                builder.Add(start, y, x, y + 1);
        }
    }
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    DeleteObject(copy);
    return builder.Finish();
}
}
