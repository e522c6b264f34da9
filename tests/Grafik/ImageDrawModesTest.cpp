/*
 * PutImage and PutImageReplaceColor draw onto pages over vectors, and every page pixel, inside and
 * outside the clip, is compared with the mode's rule. Page fills its memory with a background that
 * varies by position; Keyed and Packed build source images; WrongPixels maps each page pixel back
 * through the mirror flags to an image column and row and calls the test's Rule there. Rules read
 * copies taken before drawing, since drawing can convert a mask. Refused modes are checked for an
 * unchanged page and a message caught by ViewerRecorder.
 */
#include "Grafik/GFXPage.h"
#include "Grafik/Image.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using QZ::Graphic::GFXPage;

// Each drawing mode of Image::PutImage onto small pages: the expected page is
// worked out pixel by pixel from the mode's rule and the image's place.
namespace
{
// Depth 32 and any depth not listed keep all 32 bits.
uint32_t DepthMask(int depth)
{
    switch (depth)
    {
    case 1:
        return 0x1;
    case 4:
        return 0xF;
    case 8:
        return 0xFF;
    case 15:
        return 0x7FFF;
    case 16:
        return 0xFFFF;
    case 24:
        return 0xFFFFFF;
    default:
        return 0xFFFFFFFF;
    }
}

// A different background value at every pixel, as many bits as the depth has.
uint32_t Background(int depth, int x, int y)
{
    // The xor with a copy shifted right by 13 folds high bits of the products into the low bits
    // that the depth mask keeps.
    uint32_t mixed = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    return (mixed ^ mixed >> 13) & DepthMask(depth);
}

// A page over its own memory, clipped to (1, 1)-(width - 2, height - 2)
// unless told otherwise.
struct Page
{
    // Every pixel is filled before SetClip, so the border, which WrongPixels expects to hold the
    // background, is written too.
    Page(uint32_t width, uint32_t height, uint8_t depth)
    {
        page.Init(nullptr, width, height, depth);
        pixels.assign(size_t(page.GetPitch()) * height, 0);
        page.SetData(pixels.data());
        for (int y = 0; y < int(height); ++y)
            for (int x = 0; x < int(width); ++x)
                page.PutPixel(x, y, Background(depth, x, y));
        page.SetClip(1, 1, int(width) - 2, int(height) - 2);
    }

    // Clip edges count as inside.
    bool InClip(int x, int y) const
    {
        return x >= page.GetClipLeft() && x <= page.GetClipRight() && y >= page.GetClipTop() &&
               y <= page.GetClipBottom();
    }
    // The pixel at page position (x, y), whatever the origin.
    uint32_t At(int x, int y) { return page.GetPixel(x - page.GetOffsetX(), y - page.GetOffsetY()); }

    GFXPage page;
    std::vector<uint8_t> pixels;
};

// What an image drawn at page position (x, y) must leave at each pixel: the
// background outside the clip and the image, else expected (image column,
// image row, background) with the image's mirroring by the flags.
using Rule = std::function<uint32_t(uint32_t sx, uint32_t sy, uint32_t background)>;

// Returns an empty string when every page pixel matches, else the first four wrong pixels with
// drawn and expected values and the count of all wrong pixels.
std::string WrongPixels(Page& target, int x, int y, uint16_t width, uint16_t height, uint32_t flags,
                        const Rule& rule)
{
    std::ostringstream wrong;
    int count = 0;
    for (int py = 0; py < int(target.page.GetHeight()); ++py)
        for (int px = 0; px < int(target.page.GetWidth()); ++px)
        {
            // (u, v) is the image pixel under page pixel (px, py) before mirroring.
            int u = px - x;
            int v = py - y;
            uint32_t background = Background(target.page.GetDepth(), px, py);
            uint32_t expected = background;
            if (target.InClip(px, py) && u >= 0 && v >= 0 && u < width && v < height)
            {
                // Mirroring reads from the far edge: in a 5-wide image u 0 reads column 4.
                uint32_t sx = uint32_t(flags & Image::DrawMirrorX ? width - 1 - u : u);
                uint32_t sy = uint32_t(flags & Image::DrawMirrorY ? height - 1 - v : v);
                expected = rule(sx, sy, background);
            }
            uint32_t drawn = target.At(px, py);
            // Every wrong pixel is counted; only the first four are written out.
            if (drawn != expected && count++ < 4)
                wrong << " (" << px << "," << py << ") 0x" << std::hex << drawn << " not 0x" << expected << std::dec;
        }
    if (count)
        wrong << " [" << count << " wrong]";
    return wrong.str();
}

std::string Unchanged(Page& target)
{
    // A 0 x 0 image covers no pixel, so the rule is never called and every pixel must keep its
    // background.
    return WrongPixels(target, 0, 0, 0, 0, 0, nullptr);
}

struct Place
{
    const char* name;
    int x, y;
};

// On a 12 x 9 page clipped to (1, 1)-(10, 7), for a 5 x 4 image.
const Place Places[] = {{"inside", 3, 2},  {"left", -2, 3},   {"right", 8, 1},      {"top", 4, -2},
                        {"bottom", 2, 6},  {"corner", -1, -1}, {"beyond", 20, 2},   {"above", 2, -4}};

// Whether a 5 x 4 image at the place shows on that page.
bool Visible(const Place& place)
{
    // With clip (1, 1)-(10, 7), only "beyond" (x 20) and "above" (rows -4 to -1) show nothing.
    return place.x + 5 > 1 && place.y + 4 > 1 && place.x <= 10 && place.y <= 7;
}

// All four mirror combinations, none included.
const uint32_t Mirrors[] = {0, Image::DrawMirrorX, Image::DrawMirrorY, Image::DrawMirrorX | Image::DrawMirrorY};

// A 5 x 4 image whose pixels are all different except for the key, which
// stands at every fourth pixel.
Image Keyed(uint8_t depth, uint32_t key, uint32_t keyPixel)
{
    // Pixels where (x + 2y) % 4 is 1, such as (1, 0) and (3, 1), take keyPixel; the others are cut
    // to the depth.
    Image image(5, 4, depth, 0, key);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            image.PutPixel(x, y, (x + 2 * y) % 4 == 1 ? keyPixel : (0x3A1 * (x + 1) + 0x1C7 * (y + 1) * 31) & DepthMask(depth));
    return image;
}

uint32_t Half(int depth)
{
    // The mask clears each channel's lowest bit, so a shift right by one halves every channel
    // without a bit crossing into the next.
    return depth == 15 ? 0x7BDE : 0xF7DE;
}
}

TEST(ImageDrawModesTest, KeyedAndMirroredAtEachDepth)
{
    struct Case
    {
        uint8_t depth;
        uint32_t key;       // the image's transparent colour
        uint32_t keyPixel;  // the pixels that count as transparent
        uint32_t nearKey;   // a pixel that must still be drawn
    };
    // Only bits the depth holds count against the key: at 8 bits key 0x1F05 makes 0x05
    // transparent, at 24 bits 0xAB102030 makes 0x102030 transparent, but at 32 bits the top byte
    // counts, so 0x00102030 is drawn.
    const Case cases[] = {
        {8, 0x1F05, 0x05, 0x1F},
        {15, 0x12347C1F, 0x7C1F, 0x7C1E},
        {16, 0x1234F81F, 0xF81F, 0xF81E},
        {24, 0xAB102030, 0x102030, 0x102031},
        {32, 0xAB102030, 0xAB102030, 0x00102030},
    };
    for (const Case& c : cases)
        for (uint32_t mirror : Mirrors)
            for (const Place& place : Places)
            {
                Image image = Keyed(c.depth, c.key, c.keyPixel);
                // (3, 2) is no key place, as (3 + 4) % 4 is 3, so the near-key pixel replaces an
                // ordinary one.
                image.PutPixel(3, 2, c.nearKey);
                Image source(image);
                Page target(12, 9, c.depth);
                uint32_t flags = Image::DrawTransparent | mirror;
                // Drawing returns true even where nothing is visible.
                ASSERT_TRUE(image.PutImage(&target.page, place.x, place.y, flags, nullptr));
                EXPECT_EQ(WrongPixels(target, place.x, place.y, 5, 4, flags,
                                      [&](uint32_t sx, uint32_t sy, uint32_t background) {
                                          uint32_t p = source.GetPixel(sx, sy);
                                          return p == c.keyPixel ? background : p;
                                      }),
                          "")
                    << int(c.depth) << " flags " << flags << " " << place.name;
            }
}

// Key pixels leave the page; elsewhere the image pixel is drawn as is where the mask holds its key
// and with each channel halved where it does not; masks of depth 15, 16, 24 or 32 are converted to
// the page's depth.
TEST(ImageDrawModesTest, ShadowMaskHalvesWhereTheMaskIsNotTransparent)
{
    struct Case
    {
        const char* name;
        uint8_t depth;
        uint8_t maskDepth;
        uint32_t maskKey;
        uint32_t maskOpaque;
    };
    const Case cases[] = {
        {"16 on 16", 16, 16, 0x07E0, 0xFFFF},
        {"15 on 15", 15, 15, 0x001F, 0x7FFF},
        {"24-bit mask on 16", 16, 24, 0x000000, 0x808080},
        {"32-bit mask on 15", 15, 32, 0x000000, 0x00FF00},
        {"15-bit mask on 16", 16, 15, 0x0000, 0x7C00},
    };
    for (const Case& c : cases)
        for (uint32_t mirror : Mirrors)
            for (const Place& place : Places)
            {
                uint32_t key = c.depth == 16 ? 0xF81F : 0x7C1F;
                Image image = Keyed(c.depth, key, key);
                // Mask pixels where (x + y) % 3 is 0, such as (0, 0) and (1, 2), hold the mask
                // key.
                Image mask(5, 4, c.maskDepth, 0, c.maskKey);
                for (uint32_t y = 0; y < 4; ++y)
                    for (uint32_t x = 0; x < 5; ++x)
                        mask.PutPixel(x, y, (x + y) % 3 == 0 ? c.maskKey : c.maskOpaque);
                const Image source(image);
                // The rule compares against this copy in the mask's first depth, since drawing
                // converts the mask itself.
                const Image maskSource(mask);
                Page target(12, 9, c.depth);
                uint32_t flags = Image::DrawTransparent | Image::DrawShadowMask | mirror;
                ASSERT_TRUE(image.PutImage(&target.page, place.x, place.y, flags, &mask));
                // Converted for drawing: not when nothing shows.
                EXPECT_EQ(mask.GetDepth(), Visible(place) ? c.depth : c.maskDepth) << c.name << " " << place.name;
                EXPECT_EQ(WrongPixels(target, place.x, place.y, 5, 4, flags,
                                      [&](uint32_t sx, uint32_t sy, uint32_t background) {
                                          uint32_t p = source.GetPixel(sx, sy);
                                          if (p == key)
                                              return background;
                                          if (maskSource.GetPixel(sx, sy) == c.maskKey)
                                              return p;
                                          // For example, at 16 bits white 0xFFFF becomes 0x7BEF.
                                          return (p & Half(c.depth)) >> 1;
                                      }),
                          "")
                    << c.name << " flags " << flags << " " << place.name;
            }
}

// Each case returns true yet leaves the page untouched and logs its message; a 24- or 32-bit page
// logs the same message with or without a mask.
TEST(ImageDrawModesTest, ShadowMaskFailuresDrawNothing)
{
    ViewerRecorder viewer;
    Image wrongDepth(5, 4, 8, 0, 0);
    Image bits(5, 4, 1, 0, 0);
    struct Case
    {
        const char* name;
        uint8_t depth;
        Image* mask;
        const char* message;
    };
    const Case cases[] = {
        {"no mask", 16, nullptr, "Fehler: Image.PutImage No MaskImage found for Mask Operation."},
        {"no mask, 15", 15, nullptr, "Fehler: Image.PutImage No MaskImage found for Mask Operation."},
        {"8-bit mask", 16, &wrongDepth, "Fehler: Image.PutImage MaskImage depth does not match"},
        {"1-bit mask", 15, &bits, "Fehler: Image.PutImage MaskImage depth does not match"},
        {"24-bit page", 24, &wrongDepth, "Status: Image.PutImage Baustelle."},
        {"32-bit page", 32, nullptr, "Status: Image.PutImage Baustelle."},
    };
    for (const Case& c : cases)
    {
        viewer.Clear();
        // Key 0, with pixel value 1 at every fourth place.
        Image image = Keyed(c.depth, 0, 1);
        Page target(12, 9, c.depth);
        EXPECT_TRUE(image.PutImage(&target.page, 3, 2, Image::DrawTransparent | Image::DrawShadowMask, c.mask))
            << c.name;
        EXPECT_EQ(Unchanged(target), "") << c.name;
        EXPECT_TRUE(viewer.ReceivedContaining(c.message)) << c.name;
    }
    // A refused mask keeps its depth.
    EXPECT_EQ(wrongDepth.GetDepth(), 8);
}

// Non-key pixels are averaged with the page channel by channel through the Half masks.
TEST(ImageDrawModesTest, HalfBlendWithThePage)
{
    for (uint8_t depth : {15, 16})
        for (uint32_t mirror : Mirrors)
            for (const Place& place : Places)
            {
                uint32_t key = depth == 16 ? 0xF81F : 0x7C1F;
                Image image = Keyed(depth, key, key);
                // An all-ones pixel gives each channel its largest sum; the 32-bit sum keeps the
                // top channel's carry until the shift.
                image.PutPixel(0, 0, DepthMask(depth));
                const Image source(image);
                Page target(12, 9, depth);
                uint32_t flags = Image::DrawTransparent | Image::DrawBlend50 | mirror;
                ASSERT_TRUE(image.PutImage(&target.page, place.x, place.y, flags, nullptr));
                EXPECT_EQ(WrongPixels(target, place.x, place.y, 5, 4, flags,
                                      [&](uint32_t sx, uint32_t sy, uint32_t background) {
                                          uint32_t p = source.GetPixel(sx, sy);
                                          if (p == key)
                                              return background;
                                          return ((p & Half(depth)) + (background & Half(depth))) >> 1;
                                      }),
                          "")
                    << int(depth) << " flags " << flags << " " << place.name;
            }
}

namespace
{
// Channel c of a 15- or 16-bit pixel: 0 red, 1 green, 2 blue.
uint32_t Channel(uint32_t pixel, int depth, int c)
{
    // 5-6-5 at depth 16, 5-5-5 at depth 15, red in the top field.
    if (depth == 16)
        return c == 0 ? pixel >> 11 & 31 : c == 1 ? pixel >> 5 & 63 : pixel & 31;
    return c == 0 ? pixel >> 10 & 31 : c == 1 ? pixel >> 5 & 31 : pixel & 31;
}

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, int depth)
{
    return depth == 16 ? r << 11 | g << 5 | b : r << 10 | g << 5 | b;
}

// Each channel weighted a of 32 towards `over`.
uint32_t Weighted(uint32_t over, uint32_t under, uint32_t a, int depth, bool dropLowGreen)
{
    // The weights a and 32 - a add to 32, so >> 5 divides by 32: a 16 with over 31 and under 0
    // gives 15; dropLowGreen then clears green's lowest bit.
    uint32_t channels[3];
    for (int c = 0; c < 3; ++c)
        channels[c] = (a * Channel(over, depth, c) + (32 - a) * Channel(under, depth, c)) >> 5;
    if (dropLowGreen)
        channels[1] &= ~1u;
    return Pack(channels[0], channels[1], channels[2], depth);
}

// Every pairing of these pixels and alphas, one per column of a row.
struct BlendRow
{
    // 9 pixels over 9 pixels at 9 alphas give 729 columns, each a case of its own.
    explicit BlendRow(int depth)
    {
        const uint32_t pixels16[] = {0x0000, 0xFFFF, 0x003F, 0x0821, 0xF81F, 0x07E0, 0x7BEF, 0x1234, 0x0020};
        const uint32_t alphas[] = {0, 7, 8, 15, 64, 128, 200, 248, 255};
        for (uint32_t over : pixels16)
            for (uint32_t under : pixels16)
                for (uint32_t alpha : alphas)
                {
                    // At depth 15 the samples are cut to 15 bits, e.g. 0xFFFF to 0x7FFF.
                    this->over.push_back(over & DepthMask(depth));
                    this->under.push_back(under & DepthMask(depth));
                    this->alpha.push_back(uint8_t(alpha));
                }
    }
    uint16_t Width() const { return uint16_t(over.size()); }

    std::vector<uint32_t> over;
    std::vector<uint32_t> under;
    std::vector<uint8_t> alpha;
};

// A one-row page holding the row's under pixels.
struct BlendPage
{
    BlendPage(const BlendRow& row, uint8_t depth)
    {
        page.Init(nullptr, row.Width(), 1, depth);
        // One row needs one pitch of bytes.
        pixels.assign(page.GetPitch(), 0);
        page.SetData(pixels.data());
        for (int x = 0; x < row.Width(); ++x)
            page.PutPixel(x, 0, row.under[size_t(x)]);
    }
    GFXPage page;
    std::vector<uint8_t> pixels;
};
}

// The image's pixels weighted by the mask's alpha: a = alpha >> 3 of 32 on
// every pixel of the mask's opaque runs; at 5-6-5 green keeps its five upper
// bits.
TEST(ImageDrawModesTest, AlphaMaskBlendValues)
{
    // Mask key 0x100 fits no 8-bit pixel, so no pixel is transparent; key 0 makes alpha-0 pixels
    // transparent.
    for (uint8_t depth : {16, 15})
        for (uint32_t maskKey : {0x100u, 0u})
        {
            BlendRow row(depth);
            Image image(row.Width(), 1, depth, 0, 0);
            Image mask(row.Width(), 1, 8, 0, maskKey);
            for (uint32_t x = 0; x < row.Width(); ++x)
            {
                image.PutPixel(x, 0, row.over[x]);
                mask.PutPixel(x, 0, row.alpha[x]);
            }
            // The mask is compressed before drawing, and compression must report a nonzero size.
            ASSERT_GT(mask.Compress(true), 0u);
            BlendPage target(row, depth);
            ASSERT_TRUE(image.PutImage(&target.page, 0, 0, Image::DrawAlphaMask, &mask));
            int wrong = 0;
            // Alpha 255 gives a = 31, so even full alpha keeps 1/32 of the page; alpha below 8
            // gives a = 0, which at depth 16 still clears green's low bit, turning under 0x0020
            // into 0x0000.
            for (uint32_t x = 0; x < row.Width(); ++x)
            {
                // Alpha 0 is the mask's transparent colour when its key is 0.
                uint32_t expected = row.alpha[x] == maskKey
                                        ? row.under[x]
                                        : Weighted(row.over[x], row.under[x], row.alpha[x] >> 3, depth, depth == 16);
                uint32_t drawn = target.page.GetPixel(int(x), 0);
                if (drawn != expected && wrong++ < 4)
                    ADD_FAILURE() << int(depth) << ": 0x" << std::hex << row.over[x] << " over 0x" << row.under[x]
                                  << " at alpha " << std::dec << int(row.alpha[x]) << " gives 0x" << std::hex << drawn
                                  << " not 0x" << expected;
            }
            EXPECT_EQ(wrong, 0) << int(depth) << " mask key " << maskKey;
        }
}

// An alpha map draws the mask's colour by alpha >> 3 of 32, leaving pixels of
// alpha below 8 alone.
TEST(ImageDrawModesTest, AlphaMapBlendValues)
{
    for (uint8_t depth : {16, 15})
        for (uint32_t colour : {0xFFFFu, 0x0000u, 0x003Fu, 0xF81Fu, 0x1234u})
        {
            BlendRow row(depth);
            Image alpha(row.Width(), 1, 8, 0, 0x100);
            for (uint32_t x = 0; x < row.Width(); ++x)
                alpha.PutPixel(x, 0, row.alpha[x]);
            ASSERT_GT(alpha.Compress(true), 0u);
            // The colour enters only as this 1 x 1 image's key; the alpha image is the one drawn,
            // with the colour image passed as its mask.
            Image colourImage(1, 1, depth, 0, colour & DepthMask(depth));
            BlendPage target(row, depth);
            ASSERT_TRUE(alpha.PutImage(&target.page, 0, 0, Image::DrawAlphaMap, &colourImage));
            int wrong = 0;
            for (uint32_t x = 0; x < row.Width(); ++x)
            {
                // Unlike the alpha mask, no green bit is dropped.
                uint32_t expected = row.alpha[x] < 8 ? row.under[x]
                                                     : Weighted(colour & DepthMask(depth), row.under[x],
                                                                row.alpha[x] >> 3, depth, false);
                wrong += target.page.GetPixel(int(x), 0) != expected;
            }
            EXPECT_EQ(wrong, 0) << int(depth) << " colour " << std::hex << colour;
        }
}

TEST(ImageDrawModesTest, ReplaceColorInPageCoordinates)
{
    constexpr uint8_t From = 3;
    constexpr uint8_t To = 200;
    // Key 0 makes the zero pixels transparent; 0x100 matches none, so zeros are drawn.
    for (uint32_t key : {0u, 0x100u})
        for (const Place& place : Places)
        {
            // Pixels where (x + y) % 3 is 0 are 0, others where (x + 2y) % 3 is 1 are From, the
            // rest distinct values from 10 upward.
            Image image(5, 4, 8, 0, key);
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 5; ++x)
                    image.PutPixel(x, y, (x + y) % 3 == 0 ? 0 : (x + 2 * y) % 3 == 1 ? From : 10 + 5 * x + y);
            Page target(12, 9, 8);
            // The origin moves to (5, -3), yet places and checks stay in page coordinates; the
            // call returns true only when part of the image shows.
            target.page.SetOrigin(5, -3);
            EXPECT_EQ(image.PutImageReplaceColor(&target.page, place.x, place.y, From, To), Visible(place))
                << place.name;
            EXPECT_EQ(WrongPixels(target, place.x, place.y, 5, 4, 0,
                                  [&](uint32_t sx, uint32_t sy, uint32_t background) {
                                      uint32_t p = image.GetPixel(sx, sy);
                                      if (p == key)
                                          return background;
                                      return p == From ? uint32_t(To) : p;
                                  }),
                      "")
                << "key " << key << " " << place.name;
        }
}

// A null page and an 8-bit image on a 16-bit page both fail, the latter without converting the
// image; a 16-bit image there returns true and the page keeps its background.
TEST(ImageDrawModesTest, ReplaceColorRefusals)
{
    ViewerRecorder viewer;
    Image indexed(5, 4, 8, 0, 0);
    indexed.PutPixel(0, 0, 3);
    EXPECT_FALSE(indexed.PutImageReplaceColor(nullptr, 0, 0, 3, 4));
    EXPECT_TRUE(viewer.ReceivedContaining("Image.PutImageReplaceColor: pPage = NULL"));

    Page high(12, 9, 16);
    EXPECT_FALSE(indexed.PutImageReplaceColor(&high.page, 1, 1, 3, 4));
    EXPECT_EQ(indexed.GetDepth(), 8);
    Image colour(5, 4, 16, 0, 0);
    colour.PutPixel(0, 0, 3);
    EXPECT_TRUE(colour.PutImageReplaceColor(&high.page, 1, 1, 3, 4));
    EXPECT_EQ(Unchanged(high), "");
}

namespace
{
// An image of depth 1 or 4 with its bits set by hand: depth 1 keeps the
// leftmost pixel in bit 7, depth 4 in the high nibble.
Image Packed(uint8_t depth, uint16_t width, uint16_t height)
{
    Image image(width, height, depth, 0, 0);
    uint32_t lineBytes = image.GetLineBytes();
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* at = image.GetData() + y * lineBytes;
            // Bits are ORed into the bytes, so this relies on a new image's data being all zero.
            if (depth == 1)
                at[x / 8] |= uint8_t(((x * 5 + y * 3) % 7 < 3 ? 1 : 0) << (7 - x % 8));
            else
                at[x / 2] |= uint8_t(((x * 7 + y * 5 + 1) & 0xF) << (x % 2 ? 0 : 4));
        }
    return image;
}

uint32_t PackedPixel(const Image& image, uint32_t x, uint32_t y)
{
    const uint8_t* row = image.GetData() + y * image.GetLineBytes();
    if (image.GetDepth() == 1)
        return row[x / 8] >> (7 - x % 8) & 1;
    // Odd columns sit in the low nibble.
    return x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4;
}
}

// Whole bytes are copied, so places and clip edges fall on byte bounds here.
TEST(ImageDrawModesTest, OneAndFourBitPages)
{
    struct Case
    {
        const char* name;
        uint8_t depth;
        int x, y;
    };
    // 1 bit: a 48 x 6 page clipped to (8, 1)-(39, 4), a 24 x 4 image.
    // 4 bits: a 24 x 6 page clipped to (2, 1)-(19, 4), an 8 x 4 image.
    const Case cases[] = {
        {"inside", 1, 16, 1},   {"left and top", 1, 0, 0}, {"right and bottom", 1, 32, 2}, {"far left", 1, -8, 2},
        {"inside", 4, 4, 1},    {"left and top", 4, 0, 0}, {"right and bottom", 4, 16, 2}, {"far left", 4, -4, 2},
        {"beyond", 1, 40, 1},   {"beyond", 4, 4, 5},
    };
    // At 1 bit a 24-pixel row is 3 bytes and the clip (8, 1)-(39, 4) covers bytes 1 to 4; "far
    // left" at -8 puts one byte off the page, 1-bit "beyond" starts past the clip at 40 and 4-bit
    // "beyond" at row 5, below it.
    for (const Case& c : cases)
    {
        Image image = c.depth == 1 ? Packed(1, 24, 4) : Packed(4, 8, 4);
        const Image source(image);
        Page target(c.depth == 1 ? 48 : 24, 6, c.depth);
        if (c.depth == 1)
            target.page.SetClip(8, 1, 39, 4);
        else
            target.page.SetClip(2, 1, 19, 4);
        // Every place succeeds, drawn without flags.
        ASSERT_TRUE(image.PutImage(&target.page, c.x, c.y, 0, nullptr));
        EXPECT_EQ(WrongPixels(target, c.x, c.y, image.GetWidth(), image.GetHeight(), 0,
                              [&](uint32_t sx, uint32_t sy, uint32_t) { return PackedPixel(source, sx, sy); }),
                  "")
            << int(c.depth) << " " << c.name;
    }
}

// Compressed or transparent drawing at depth 1 or 4 returns true, leaves the page as it was and
// logs a message; with both flags at 1 bit the compressed message is the one expected.
TEST(ImageDrawModesTest, OneAndFourBitPagesRefuseRunsAndKeys)
{
    ViewerRecorder viewer;
    struct Case
    {
        uint8_t depth;
        uint32_t flags;
        const char* message;
    };
    const Case cases[] = {
        {1, Image::DrawCompressed, "1-bit-Compressed not supported yet\n"},
        {1, Image::DrawTransparent, "1-bit transparent not supported yet\n"},
        {1, Image::DrawCompressed | Image::DrawTransparent, "1-bit-Compressed not supported yet\n"},
        {4, Image::DrawCompressed, "4-bit-Compressed not supported yet\n"},
        {4, Image::DrawTransparent | Image::DrawMirrorX, "4-bit transparent not supported yet\n"},
    };
    for (const Case& c : cases)
    {
        viewer.Clear();
        Image image = Packed(c.depth, 16, 4);
        Page target(32, 6, c.depth);
        EXPECT_TRUE(image.PutImage(&target.page, 8, 1, c.flags, nullptr));
        EXPECT_EQ(Unchanged(target), "") << int(c.depth) << " flags " << c.flags;
        EXPECT_TRUE(viewer.ReceivedContaining(c.message)) << int(c.depth) << " flags " << c.flags;
    }
}
