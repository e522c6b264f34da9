/*
 * Checks how Image::PutImage and Image::GetImage reach a page that needs locking: a DirectX page
 * is locked around each access unless its owner already holds the lock, pixels go at the pitch the
 * lock hands back, nothing is locked when nothing shows, and a failed lock draws nothing.
 * CountingPage swaps the back-buffer lock for memory of its own and counts calls; the fixture
 * skips when DirectDraw is reported unavailable.
 */
#include "Grafik/DirectXPage.h"
#include "Grafik/Image.h"
#include "PageWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using QZ::Graphic::DirectXPage;
using QZ::Graphic::GFXPage;

namespace
{
// A DirectDraw page whose back buffer is memory of its own, with a pitch of
// its own while locked; it counts the locks and unlocks.
class CountingPage : public DirectXPage
{
public:
    CountingPage(uint32_t width, uint32_t height)
    {
        Init(nullptr, width, height, 32);
        SetPixelFlags(NeedsLock);
        memory.assign(size_t(LockedPitch(width)) * height, 0);
    }

    // Twelve spare bytes a row make the locked pitch differ from four bytes a pixel, so a write at
    // any other pitch lands where At does not look.
    static uint32_t LockedPitch(uint32_t width) { return width * 4 + 12; }
    uint32_t At(int x, int y) const
    {
        uint32_t value;
        std::memcpy(&value, memory.data() + size_t(y) * LockedPitch(GetWidth()) + size_t(x) * 4, 4);
        return value;
    }

    int locks = 0;
    int unlocks = 0;
    bool failLock = false;
    std::vector<uint8_t> memory;

private:
    // Counts every attempt and hands out the memory even when it then reports failure.
    bool LockBackBuffer(uint8_t*& pixels, uint32_t& pitch) override
    {
        ++locks;
        pixels = memory.data();
        pitch = LockedPitch(GetWidth());
        return !failLock;
    }
    void UnlockBackBuffer() override { ++unlocks; }
};

// Pixel (x, y) holds 0x10000 * y + x + 1, so (3, 2) is 0x20004 and no two pixels match.
Image Numbered(uint16_t width, uint16_t height)
{
    Image image(width, height, 32, 0, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.PutPixel(x, y, 0x10000 * y + x + 1);
    return image;
}

class ImageDrawAccessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!DirectDrawAvailable())
            GTEST_SKIP() << "no DirectDraw here";
    }
};
}

TEST_F(ImageDrawAccessTest, DrawingLocksAnUnlockedPageOnceAndUnlocksIt)
{
    CountingPage page(16, 8);
    Image image = Numbered(4, 3);
    EXPECT_TRUE(image.PutImage(&page, 5, 2, 0, nullptr));
    EXPECT_EQ(page.locks, 1);
    EXPECT_EQ(page.unlocks, 1);
    EXPECT_FALSE(page.IsLocked());
    // Drawn at the locked pitch.
    EXPECT_EQ(page.At(5, 2), 1u);
    // Image pixel (3, 2) lands at page (5 + 3, 2 + 2).
    EXPECT_EQ(page.At(8, 4), 0x20004u);

    Image grabbed(4, 3, 32, 0, 0);
    EXPECT_TRUE(grabbed.GetImage(&page, 5, 2));
    EXPECT_EQ(page.locks, 2);
    EXPECT_EQ(page.unlocks, 2);
    EXPECT_EQ(grabbed.GetPixel(3, 2), 0x20004u);

    // Nothing visible: no lock.
    EXPECT_TRUE(image.PutImage(&page, 40, 2, 0, nullptr));
    EXPECT_FALSE(grabbed.GetImage(&page, -10, 2));
    // Neither call locked: x 40 lies wholly right of the 16-wide page, and GetImage at -10 fails
    // where PutImage succeeded.
    EXPECT_EQ(page.locks, 2);
}

TEST_F(ImageDrawAccessTest, AnOwnersLockStaysAndAFailedLockDrawsNothing)
{
    CountingPage page(16, 8);
    Image image = Numbered(4, 3);
    // Between GFXBegin and GFXEnd both calls reuse the owner's lock: one lock, and no unlock until
    // GFXEnd.
    ASSERT_TRUE(page.GFXBegin());
    EXPECT_TRUE(image.PutImage(&page, 0, 0, 0, nullptr));
    Image grabbed(4, 3, 32, 0, 0);
    EXPECT_TRUE(grabbed.GetImage(&page, 0, 0));
    EXPECT_EQ(page.locks, 1);
    EXPECT_EQ(page.unlocks, 0);
    EXPECT_TRUE(page.IsLocked());
    page.GFXEnd();
    EXPECT_EQ(page.unlocks, 1);

    CountingPage failing(16, 8);
    failing.failLock = true;
    // With the lock failing, both calls fail, never unlock and leave the memory at zero.
    EXPECT_FALSE(image.PutImage(&failing, 0, 0, 0, nullptr));
    EXPECT_FALSE(grabbed.GetImage(&failing, 0, 0));
    EXPECT_EQ(failing.unlocks, 0);
    EXPECT_FALSE(failing.IsLocked());
    EXPECT_EQ(failing.At(0, 0), 0u);
}

// Only DirectDraw pages are locked: another page with the flag draws as is.
TEST(ImageDrawAccess, OtherPagesWithTheLockFlagDrawDirectly)
{
    GFXPage page;
    page.Init(nullptr, 8, 4, 32);
    std::vector<uint8_t> pixels(size_t(page.GetPitch()) * 4, 0);
    page.SetData(pixels.data());
    page.SetPixelFlags(GFXPage::NeedsLock);
    Image image = Numbered(2, 2);
    // Image pixel (1, 1), 0x10002, lands at page (2, 2) in the page's own data.
    EXPECT_TRUE(image.PutImage(&page, 1, 1, 0, nullptr));
    EXPECT_EQ(page.GetPixel(2, 2), 0x10002u);
}
