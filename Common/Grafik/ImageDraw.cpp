/*
 * Draws an Image onto a GFXPage and copies page pixels back into an Image. PutImage moves the
 * place by the page offset, asks Convert for the page depth when needed, and clips against the
 * page's clip rectangle. It then locks the page through PageAccess for the pixel work and picks a
 * path by page depth and flags: row copies, run-list walks, per-pixel transparent, shadow or blend
 * writes, or alpha blends. Compressed paths walk the run list one visible row at a time through
 * WalkRuns, passing each opaque piece to a copy or a blend. PutImageScale stretches 15- and 16-bit
 * rows by interpolated factors, and GetImage and GetNewImage fill the image from a page region.
 */
#include "Grafik/Image.h"

#include "Grafik/DirectXPage.h"
#include "Grafik/GFXPage.h"
#include "Grafik/Palette.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using QZ::Graphic::DirectXPage;
using QZ::Graphic::GFXPage;

namespace
{
// The pixel work of one call on a page that needs locking: locks the page
// unless its owner holds it locked, and unlocks what it locked.
class PageAccess
{
public:
    // Only pages flagged NeedsLock are cast. Any other page, or a flagged page that is not a
    // DirectXPage, leaves m_page null and counts as open without locking.
    explicit PageAccess(GFXPage* page)
        : m_page(page->GetPixelFlags() & GFXPage::NeedsLock ? dynamic_cast<DirectXPage*>(page) : nullptr)
    {
        m_open = !m_page || m_page->BeginAccess();
    }
    // Runs EndAccess whenever a DirectXPage was taken, so the lock lasts until this object leaves
    // scope.
    ~PageAccess()
    {
        if (m_page)
            m_page->EndAccess();
    }
    // Copies are deleted so that one lock is never ended twice.
    PageAccess(const PageAccess&) = delete;
    PageAccess& operator=(const PageAccess&) = delete;

    bool Open() const { return m_open; }

private:
    // Non-null only for a page that needs locking; it is the page this object unlocks.
    DirectXPage* m_page;
    // True when no lock is needed or BeginAccess succeeded.
    bool m_open = false;
};

// Copies bytesPerPixel bytes, at most four, into the first bytes of a zeroed value, so the bytes
// not read stay zero; WritePixel stores the same first bytes back.
uint32_t ReadPixel(const uint8_t* at, int bytesPerPixel)
{
    uint32_t value = 0;
    std::memcpy(&value, at, size_t(bytesPerPixel));
    return value;
}

void WritePixel(uint8_t* at, uint32_t value, int bytesPerPixel)
{
    std::memcpy(at, &value, size_t(bytesPerPixel));
}

// Calls piece(row, column, count) for every visible opaque piece of the
// visible rows, column counted in the visible part. A run of length 0 spans
// runWidth pixels. The list has been checked against the image it describes.
template <typename Piece>
void WalkRuns(const uint8_t* list, uint32_t size, uint32_t runWidth, int width, int height, int skipX, int skipY,
              Piece piece)
{
    // Each row record is a two-byte little-endian run count followed by that many run bytes, so
    // skipping a row moves past 2 + count bytes: 03 00 with three runs takes five bytes.
    uint32_t at = 0;
    for (int row = 0; row < skipY && size - at >= 2; ++row)
        at += 2 + (uint32_t(list[at]) | uint32_t(list[at + 1]) << 8);
    // at <= size keeps size - at from wrapping when the skipped rows ran past the end of the list.
    for (int row = 0; row < height && at <= size && size - at >= 2; ++row)
    {
        uint32_t count = uint32_t(list[at]) | uint32_t(list[at + 1]) << 8;
        at += 2;
        // A row whose runs do not all lie in the list ends the walk.
        if (size - at < count)
            return;
        int skip = skipX;
        int column = 0;
        for (uint32_t i = 0; i < count && column < width; ++i)
        {
            uint8_t run = list[at + i];
            // The low seven bits give the run's length and bit 0x80 marks it transparent: 0x05 is
            // five opaque pixels, 0x85 five skipped ones, and a length of 0 means a full runWidth.
            int length = (run & 0x7F) == 0 ? int(runWidth) : run & 0x7F;
            // skipX is spent across runs: with skipX 4 and runs 0x03 and 0x05, the first run is
            // used up whole and the second keeps four pixels.
            int skipped = std::min(skip, length);
            skip -= skipped;
            length -= skipped;
            int visible = std::min(length, width - column);
            if (visible > 0 && !(run & 0x80))
                piece(row, column, visible);
            // Transparent pieces advance the column too, so later opaque pieces land at their own
            // positions.
            column += std::max(visible, 0);
        }
        at += count;
    }
}

// Whether width x height pixels at (x, y) reach into the inclusive rectangle;
// in 64 bits, so that places at the ends of the int range cannot overflow.
bool Reaches(long long x, long long y, int width, int height, int left, int top, int right, int bottom)
{
    return x + width > left && y + height > top && x <= right && y <= bottom;
}

// The float that count additions of step (positive) to 0 give, as a loop of
// `sum += step` gives it, in time bounded by the binades passed: within one
// binade the bits count ulps, and the rounded increment is the same from its
// second step on.
float AccumulatedSteps(float step, long long count)
{
    float sum = 0.0f;
    uint32_t lastIncrement = 0;
    while (count > 0)
    {
        float next = sum + step;
        // Once step no longer changes sum, no later addition will, so the rest of count cannot
        // move it.
        if (next == sum)
            break;
        // Positive floats order like their bit patterns, so the difference of the two patterns
        // counts the ulps one step added.
        uint32_t from = std::bit_cast<uint32_t>(sum);
        uint32_t to = std::bit_cast<uint32_t>(next);
        // Comparing the bits above the 23 mantissa bits checks that sum and next share an
        // exponent; a sum of 0 is left out, so the first step is never taken as one inside a
        // binade.
        bool inBinade = sum > 0.0f && (from >> 23) == (to >> 23);
        uint32_t increment = to - from;
        sum = next;
        --count;
        // A jump needs two equal increments in a row inside one binade; otherwise the increment is
        // remembered or, past a binade edge, cleared.
        if (!inBinade || increment != lastIncrement)
        {
            lastIncrement = inBinade ? increment : 0;
            continue;
        }
        // Whole steps that stay below the binade's end.
        long long steps = std::min<long long>(count, ((to | 0x7FFFFFu) - to) / increment);
        sum = std::bit_cast<float>(uint32_t(to + steps * increment));
        count -= steps;
        // Cleared so that the next step is one real addition, which may cross into the next binade
        // and round differently.
        lastIncrement = 0;
    }
    return sum;
}

// Red moves up 10 bits and green 5, so that each channel times a weight of
// up to 32 keeps clear of the next.
uint32_t Spread(uint32_t v, uint32_t redMask, uint32_t greenMask)
{
    return ((v & redMask) << 10) + ((v & greenMask) << 5) + (v & 0x1F);
}

uint32_t Blend555(uint32_t color, uint32_t pixel, uint32_t a)
{
    // The weights a and 32 - a sum to 32, so the top five bits of each field are the blended
    // channel. For a = 16, red 31 over red 0 gives 496, and 496 >> 5 is 15.
    uint32_t s = a * Spread(color, 0x7C00, 0x03E0) + (32 - a) * Spread(pixel, 0x7C00, 0x03E0);
    // Each mask picks a field's upper five bits, and the shift puts them back at the channel's
    // 5-5-5 place.
    return ((s & 0x3E000000) >> 15) + ((s & 0x000F8000) >> 10) + ((s & 0x000003E0) >> 5);
}

uint32_t Blend565(uint32_t color, uint32_t pixel, uint32_t a)
{
    // In 5-6-5, red lands at bit 21 and green's six bits at bit 10. There 63 times 32 = 2016 still
    // stays below bit 21.
    uint32_t s = a * Spread(color, 0xF800, 0x07E0) + (32 - a) * Spread(pixel, 0xF800, 0x07E0);
    return ((s & 0x7C000000) >> 15) + ((s & 0x001F8000) >> 10) + ((s & 0x000003E0) >> 5);
}

// The 5-6-5 blend of image pixels that keeps green's five upper bits.
uint32_t BlendMask565(uint32_t image, uint32_t page, uint32_t a)
{
    return Blend565(image, page, a) & ~0x0020u;
}
}

// Copies height rows of width pixels. The source advances one full image row of m_width pixels per
// row, and the destination one page pitch.
void Image::PutSector(GFXPage* page, uint8_t* destination, const uint8_t* source, int width, int height,
                      int bytesPerPixel) const
{
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + size_t(row) * page->GetPitch(), source + size_t(row) * m_width * bytesPerPixel,
                    size_t(width) * bytesPerPixel);
}

// destination and source already point at the first visible pixel, and WalkRuns reports rows and
// columns relative to that pixel, so each opaque piece is one memcpy at matching offsets.
void Image::PutCompressed(GFXPage* page, uint8_t* destination, const uint8_t* source, int width, int height,
                          int skipX, int skipY, int bytesPerPixel) const
{
    if (!m_compressList)
    {
        DebugLog("Fehler: Image.PutCompressed No CompressList found.");
        return;
    }
    size_t sourceRow = size_t(m_width) * bytesPerPixel;
    WalkRuns(m_compressList, m_compressListSize, m_width, width, height, skipX, skipY,
             [&](int row, int column, int count) {
                 std::memcpy(destination + size_t(row) * page->GetPitch() + size_t(column) * bytesPerPixel,
                             source + row * sourceRow + size_t(column) * bytesPerPixel, size_t(count) * bytesPerPixel);
             });
}

// Blends color onto the page under this image's opaque runs, weighted by this image's own bytes as
// alpha. alpha points at the first visible byte, with a row of m_width bytes; with no mask, color
// is 0.
void Image::PutCompressedAlpha(GFXPage* page, uint8_t* destination, const uint8_t* alpha, int width, int height,
                               int skipX, int skipY, int bytesPerPixel, const Image* mask) const
{
    if (!page)
    {
        DebugLog("Fehler: Image.PutCompressedAlpha No ActualPage found.");
        return;
    }
    if (!m_compressList)
    {
        DebugLog("Fehler: Image.PutCompressedAlpha No CompressList found.");
        return;
    }
    uint32_t color = mask ? mask->m_transparentColor : 0;
    WalkRuns(m_compressList, m_compressListSize, m_width, width, height, skipX, skipY,
             [&](int row, int column, int count) {
                 PutAlphaSector(destination + size_t(row) * page->GetPitch() + size_t(column) * bytesPerPixel,
                                alpha + size_t(row) * m_width + column, uint32_t(count), color, page->GetDepth());
             });
}

// The mask supplies both the runs and the alpha bytes, and this image supplies the colors that are
// blended onto the page.
void Image::PutCompressedAlphaMask(GFXPage* page, uint8_t* destination, const uint8_t* source, int width,
                                   int height, int skipX, int skipY, int bytesPerPixel, const Image* mask) const
{
    if (!mask)
    {
        DebugLog("Fehler: Image.PutCompressedAlphaMask No MaskImage found.");
        return;
    }
    if (!mask->m_compressList)
    {
        DebugLog("Fehler: Image.PutCompressedAlphaMask No CompressList found.");
        return;
    }
    // The mask's runs and alpha bytes are walked at this image's size.
    if (mask->m_depth != 8 || mask->m_width != m_width || mask->m_height != m_height)
    {
        DebugLog("Fehler: Image.PutCompressedAlphaMask MaskImage does not match the image.");
        return;
    }
    // Same offset as the source pixels: skipY whole rows of m_width alpha bytes, plus skipX.
    const uint8_t* alpha = mask->m_pixels + size_t(skipY) * m_width + skipX;
    size_t sourceRow = size_t(m_width) * bytesPerPixel;
    WalkRuns(mask->m_compressList, mask->m_compressListSize, m_width, width, height, skipX, skipY,
             [&](int row, int column, int count) {
                 PutAlphaMaskSector(destination + size_t(row) * page->GetPitch() + size_t(column) * bytesPerPixel,
                                    source + row * sourceRow + size_t(column) * bytesPerPixel,
                                    alpha + size_t(row) * m_width + column, uint32_t(count));
             });
}

// Handles 15- and 16-bit pages through the packed blends and 24- and 32-bit pages byte by byte,
// where only the first three bytes of each pixel are blended.
void Image::PutAlphaSector(uint8_t* destination, const uint8_t* alpha, uint32_t count, uint32_t color, int pageDepth)
{
    uint32_t bytesPerPixel = BytesOfDepth(pageDepth);
    if (pageDepth != 15 && pageDepth != 16 && pageDepth != 24 && pageDepth != 32)
    {
        DebugLog("Fehler: Image.PutAlphaSector Unsupported Imageformat for Operation.");
        return;
    }
    for (uint32_t i = 0; i < count; ++i, destination += bytesPerPixel)
    {
        // Alpha below 8 would give weight 0, so such pixels are left as they are. The weight a =
        // alpha >> 3 then runs from 1 to 31, so alpha 255 still keeps 1/32 of the page.
        if (alpha[i] < 8)
            continue;
        uint32_t a = alpha[i] >> 3;
        if (pageDepth == 15 || pageDepth == 16)
        {
            uint32_t pixel = ReadPixel(destination, 2);
            WritePixel(destination, pageDepth == 16 ? Blend565(color, pixel, a) : Blend555(color, pixel, a), 2);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            destination[k] = uint8_t((a * ((color >> (8 * k)) & 0xFF) + (32 - a) * destination[k]) >> 5);
    }
}

// Checks this image's depth, not the page's, and blends each of count 16-bit pixels, including
// those with alpha below 8.
void Image::PutAlphaMaskSector(uint8_t* destination, const uint8_t* source, const uint8_t* alpha,
                               uint32_t count) const
{
    if (m_depth != 15 && m_depth != 16)
    {
        DebugLog("Fehler: Image.PutAlphaMaskSector Unsupported Imageformat for Operation.");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        // alpha >> 3 maps 0..255 to weights 0..31 out of 32.
        uint32_t a = alpha[i] >> 3;
        uint32_t image = ReadPixel(source + 2 * i, 2);
        uint32_t page = ReadPixel(destination + 2 * i, 2);
        WritePixel(destination + 2 * i, m_depth == 16 ? BlendMask565(image, page, a) : Blend555(image, page, a), 2);
    }
}

// Returns false when there is no image, no page, no page data, a depth that cannot be matched, or
// a lock that fails. Returns true once drawn, when fully clipped, and when the format or flags
// lead only to a log message.
bool Image::PutImage(GFXPage* page, int x, int y, uint32_t flags, Image* mask)
{
    if (!m_pixels)
        return false;
    if (!page)
    {
        DebugLog("Image.PutImage: pPage = NULL");
        return false;
    }
    // A page that needs locking has its pixels only while locked.
    if (!page->GetData() && !(page->GetPixelFlags() & GFXPage::NeedsLock))
        return false;
    // The page offset is added in 64 bits, so an x near the int limits cannot overflow.
    long long placeX = (long long)x + page->GetOffsetX();
    long long placeY = (long long)y + page->GetOffsetY();
    int depth = page->GetDepth();
    // An 8-bit image drawn as an alpha map keeps its depth, since its bytes are weights rather
    // than colors; any other mismatch asks Convert for the page depth.
    if (depth != m_depth && !(flags == DrawAlphaMap && m_depth == 8))
    {
        // Conversion uses a 256-step grey ramp, unless the page is 8-bit and its own palette is
        // filled in instead.
        Palette palette = Palette::GreyRamp(256);
        if (depth == 8)
            page->GetPalette(palette);
        if (!Convert(uint8_t(depth), &palette))
        {
            DebugLog("Image.PutImage: Depth %u is not equal to actual screen %d.", unsigned(m_depth), depth);
            return false;
        }
    }
    // DrawAutomatic chooses the run-list copy when a list exists and the plain row copy (no flags)
    // otherwise; other flag values are used as given.
    if (flags == DrawAutomatic)
        flags = m_compressList ? uint32_t(DrawCompressed) : 0u;

    int w = m_width;
    int h = m_height;
    // A place entirely outside the clip rectangle counts as done, not as a failure.
    if (!Reaches(placeX, placeY, w, h, page->GetClipLeft(), page->GetClipTop(), page->GetClipRight(),
                 page->GetClipBottom()))
        return true;
    // Reaching into the clip rectangle, the place is an int again.
    x = int(placeX);
    y = int(placeY);
    int skipX = 0;
    int skipY = 0;
    // For clip left 10 and x 4, skipX is 6: six columns drop from w and drawing starts at column
    // 10.
    if (x < page->GetClipLeft())
    {
        skipX = page->GetClipLeft() - x;
        w -= skipX;
        x = page->GetClipLeft();
    }
    if (y < page->GetClipTop())
    {
        skipY = page->GetClipTop() - y;
        h -= skipY;
        y = page->GetClipTop();
    }
    // Locked only after the clip checks, and held until return, when the destructor unlocks it.
    PageAccess access(page);
    // GetData is read again here, since for a page that needs locking it could not be relied on
    // above.
    if (!access.Open() || !page->GetData())
        return false;
    // Right and bottom edges: for clip right 639, x 600 and w 100, w becomes 40.
    w = std::min(w, page->GetClipRight() + 1 - x);
    h = std::min(h, page->GetClipBottom() + 1 - y);
    if (w <= 0 || h <= 0)
        return true;

    int bytesPerPixel = int(BytesOfDepth(depth));
    uint32_t lineBytes = GetLineBytes();
    uint8_t* row = page->GetData() + size_t(y) * page->GetPitch();
    // 1-bit pages pack eight pixels to a byte and 4-bit pages two, so x is divided instead of
    // multiplied.
    uint8_t* destination = depth == 1 ? row + x / 8 : depth == 4 ? row + x / 2 : row + size_t(x) * bytesPerPixel;
    // The first visible pixel, and the first visible byte of an alpha map;
    // formed only on the paths that read them.
    auto source = [&] { return m_pixels + size_t(skipY) * lineBytes + size_t(skipX) * bytesPerPixel; };
    auto alphaSource = [&] { return m_pixels + size_t(skipY) * m_width + skipX; };

    // The per-pixel path of DrawTransparent, with mirroring.
    auto eachPixel = [&](auto write) {
        for (int i = 0; i < h; ++i)
        {
            // Mirrored rows read from the bottom: with m_height 10 and skipY 2, output row 0 reads
            // image row 7.
            int sy = flags & DrawMirrorY ? m_height - 1 - skipY - i : skipY + i;
            uint8_t* target = destination + size_t(i) * page->GetPitch();
            for (int j = 0; j < w; ++j)
            {
                int sx = flags & DrawMirrorX ? m_width - 1 - skipX - j : skipX + j;
                write(target + size_t(j) * bytesPerPixel, uint32_t(sx), uint32_t(sy));
            }
        }
    };

    // Dispatch is by page depth; after the conversion above the image has that depth, except for
    // an 8-bit alpha map.
    switch (depth)
    {
    case 1:
    case 4:
        if (flags & DrawCompressed)
            DebugLog(depth == 1 ? "1-bit-Compressed not supported yet\n" : "4-bit-Compressed not supported yet\n");
        else if (flags & DrawTransparent)
            DebugLog(depth == 1 ? "1-bit transparent not supported yet\n" : "4-bit transparent not supported yet\n");
        else
        {
            // Whole bytes: the bytes of the visible pixels, from the first
            // visible byte of the source row.
            uint32_t skipBytes = uint32_t(depth == 1 ? skipX / 8 : skipX / 2);
            // For 1-bit pages the visible bytes are those spanned from x to x + w - 1: x 5 and w
            // 10 give 14 / 8 - 5 / 8 + 1 = 2. The count is capped at what is left of the source
            // row after skipBytes.
            uint32_t visible = uint32_t(depth == 1 ? (x + w - 1) / 8 - x / 8 + 1 : w / 2);
            uint32_t bytes = std::min(visible, lineBytes - skipBytes);
            for (int i = 0; i < h; ++i)
                std::memcpy(destination + size_t(i) * page->GetPitch(),
                            m_pixels + size_t(skipY + i) * lineBytes + skipBytes, bytes);
        }
        break;
    case 8:
        if (flags & DrawCompressed)
            PutCompressed(page, destination, source(), w, h, skipX, skipY, 1);
        else if (flags & DrawTransparent)
            eachPixel([&](uint8_t* at, uint32_t sx, uint32_t sy) {
                uint32_t p = GetPixel(sx, sy);
                // At 8 bits only the low byte of the transparent color is the key.
                if (p != (m_transparentColor & 0xFF))
                    *at = uint8_t(p);
            });
        else
            PutSector(page, destination, source(), w, h, 1);
        break;
    case 15:
    case 16:
        if (flags & DrawCompressed)
            PutCompressed(page, destination, source(), w, h, skipX, skipY, 2);
        else if (flags & DrawAlphaMap)
            PutCompressedAlpha(page, destination, alphaSource(), w, h, skipX, skipY, 2, mask);
        else if (flags & DrawAlphaMask)
            PutCompressedAlphaMask(page, destination, source(), w, h, skipX, skipY, 2, mask);
        else if (flags & DrawTransparent)
        {
            // half clears the lowest bit of each channel, for 5-5-5 or 5-6-5, so a right shift
            // halves every channel without a bit sliding into the next.
            uint32_t half = m_depth == 15 ? 0x7BDE : 0xF7DE;
            if (flags & DrawShadowMask)
            {
                if (!mask)
                {
                    DebugLog("Fehler: Image.PutImage No MaskImage found for Mask Operation.");
                    break;
                }
                // The mask is converted to the page depth on demand; if that fails, the shadow
                // path draws nothing.
                if (mask->m_depth != depth)
                    mask->Convert(uint8_t(depth), nullptr);
                if (mask->m_depth != depth)
                {
                    DebugLog("Fehler: Image.PutImage MaskImage depth does not match");
                    break;
                }
            }
            eachPixel([&](uint8_t* at, uint32_t sx, uint32_t sy) {
                uint32_t p = GetPixel(sx, sy);
                // The key compares the low 16 bits of the transparent color.
                if (p == (m_transparentColor & 0xFFFF))
                    return;
                if (flags & DrawShadowMask)
                    p = mask->GetPixel(sx, sy) == mask->m_transparentColor ? p : (p & half) >> 1;
                else if (flags & DrawBlend50)
                    p = ((p & half) + (ReadPixel(at, 2) & half)) >> 1;
                WritePixel(at, p, 2);
            });
        }
        else
            PutSector(page, destination, source(), w, h, 2);
        break;
    case 24:
    case 32:
        if (flags & DrawCompressed)
            PutCompressed(page, destination, source(), w, h, skipX, skipY, bytesPerPixel);
        else if (flags & DrawTransparent)
        {
            if (flags & DrawShadowMask)
            {
                DebugLog("Status: Image.PutImage Baustelle.");
                break;
            }
            // At 24 bits only the low three bytes of the transparent color form the key.
            uint32_t key = depth == 24 ? m_transparentColor & 0xFFFFFF : m_transparentColor;
            eachPixel([&](uint8_t* at, uint32_t sx, uint32_t sy) {
                uint32_t p = GetPixel(sx, sy);
                if (p != key)
                    WritePixel(at, p, bytesPerPixel);
            });
        }
        else if (flags & DrawAlphaMap)
            PutCompressedAlpha(page, destination, alphaSource(), w, h, skipX, skipY, bytesPerPixel, mask);
        else
            PutSector(page, destination, source(), w, h, bytesPerPixel);
        break;
    default:
        DebugLog("Fehler: Image.PutImage Unsupported Format %lu.", static_cast<unsigned long>(m_depth));
        break;
    }
    // Also reached after unsupported formats and missing masks, which are only logged.
    return true;
}

// Draws an 8-bit image with transparent pixels left out and every pixel equal to fromIndex drawn
// as toIndex. Returns false for a missing page, a depth mismatch, missing data or a place wholly
// outside the clip; at other depths it draws nothing and returns true.
bool Image::PutImageReplaceColor(GFXPage* page, int x, int y, uint8_t fromIndex, uint8_t toIndex)
{
    if (!page)
    {
        DebugLog("Image.PutImageReplaceColor: pPage = NULL");
        return false;
    }
    if (page->GetDepth() != m_depth || !page->GetData() || !m_pixels)
        return false;
    int w = m_width;
    int h = m_height;
    if (!Reaches(x, y, w, h, page->GetClipLeft(), page->GetClipTop(), page->GetClipRight(), page->GetClipBottom()))
        return false;
    if (m_depth != 8)
        return true;
    int skipX = std::max(page->GetClipLeft() - x, 0);
    int skipY = std::max(page->GetClipTop() - y, 0);
    int right = std::min(x + w - 1, page->GetClipRight());
    int bottom = std::min(y + h - 1, page->GetClipBottom());
    for (int py = y + skipY; py <= bottom; ++py)
    {
        uint8_t* target = page->GetData() + size_t(py) * page->GetPitch();
        for (int px = x + skipX; px <= right; ++px)
        {
            // The page coordinates minus the place give the image pixel, at one byte per pixel and
            // m_width bytes per row.
            uint8_t p = m_pixels[size_t(py - y) * m_width + size_t(px - x)];
            if (p != m_transparentColor)
                target[px] = p == fromIndex ? toIndex : p;
        }
    }
    return true;
}

// Stretches or shrinks each 15- or 16-bit row about its centre by a factor interpolated linearly
// from factors. The table position runs from 0 on the top row to count - 1 on the bottom row,
// shifted by phase. Other depths draw nothing and return true.
bool Image::PutImageScale(GFXPage* page, int x, int y, const float* factors, float phase, int count)
{
    if (!page)
    {
        DebugLog("Image.PutImageScale pPage = NULL.");
        return false;
    }
    if (page->GetDepth() != m_depth)
    {
        DebugLog("Image.PutImageScale Wrong Depth.");
        return false;
    }
    switch (m_depth)
    {
    case 8:
        DebugLog("Status: Image.PutImageScale 8 Bit gibt's noch nicht.");
        return true;
    case 24:
        DebugLog("Status: Image.PutImageScale 24 Bit gibt's noch nicht.");
        return true;
    case 32:
        DebugLog("Status: Image.PutImageScale 32 Bit gibt's noch nicht.");
        return true;
    case 15:
    case 16:
        break;
    default:
        return true;
    }
    if (!factors || count <= 0 || !m_pixels || !page->GetData())
        return true;
    if (!std::isfinite(phase))
        phase = 0.0f;
    // Only the rows inside the page are visited.
    long long firstRow = std::max(0LL, -(long long)y);
    // Row i lands on page row y + i, so rows with y + i outside 0..height - 1 are cut off.
    long long lastRow = std::min((long long)m_height - 1, (long long)page->GetHeight() - 1 - y);
    for (long long i = firstRow; i <= lastRow; ++i)
    {
        long long pageRow = y + i;
        // For count 5 and m_height 9, row 4 sits at 4 * 4 / 8 = 2; with phase 0.5 it reads halfway
        // between factors[2] and factors[3].
        double along = m_height > 1 ? double(count - 1) * double(i) / (m_height - 1) : 0.0;
        float pos = float(along + phase);
        // One subtraction wraps a position that lies below 2 * count; anything further out goes
        // through fmod.
        if (pos >= float(count))
            pos -= float(count);
        // The table has count + 1 entries; positions outside it wrap.
        if (pos < 0.0f || pos >= float(count))
            pos = std::fmod(std::fmod(pos, float(count)) + float(count), float(count));
        // k is clamped so that factors[k + 1] stays within the count + 1 entries.
        int k = std::min(int(pos), count - 1);
        float f = pos - float(k);
        float factor = factors[k] + (factors[k + 1] - factors[k]) * f;
        if (!std::isfinite(factor))
            continue;
        float scaled = float(m_width) * factor;
        // Rows scaled below one pixel are skipped, and so are NaN and negative factors.
        if (!(scaled >= 1.0f))
            continue;
        // The width is capped at 2^62 so that the cast to long long is defined.
        long long n = scaled < 0x1p62f ? (long long)scaled : 1LL << 62;
        float step = float(m_width) / float(n);
        // start is x plus floor((m_width - n) / 2), which centres the row. m_width 100 and n 151
        // give -51 / 2 = -25, and the negative remainder lowers it to -26.
        long long start = (long long)x + (m_width - n) / 2 - ((m_width - n) % 2 < 0 ? 1 : 0);
        // Only the destinations inside the page row are visited.
        long long first = std::max(0LL, -start);
        long long last = std::min(n - 1, (long long)page->GetWidth() - 1 - start);
        uint8_t* target = page->GetData() + size_t(pageRow) * page->GetPitch();
        const uint8_t* source = m_pixels + size_t(i) * GetLineBytes();
        // The loop begins at destination first, so column starts at the value that first additions
        // of step from 0 would give, and left-clipped rows sample the same source pixels as
        // unclipped ones.
        float column = AccumulatedSteps(step, first);
        for (long long j = first; j <= last; ++j, column += step)
        {
            // Rounding in column can reach m_width, so the source index is clamped to the last
            // pixel.
            int sx = std::min(int(column), m_width - 1);
            std::memcpy(target + 2 * size_t(start + j), source + 2 * size_t(sx), 2);
        }
    }
    return true;
}

// Copies the page pixels under the image's rectangle at (x, y) into the image, clipped to the page
// bounds rather than its clip rectangle. 15 and 16 bits count as one layout, and the image's depth
// is relabelled to the page's.
bool Image::GetImage(GFXPage* page, int x, int y)
{
    if (!page)
        return false;
    if (m_depth == 15 && page->GetDepth() == 16)
        m_depth = 16;
    else if (m_depth == 16 && page->GetDepth() == 15)
        m_depth = 15;
    if (m_depth != page->GetDepth())
    {
        DebugLog("Image::GetImage Depth %u is not equal to actual screen.", unsigned(m_depth));
        return false;
    }
    if (!m_pixels || !Reaches(x, y, m_width, m_height, 0, 0, int(page->GetWidth()) - 1, int(page->GetHeight()) - 1))
        return false;
    int left = std::max(x, 0);
    int top = std::max(y, 0);
    int right = std::min(x + int(m_width) - 1, int(page->GetWidth()) - 1);
    int bottom = std::min(y + int(m_height) - 1, int(page->GetHeight()) - 1);
    PageAccess access(page);
    if (!access.Open() || !page->GetData())
        return false;
    // GetFaktor serves as the bytes per pixel; when it is 0 no row is copied, yet the call still
    // returns true.
    uint32_t faktor = GetFaktor();
    for (int py = top; py <= bottom && faktor != 0; ++py)
        std::memcpy(m_pixels + size_t(py - y) * GetLineBytes() + size_t(left - x) * faktor,
                    page->GetData() + size_t(py) * page->GetPitch() + size_t(left) * faktor,
                    size_t(right - left + 1) * faktor);
    return true;
}

// Recreates the image at the page's depth and the given size, then fills it from the page. It
// returns true whenever a page is given, whatever GetImage reports.
bool Image::GetNewImage(GFXPage* page, int x, int y, uint16_t width, uint16_t height)
{
    if (!page)
    {
        DebugLog("Fehler: Image.GetNewImage No ActualPage.");
        return false;
    }
    Create(width, height, page->GetDepth(), 0, 0);
    GetImage(page, x, y);
    return true;
}
