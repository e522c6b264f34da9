/*
 * Checks WinGPage, a page whose pixels live in a Windows DIB section: creation at each supported
 * depth, refusal of bad sizes and depths, palette transfer to and from the section's colour table,
 * and painting into a window. Each test builds pages directly and compares what the page reports
 * with what GDI reports about the same bitmap, through GetObjectA, GetDIBColorTable or the pixels
 * a PageWindow reads back. Create has to succeed before the page is used, and the tests expect a
 * failed Create to leave no data and no bitmap.
 */
#include "Grafik/Palette.h"
#include "Grafik/WinGPage.h"
#include "PageWindow.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cstring>

using QZ::Graphic::GFXPage;
using QZ::Graphic::WinGPage;

namespace
{
// Reads the DIB section behind the page's bitmap handle, so the tests can compare its bits
// pointer, row width and bit count with the page's own view.
DIBSECTION SectionOf(const WinGPage& page)
{
    DIBSECTION section{};
    GetObjectA(page.GetHBitmap(), sizeof(section), &section);
    return section;
}
}

TEST(WinGPageTest, DepthsGiveTheirPageOverADIBSectionOfTheSameRows)
{
    struct Case
    {
        uint8_t depth;
        uint8_t pageDepth;
        uint32_t flags;
        bool palette;
    };
    // Depth 16 is created as a 15-bit 555 page, and depth 15 is backed by a 16-bit section, as the
    // bmBitsPixel check shows; only depths 1, 4 and 8 get a palette handle.
    for (const Case& c : {Case{1, 1, 0, true}, Case{4, 4, 0, true}, Case{8, 8, 0, true},
                          Case{15, 15, GFXPage::Layout555, false}, Case{16, 15, GFXPage::Layout555, false},
                          Case{24, 24, 0, false}, Case{32, 32, 0, false}})
        for (uint32_t width = 1; width <= 5; ++width)
        {
            SCOPED_TRACE(testing::Message() << "depth " << int(c.depth) << " width " << width);
            // Widths 1 to 5 with three rows give several row byte lengths per depth, so the page
            // pitch is checked against the section's bmWidthBytes each time rather than against
            // width times bytes per pixel.
            WinGPage page;
            ASSERT_TRUE(page.Create(nullptr, width, 3, c.depth));
            EXPECT_EQ(page.GetDepth(), c.pageDepth);
            EXPECT_EQ(page.GetPixelFlags(), c.flags);
            EXPECT_EQ(page.GetHPalette() != nullptr, c.palette);
            DIBSECTION section = SectionOf(page);
            // The page's data pointer must be the section's own bits, so drawing into the page
            // changes the bitmap GDI sees.
            EXPECT_EQ(section.dsBm.bmBits, page.GetData());
            EXPECT_EQ(uint32_t(section.dsBm.bmWidthBytes), page.GetPitch());
            EXPECT_EQ(section.dsBm.bmBitsPixel, c.depth == 15 ? 16 : c.depth);
            // A new page starts all zero across pitch times height bytes, padding included.
            for (uint32_t i = 0; i < page.GetPitch() * 3; ++i)
                ASSERT_EQ(page.GetData()[i], 0) << i;
            // The last pixel of the last row is inside the section.
            page.PutPixel(int(width) - 1, 2, 1);
            // 1 is a valid pixel value at every depth in the table, even 1-bit, so it reads back
            // unchanged.
            EXPECT_EQ(page.GetPixel(int(width) - 1, 2), 1u);
        }
}

TEST(WinGPageTest, EmptySizesAndBadDepths)
{
    WinGPage page;
    // A zero size is not refused: Create makes a 1 by 1 page instead.
    ASSERT_TRUE(page.Create(nullptr, 0, 0, 32));
    EXPECT_EQ(page.GetWidth(), 1u);
    EXPECT_EQ(page.GetHeight(), 1u);

    ViewerRecorder viewer;
    // Depths 0, 2, 12 and 33 lie outside the supported set; each failure leaves the page without
    // data and sends the quoted message, which the viewer recorder catches.
    for (uint8_t depth : {0, 2, 12, 33})
    {
        WinGPage bad;
        EXPECT_FALSE(bad.Create(nullptr, 4, 4, depth));
        EXPECT_EQ(bad.GetData(), nullptr);
        EXPECT_TRUE(viewer.ReceivedContaining("WinGPage::Create Unsupported Bit Depth " + std::to_string(depth) + "."));
    }
    WinGPage huge;
    // 0x7FFFFFFF pixels at four bytes each need about 8 GiB for a single row, so Create must fail
    // without leaving a bitmap behind.
    EXPECT_FALSE(huge.Create(nullptr, 0x7FFFFFFF, 0x7FFFFFFF, 32));
    EXPECT_EQ(huge.GetData(), nullptr);
    EXPECT_EQ(huge.GetHBitmap(), nullptr);
}

TEST(WinGPageTest, PaletteGoesIntoTheColourTableAndBack)
{
    WinGPage page;
    ASSERT_TRUE(page.Create(nullptr, 4, 4, 8));
    Palette palette(256);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetColor(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 3));
    HPALETTE before = page.GetHPalette();
    page.SetPalette(palette);
    EXPECT_NE(page.GetHPalette(), before);
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(before), 0u) << "the replaced palette is deleted";
    RGBQUAD table[256];
    // GetDIBColorTable reads the table of the DIB selected into the page's device context, so this
    // checks what GDI paints with, not only the page's own copy.
    ASSERT_EQ(GetDIBColorTable(page.GetDC(), 0, 256, table), 256u);
    for (uint32_t i = 0; i < 256; ++i)
    {
        EXPECT_EQ(table[i].rgbRed, palette.Red(i));
        EXPECT_EQ(table[i].rgbGreen, palette.Green(i));
        EXPECT_EQ(table[i].rgbBlue, palette.Blue(i));
    }
    Palette back(256);
    page.GetPalette(back);
    EXPECT_TRUE(back == palette);

    // A 1-bit page takes two entries; a high-colour page none.
    WinGPage twoColour;
    // On a 1-bit page only entries 0 and 1 are kept: entry 1 of the source is red 1, green 254,
    // and entry 2 stays at the 0 the fresh palette holds.
    ASSERT_TRUE(twoColour.Create(nullptr, 4, 4, 1));
    twoColour.SetPalette(palette);
    Palette two(256);
    twoColour.GetPalette(two);
    EXPECT_EQ(two.Red(1), 1);
    EXPECT_EQ(two.Green(1), 254);
    EXPECT_EQ(two.Red(2), 0);
    WinGPage high;
    // A 32-bit page has no colour table, so GetPalette leaves the target as it was: entry 5 reads
    // 0 where the source held 5.
    ASSERT_TRUE(high.Create(nullptr, 4, 4, 32));
    high.SetPalette(palette);
    Palette none(256);
    high.GetPalette(none);
    EXPECT_EQ(none.Red(5), 0);
}

TEST(WinGPageTest, PaintShowsThePageInTheWindow)
{
    PageWindow window(48, 32);
    // Packs x*5 into the red byte, y*7 into green and x+y into blue as 0x00RRGGBB; for x 3, y 2
    // this is 0x0F0E05. In the compared range, x below 48 and y below 32, every channel stays
    // under 256 (47*5 = 235, 31*7 = 217), so none spills into the next.
    auto pattern = [](int x, int y) { return uint32_t(x * 5) << 16 | uint32_t(y * 7) << 8 | uint32_t(x + y); };

    // 1:1 into a client smaller than the page: its top-left part.
    WinGPage big;
    ASSERT_TRUE(big.Create(window.Handle(), 64, 40, 32));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            big.PutPixel(x, y, pattern(x, y));
    // The page is 64 by 40 but the client is 48 by 32, so only the top-left 48 by 32 pixels are
    // compared.
    EXPECT_TRUE(big.Paint(false, true, window.Handle(), nullptr, false));
    std::vector<uint32_t> shown = window.ReadClient();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(shown[size_t(y * 48 + x)], pattern(x, y)) << x << ", " << y;

    // Stretched by two, through the device context the caller has.
    WinGPage small;
    ASSERT_TRUE(small.Create(window.Handle(), 24, 16, 32));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            small.PutPixel(x, y, pattern(x, y));
    HDC dc = GetDC(window.Handle());
    // This call passes no window but the caller's device context; the 24 by 16 page fills the 48
    // by 32 client, so client pixel (5, 7) must show page pixel (2, 3).
    EXPECT_TRUE(small.Paint(true, false, nullptr, dc, true));
    ReleaseDC(window.Handle(), dc);
    shown = window.ReadClient();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            ASSERT_EQ(shown[size_t(y * 48 + x)], pattern(x / 2, y / 2)) << x << ", " << y;

    // An 8-bit page shows its palette's colours.
    WinGPage indexed;
    ASSERT_TRUE(indexed.Create(window.Handle(), 48, 32, 8));
    Palette palette(256);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetColor(i, uint8_t(i), uint8_t(i ^ 0x55), uint8_t(255 - i));
    indexed.SetPalette(palette);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
            indexed.PutPixel(x, y, uint32_t(x * 5 + y) & 0xFF);
    EXPECT_TRUE(indexed.Paint(false, true, window.Handle(), nullptr, false));
    shown = window.ReadClient();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x)
        {
            uint32_t i = uint32_t(x * 5 + y) & 0xFF;
            ASSERT_EQ(shown[size_t(y * 48 + x)], uint32_t(palette.Red(i)) << 16 | uint32_t(palette.Green(i)) << 8 |
                                                     palette.Blue(i))
                << x << ", " << y;
        }
}
