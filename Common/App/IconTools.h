#pragma once
#include <windows.h>

// Icons and window regions made from bitmaps.
namespace Win::Util
{
// A grey copy of the icon (flat: every non-black pixel 0x808080), sized
// from its colour bitmap; null for an icon without one or on failure.
HICON MakeGrayIcon(HICON icon, bool flat);
// The colour and mask bitmaps of an icon made from the bitmap: mask bits are
// set, and colour pixels black, where the bitmap holds the transparent colour.
bool MaskedIconInfo(HDC dc, HBITMAP bitmap, COLORREF transparent, ICONINFO* info);
HICON IconFromBitmap(HDC dc, HBITMAP bitmap, COLORREF transparent);
// The region of every pixel that differs from the key (0x00RRGGBB as the
// pixel is stored: blue in the lowest byte); null on failure.
HRGN RegionFromBitmap(HBITMAP bitmap, DWORD key);
}
