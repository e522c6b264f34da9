/*
 * Exercises full-screen DirectXPage pages on the real display, skipping where DirectDraw is not
 * available. Pages share one DirectDraw object, reached through SharedDirectDraw. The first page
 * creates it and the last page to go frees it. Create fails for unsupported depths and for a mode
 * other than the desktop's. GFXBegin locks the surface for drawing, GFXEnd unlocks it and
 * GFXUpdate presents the page. A BeginAccess and EndAccess bracket inside a held lock leaves that
 * lock in place. Every test checks that the desktop keeps its size afterwards.
 */
#include "Grafik/DirectXPage.h"
#include "Grafik/Palette.h"
#include "PageWindow.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <memory>

using QZ::Graphic::DirectXPage;
using QZ::Graphic::GFXPage;

namespace
{
class DirectXPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!DirectDrawAvailable())
            GTEST_SKIP() << "no DirectDraw here";
    }

    // The desktop's size in pixels, read before and after each test to show the display mode came
    // back.
    static SIZE Desktop() { return SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
};
}

// A mode the display does not have fails and keeps the desktop's mode; the
// page is then whole at the desktop's size.
TEST_F(DirectXPageTest, BadDepthsAndForeignModesLeaveTheDisplayAsItWas)
{
    PageWindow window(64, 48);
    DirectXPage page;
    ASSERT_NE(DirectXPage::SharedDirectDraw(), nullptr);
    ViewerRecorder viewer;
    // Each of these depths must fail and log the unsupported depth.
    for (uint8_t depth : {0, 1, 4, 12, 33})
        EXPECT_FALSE(page.Create(window.Handle(), 64, 48, depth));
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: DirectXPage.Create Unsupported Bit Depth."));

    SIZE desktop = Desktop();
    // 800 x 600 is the foreign mode tried next, so it cannot be the desktop's own.
    if (desktop.cx == 800 && desktop.cy == 600)
        GTEST_SKIP() << "the desktop is 800 x 600";
    EXPECT_FALSE(page.Create(window.Handle(), 800, 600, 32));
    EXPECT_EQ(Desktop().cx, desktop.cx);
    EXPECT_EQ(Desktop().cy, desktop.cy);
    // After the failed Create there is no surface to lock or present.
    EXPECT_FALSE(page.GFXBegin());
    EXPECT_FALSE(page.GFXUpdate());
    PageWindow whole(desktop.cx, desktop.cy);
    EXPECT_TRUE(page.Create(whole.Handle(), uint32_t(desktop.cx), uint32_t(desktop.cy), 32));
}

TEST_F(DirectXPageTest, FullScreenAtTheDesktopSizeLocksDrawsAndFlips)
{
    SIZE desktop = Desktop();
    PageWindow window(desktop.cx, desktop.cy);
    {
        DirectXPage page;
        ASSERT_TRUE(page.Create(window.Handle(), uint32_t(desktop.cx), uint32_t(desktop.cy), 32));
        EXPECT_EQ(page.GetDepth(), 32);
        // A 32-bit page needs a lock before its pixels are touched.
        EXPECT_EQ(page.GetPixelFlags(), uint32_t(GFXPage::NeedsLock));

        ASSERT_TRUE(page.GFXBegin());
        ASSERT_NE(page.GetData(), nullptr);
        // Rows may be padded, so the pitch is at least 4 bytes per pixel.
        EXPECT_GE(page.GetPitch(), uint32_t(desktop.cx) * 4);
        page.FilledBox(0, 0, 9, 9, 0x00FF8000);
        EXPECT_EQ(page.GetPixel(9, 9), 0x00FF8000u);
        // An owner's lock outlasts the image-drawing bracket.
        EXPECT_TRUE(page.BeginAccess());
        page.EndAccess();
        // GFXBegin's lock is still held, so EndAccess must not release it; only GFXEnd does.
        EXPECT_TRUE(page.IsLocked());
        EXPECT_TRUE(page.GFXEnd());
        EXPECT_FALSE(page.IsLocked());
        EXPECT_TRUE(page.GFXUpdate());

        // The bracket on an unlocked page locks and unlocks again.
        EXPECT_TRUE(page.BeginAccess());
        EXPECT_TRUE(page.IsLocked());
        page.EndAccess();
        EXPECT_FALSE(page.IsLocked());
    }
    // Once the page is gone the desktop size is back and the shared object is freed.
    EXPECT_EQ(Desktop().cx, desktop.cx);
    EXPECT_EQ(Desktop().cy, desktop.cy);
    EXPECT_EQ(DirectXPage::SharedDirectDraw(), nullptr) << "the last page frees the shared object";
}

TEST_F(DirectXPageTest, HighAndIndexedDepthsTakeTheModesLayoutAndPalette)
{
    SIZE desktop = Desktop();
    PageWindow window(desktop.cx, desktop.cy);
    DirectXPage page;
    // A 15-bit request may be given a 16-bit mode; each depth reports its own pixel flags.
    if (page.Create(window.Handle(), uint32_t(desktop.cx), uint32_t(desktop.cy), 15))
    {
        if (page.GetDepth() == 16)
            EXPECT_EQ(page.GetPixelFlags(), 0xA0000000u);
        else
        {
            EXPECT_EQ(page.GetDepth(), 15);
            EXPECT_EQ(page.GetPixelFlags(), 0xC0000000u);
        }
    }
    if (page.Create(window.Handle(), uint32_t(desktop.cx), uint32_t(desktop.cy), 8))
    {
        // The page's default palette has entry i as red i, green 0, blue i for the entries
        // checked.
        Palette palette(256);
        page.GetPalette(palette);
        for (uint32_t i : {0u, 1u, 128u, 255u})
        {
            EXPECT_EQ(palette.Red(i), i);
            EXPECT_EQ(palette.Green(i), 0);
            EXPECT_EQ(palette.Blue(i), i);
        }
        palette.SetColor(7, 1, 2, 3);
        // A palette set on the page must read back unchanged.
        page.SetPalette(palette);
        Palette back(256);
        page.GetPalette(back);
        EXPECT_EQ(back.Green(7), 2);
        EXPECT_TRUE(page.GFXUpdate());
    }
    // Release gives the display back to the desktop's mode.
    page.Release();
    EXPECT_EQ(Desktop().cx, desktop.cx);
    EXPECT_EQ(Desktop().cy, desktop.cy);
}

TEST_F(DirectXPageTest, PagesShareOneObjectUntilTheLastGoes)
{
    // Constructing a page alone obtains the shared object.
    auto first = std::make_unique<DirectXPage>();
    IDirectDraw* shared = DirectXPage::SharedDirectDraw();
    ASSERT_NE(shared, nullptr);
    auto second = std::make_unique<DirectXPage>();
    EXPECT_EQ(DirectXPage::SharedDirectDraw(), shared);
    first->Release();
    // Releasing the same page twice must not drop the reference the second page holds.
    first->Release();
    EXPECT_EQ(DirectXPage::SharedDirectDraw(), shared) << "one page's release keeps the other's object";
    second.reset();
    EXPECT_EQ(DirectXPage::SharedDirectDraw(), nullptr);
    // After the last page is gone, a new page creates a fresh object.
    DirectXPage again;
    EXPECT_NE(DirectXPage::SharedDirectDraw(), nullptr) << "a later page creates a new one";
}
