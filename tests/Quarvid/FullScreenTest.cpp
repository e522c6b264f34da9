/*
 * Checks the renderer's full-screen toggle on the host window. The flag changes before the window
 * is resized, and the 800 x 600 picture is stretched by a single scale and centred between black
 * bars. Toggling back, or releasing, restores an 800 x 600 client area.
 */
#include "ModuleHost.h"

#include <gtest/gtest.h>

namespace
{
// A window procedure that asks the renderer for its state on WM_SIZE, as the
// program's frame does.
VRenderer* g_asked = nullptr;
bool g_sawFullScreen = false;

// Swapped in as the window's procedure, so g_sawFullScreen holds what IsFullScreen said during the
// last WM_SIZE.
LRESULT CALLBACK AskingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && g_asked)
        g_sawFullScreen = g_asked->IsFullScreen();
    return DefWindowProcA(window, message, wParam, lParam);
}
}

TEST(QuarvidFullScreen, StretchesIntoTheCentredFitAndComesBack)
{
    ModuleHost host;
    ASSERT_TRUE(host.Initialize());
    VRenderer& renderer = *host.renderer;
    SetWindowLongPtrA(host.window.Handle(), GWLP_WNDPROC, LONG_PTR(&AskingProc));
    g_asked = &renderer;

    ASSERT_TRUE(renderer.ToggleFullScreen());
    EXPECT_TRUE(renderer.IsFullScreen());
    EXPECT_TRUE(g_sawFullScreen) << "the flag is set before the window moves";
    host.window.Pump();
    // The render area keeps its 800 width while the window grows.
    EXPECT_EQ(renderer.Width(), 800);
    EXPECT_TRUE(renderer.WindowResized());

    // A checker of 100 x 100 cells: even cells white, odd ones red.
    ASSERT_TRUE(renderer.BeginScene());
    ASSERT_TRUE(renderer.StartRenderPass(1, 1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            renderer.FillBox(x * 100, y * 100, 100, 100, (x + y) % 2 ? 0xFFFF0000 : 0xFFFFFFFF, 0, 0, 0, 0.0f);
    ASSERT_TRUE(renderer.EndScene());
    ASSERT_TRUE(renderer.Present(nullptr, nullptr));
    int width = 0, height = 0;
    std::vector<uint32_t> client = host.window.ReadClient(width, height);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 1024);
    // Scale min(1280 / 800, 1024 / 600) = 1.6: 1280 x 960 from y 32.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Samples each cell's centre: cell (0, 0) has its centre at 50, which maps to 50 * 1.6
            // = 80, and y also adds the 32-pixel top bar, (1024 - 960) / 2.
            int cx = int((x * 100 + 50) * 1.6);
            int cy = 32 + int((y * 100 + 50) * 1.6);
            // The read pixels are compared without the alpha byte.
            EXPECT_EQ(client[size_t(cy) * width + cx], (x + y) % 2 ? 0xFF0000u : 0xFFFFFFu) << x << "," << y;
        }
    for (int x : {0, 640, 1279})
    {
        EXPECT_EQ(client[size_t(5) * width + x], 0u) << "top bar";
        EXPECT_EQ(client[size_t(1020) * width + x], 0u) << "bottom bar";
    }

    ASSERT_TRUE(renderer.ToggleFullScreen());
    EXPECT_FALSE(renderer.IsFullScreen());
    EXPECT_FALSE(g_sawFullScreen);
    host.window.Pump();
    RECT rect;
    GetClientRect(host.window.Handle(), &rect);
    EXPECT_EQ(rect.right, 800);
    EXPECT_EQ(rect.bottom, 600);

    // Release leaves full screen.
    ASSERT_TRUE(renderer.ToggleFullScreen());
    EXPECT_TRUE(renderer.Release());
    GetClientRect(host.window.Handle(), &rect);
    EXPECT_EQ(rect.right, 800);
    // Cleared so that later size messages to the window no longer call into this renderer.
    g_asked = nullptr;
}
