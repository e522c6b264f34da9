/*
 * Copies a top-down 32-bit pixel buffer into a window's client area through GDI. PresentPixels
 * blits 1:1 when the client size matches the buffer. Otherwise it paints the surrounding bars
 * black and stretches the buffer into the rectangle FitRect returns. A device context is taken and
 * released within each call, so no GDI state is kept between frames.
 */
#include "Core/Presenter.h"

#include <algorithm>

namespace Quarvid
{
// Scales by the smaller axis ratio so the whole image fits, then centres it. Example: client
// 800x500 and image 400x300 give ratios 2 and 1.667, so the fit is 666x500 at x = (800-666)/2 =
// 67, y = 0.
RECT FitRect(const RECT& client, int width, int height)
{
    int cw = client.right - client.left;
    int ch = client.bottom - client.top;
    double scale = std::min(double(cw) / width, double(ch) / height);
    int w = int(width * scale);
    int h = int(height * scale);
    int x = client.left + (cw - w) / 2;
    int y = client.top + (ch - h) / 2;
    return {x, y, x + w, y + h};
}

bool PresentPixels(HWND window, const uint32_t* pixels, int width, int height)
{
    RECT client;
    if (!GetClientRect(window, &client))
        return false;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height marks the DIB as top-down, so the first row of pixels lands at the top of
    // the window.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bool done;
    if (client.right - client.left == width && client.bottom - client.top == height)
        done = SetDIBitsToDevice(dc, 0, 0, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), pixels, &info,
                                 DIB_RGB_COLORS) != 0;
    else
    {
        RECT fit = FitRect(client, width, height);
        HBRUSH black = HBRUSH(GetStockObject(BLACK_BRUSH));
        // The bars above and below span the full client width, while the side bars span only the
        // fit's height, so no pixel is filled twice.
        RECT bars[4] = {{client.left, client.top, client.right, fit.top},
                        {client.left, fit.bottom, client.right, client.bottom},
                        {client.left, fit.top, fit.left, fit.bottom},
                        {fit.right, fit.top, client.right, fit.bottom}};
        for (const RECT& bar : bars)
            if (bar.right > bar.left && bar.bottom > bar.top)
                FillRect(dc, &bar, black);
        SetStretchBltMode(dc, COLORONCOLOR);
        // A fit with no width or height, such as one from a tiny client area, counts as a failure
        // without calling StretchDIBits.
        done = fit.right > fit.left && fit.bottom > fit.top &&
               StretchDIBits(dc, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top, 0, 0, width, height,
                             pixels, &info, DIB_RGB_COLORS, SRCCOPY) != 0;
    }
    ReleaseDC(window, dc);
    return done;
}
}
