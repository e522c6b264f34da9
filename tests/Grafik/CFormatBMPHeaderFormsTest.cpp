/*
 * Writes one 5 x 3 picture as BMP files in many header forms, mask layouts and row orders, and
 * checks each loads as the same picture in the plain 40-byte form. Form describes a header, and
 * Header writes the file header, info header, masks, colour table and gap. Write then adds the
 * rows, with colours first reduced to what the tested masks hold so both files hold equal values.
 * Load puts the bytes in a temp file and detaches the first image. Other tests check how channels
 * scale to 8 bits, which headers are refused with which message, and that mutated files load or
 * fail without harm.
 */
#include "ImageFileFixtures.h"

#include "Grafik/BitFields.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using QZ::Graphic::BitFieldMasks;
using QZ::Graphic::ImageData;
using namespace fixtures;

// Bitmaps in every header form, mask layout and row order are written here
// from one picture, and each must load as the same picture written in the
// plain 40-byte form does.
namespace
{
// An odd width makes rows need padding: 24-bit rows of 15 bytes become 16.
constexpr int Width = 5;
constexpr int Height = 3;

// Fields go red, green, blue, alpha; MasksRGBA puts red in the top byte, and MasksBGR puts blue
// high.
constexpr BitFieldMasks Masks555{0x7C00, 0x03E0, 0x001F, 0};
constexpr BitFieldMasks Masks565{0xF800, 0x07E0, 0x001F, 0};
constexpr BitFieldMasks Masks1555{0x7C00, 0x03E0, 0x001F, 0x8000};
constexpr BitFieldMasks Masks4444{0x0F00, 0x00F0, 0x000F, 0xF000};
constexpr BitFieldMasks Masks444{0x0F00, 0x00F0, 0x000F, 0};
constexpr BitFieldMasks Masks888{0xFF0000, 0xFF00, 0xFF, 0};
constexpr BitFieldMasks Masks8888{0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr BitFieldMasks MasksRGBA{0xFF000000, 0xFF0000, 0xFF00, 0xFF};
constexpr BitFieldMasks MasksBGR{0xFF, 0xFF00, 0xFF0000, 0};
constexpr BitFieldMasks Masks1010102{0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000};

// A header form: info header size, bit count, compression, masks, colour
// table entries, row order and the bytes between table and pixels.
struct Form
{
    // The defaults are the plain form: 40-byte header, 24 bits, no compression, no table,
    // bottom-up rows and no gap.
    Form(uint32_t headerSize = 40, uint32_t bits = 24, uint32_t compression = 0, BitFieldMasks masks = {},
         uint32_t entries = 0, bool topDown = false, uint32_t gap = 0)
        : headerSize(headerSize), bits(bits), compression(compression), masks(masks), entries(entries),
          topDown(topDown), gap(gap)
    {
    }

    uint32_t headerSize;
    uint32_t bits;
    uint32_t compression;
    BitFieldMasks masks;
    uint32_t entries;
    bool topDown;
    uint32_t gap;
};

// An 8-bit channel as the nearest level of a mask, and that level back.
uint32_t Level(uint32_t value, uint32_t mask)
{
    // max is the mask shifted down to bit 0, e.g. 0x07E0 gives 63. A value of 200 gives (200 * 63
    // + 127) / 255 = 49, the nearest level.
    uint64_t max = mask ? uint64_t(mask) >> std::countr_zero(mask) : 0;
    return uint32_t((value * max + 127) / 255);
}

uint32_t Channel(uint32_t level, uint32_t mask)
{
    uint64_t max = mask ? uint64_t(mask) >> std::countr_zero(mask) : 0;
    // Level 49 of 63 comes back as (49 * 255 + 31) / 63 = 198. An empty mask gives 0.
    return max ? uint32_t((level * 255 + max / 2) / max) : 0;
}

uint32_t Pack(uint32_t argb, const BitFieldMasks& m)
{
    // Each level is shifted to its mask's lowest bit; an empty mask adds nothing.
    auto put = [](uint32_t value, uint32_t mask) { return mask ? Level(value, mask) << std::countr_zero(mask) : 0; };
    return put(argb >> 24 & 0xFF, m.alpha) | put(argb >> 16 & 0xFF, m.red) | put(argb >> 8 & 0xFF, m.green) |
           put(argb & 0xFF, m.blue);
}

// The colour as the masks can hold it; no alpha where they have none.
uint32_t Quantize(uint32_t argb, const BitFieldMasks& m)
{
    // A colour after a trip through the masks; with no alpha mask the alpha byte becomes 0.
    auto q = [](uint32_t value, uint32_t mask) { return Channel(Level(value, mask), mask); };
    return q(argb >> 24 & 0xFF, m.alpha) << 24 | q(argb >> 16 & 0xFF, m.red) << 16 |
           q(argb >> 8 & 0xFF, m.green) << 8 | q(argb & 0xFF, m.blue);
}

// The picture's colour at (x, y), or its palette index, top row first.
uint32_t PictureColor(int x, int y)
{
    // A fixed function of the pixel's index, so every write of the picture is the same.
    uint32_t i = uint32_t(y * Width + x);
    return (i * 0x3B000000u + 0x20000000u) ^ (i * 0x00A1C7E5u + 0x00132435u);
}

uint32_t PictureIndex(int x, int y, uint32_t entries)
{
    // Stepping by 7 spreads the indices over the table; with 5 entries, pixel (1, 0) gets 7 % 5 =
    // 2.
    return uint32_t(y * Width + x) * 7 % entries;
}

uint32_t TableColor(uint32_t i)
{
    // Only 24 bits are kept, since a table entry holds no alpha.
    return (i * 0x00250B3Du + 0x00805020u) & 0xFFFFFF;
}

BitFieldMasks MasksOf(const Form& f)
{
    // Masks count only with bit fields; otherwise 16 bits means 5-5-5 and any other depth 8-8-8-8.
    // A form with masks but no compression 3 therefore packs as 8-8-8-8.
    if (f.compression == 3)
        return f.masks;
    return f.bits == 16 ? Masks555 : Masks8888;
}

// Headers, masks, colour table and gap of the form, up to its pixels.
Bytes Header(const Form& f, int width, int height)
{
    // The 12-byte core header has 16-bit sides and 3-byte table entries.
    bool core = f.headerSize == 12;
    // A count is written only when it is below the full table: 16 entries at 8 bits write 16, and
    // 256 write 0.
    uint32_t full = f.bits <= 8 ? 1u << f.bits : 0;
    uint32_t entryBytes = core ? 3 : 4;
    // A 40-byte header with bit fields carries its three masks right after it.
    uint32_t masksAfter = f.headerSize == 40 && f.compression == 3 ? 12 : 0;
    // For 4 bits, a 108-byte header, 5 entries and a gap of 7: 14 + 108 + 0 + 20 + 7 = 149.
    uint32_t offset = 14 + f.headerSize + masksAfter + f.entries * entryBytes + f.gap;

    Bytes b;
    b.Text("BM").U32(0).U32(0).U32(offset);
    if (core)
        b.U32(12).U16(uint32_t(width)).U16(uint32_t(height)).U16(1).U16(f.bits);
    else
    {
        // A negative height marks top-down rows.
        b.U32(f.headerSize).U32(uint32_t(width)).U32(uint32_t(f.topDown ? -height : height)).U16(1).U16(f.bits);
        // The fields are compression, image size 0, both resolutions, the entry count and an
        // important count of 0.
        b.U32(f.compression).U32(0).U32(2835).U32(2835).U32(f.entries < full ? f.entries : 0).U32(0);
        if (f.headerSize >= 52)
            b.U32(f.masks.red).U32(f.masks.green).U32(f.masks.blue);
        if (f.headerSize >= 56)
            b.U32(f.masks.alpha);
        if (f.headerSize >= 108)
            b.Text("BGRs");
        // The rest of a longer header is zero-filled. A 124-byte header has 74 bytes written by
        // here and grows to 138.
        b.resize(14 + f.headerSize, 0);
        if (masksAfter)
            b.U32(f.masks.red).U32(f.masks.green).U32(f.masks.blue);
    }
    for (uint32_t i = 0; i < f.entries; ++i)
    {
        uint32_t c = TableColor(i);
        // Entries are stored blue, green, red, with a zero fourth byte outside the core form.
        b.U8(c).U8(c >> 8).U8(c >> 16);
        if (!core)
            b.U8(0);
    }
    // Gap bytes are non-zero, so pixels read from the gap would differ from the plain file's.
    b.insert(b.end(), f.gap, 0xA5);
    return b;
}

// The picture written in the form; colours are first reduced to what
// reduce can hold, so that two forms hold the same picture.
Bytes Write(const Form& f, const BitFieldMasks& reduce)
{
    Bytes b = Header(f, Width, Height);
    BitFieldMasks masks = MasksOf(f);
    for (int stored = 0; stored < Height; ++stored)
    {
        // Rows are stored bottom row first unless the form is top-down.
        int y = f.topDown ? stored : Height - 1 - stored;
        Bytes row;
        for (int x = 0; x < Width; ++x)
        {
            // The picture's colour is reduced to reduce's levels, so the form and the plain file
            // store equal values.
            uint32_t color = Quantize(PictureColor(x, y), reduce);
            if (f.bits <= 8)
            {
                uint32_t index = PictureIndex(x, y, f.entries);
                // At 4 bits two pixels share a byte. x = 2 opens a byte in the high nibble, and x
                // = 3 shifts by 8 - 4 * 2 = 0 into the low one.
                uint32_t perByte = 8 / f.bits;
                if (x % perByte == 0)
                    row.U8(0);
                row.back() |= uint8_t(index << (8 - f.bits * (x % perByte + 1)));
            }
            else if (f.bits == 16)
                row.U16(Pack(color, masks));
            else if (f.bits == 24)
                row.U8(color).U8(color >> 8).U8(color >> 16);
            else
                row.U32(Pack(color, masks));
        }
        // Rows are padded to 4 bytes: 24-bit rows go from 15 to 16 bytes, and 1-bit rows from 1 to
        // 4.
        row.resize((row.size() + 3) / 4 * 4, 0);
        b.Append(row);
    }
    return b;
}

std::unique_ptr<ImageData> Load(const std::vector<uint8_t>& bytes)
{
    TempFile file("form.bmp");
    file.Write(bytes);
    std::unique_ptr<ImageSet> set = LoadSet(file);
    // The detached image passes to the unique_ptr; a failed load gives null.
    return set ? std::unique_ptr<ImageData>(set->DetachImage(0, 0)) : nullptr;
}
}

TEST(CFormatBMPHeaderForms, EachFormLoadsAsThePlainForm)
{
    struct Case
    {
        const char* what;
        Form form;
        Form plain;
        uint32_t format;
    };
    const Form plain1{40, 1, 0, {}, 2}, plain8{40, 8, 0, {}, 256}, plain24{40, 24};
    const Form plain555{40, 16}, plain565{40, 16, 3, Masks565}, plain32{40, 32};
    // Core headers have no entry count, so the table length follows from the pixel offset. With
    // one entry, 7i % 1 puts every pixel on index 0.
    const Case cases[] = {
        {"1-bit, core header", {12, 1, 0, {}, 2}, plain1, 12},
        {"1-bit, one entry, V5, top-down", {124, 1, 0, {}, 1, true}, {40, 1, 0, {}, 1}, 12},
        {"4-bit, core header, 5 entries cut by the offset", {12, 4, 0, {}, 5}, {40, 4, 0, {}, 5}, 11},
        {"4-bit, 5 entries, V4, gap", {108, 4, 0, {}, 5, false, 7}, {40, 4, 0, {}, 5}, 11},
        {"8-bit, core header, 16 entries", {12, 8, 0, {}, 16}, {40, 8, 0, {}, 16}, 1},
        {"8-bit, 16 entries, V5, top-down, gap", {124, 8, 0, {}, 16, true, 3}, {40, 8, 0, {}, 16}, 1},
        {"8-bit, 56-byte header", {56, 8, 0, {}, 256}, plain8, 1},
        {"24-bit, core header", {12, 24}, plain24, 5},
        {"24-bit, V5, top-down", {124, 24, 0, {}, 0, true}, plain24, 5},
        {"24-bit, gap", {40, 24, 0, {}, 0, false, 6}, plain24, 5},
        {"5-5-5, V5", {124, 16}, plain555, 3},
        {"5-5-5 bit fields, V4", {108, 16, 3, Masks555}, plain555, 3},
        {"5-5-5 bit fields, top-down", {40, 16, 3, Masks555, 0, true}, plain555, 3},
        {"5-6-5, V5", {124, 16, 3, Masks565}, plain565, 3},
        {"5-6-5, 52-byte header, gap", {52, 16, 3, Masks565, 0, false, 2}, plain565, 3},
        {"1-5-5-5, V5", {124, 16, 3, Masks1555}, plain32, 7},
        {"4-4-4-4, 56-byte header", {56, 16, 3, Masks4444}, plain32, 7},
        {"4-4-4, V4", {108, 16, 3, Masks444}, plain32, 6},
        {"8-8-8, V5", {124, 32, 3, Masks888}, plain32, 6},
        {"8-8-8-8, V5", {124, 32, 3, Masks8888}, plain32, 7},
        {"8-8-8-8, 56-byte header, top-down, gap", {56, 32, 3, Masks8888, 0, true, 5}, plain32, 7},
        {"8-8-8-8 red first, V4", {108, 32, 3, MasksRGBA}, plain32, 7},
        {"8-8-8 blue high, 40-byte bit fields", {40, 32, 3, MasksBGR}, plain32, 6},
        {"10-10-10-2, V5", {124, 32, 3, Masks1010102}, plain32, 7},
        {"8-8-8 without bit fields, V5", {124, 32, 0, Masks8888}, plain32, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BitFieldMasks reduce = MasksOf(c.form);
        // Both files are written with the form's masks as reduce, so only the header form differs;
        // rows must match byte for byte and the palettes must be equal.
        std::unique_ptr<ImageData> loaded = Load(Write(c.form, reduce));
        std::unique_ptr<ImageData> expected = Load(Write(c.plain, reduce));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(loaded->GetFormat(), c.format);
        ASSERT_EQ(loaded->GetWidth(), Width);
        ASSERT_EQ(loaded->GetHeight(), Height);
        // A 32-bit plain file keeps alpha in its fourth byte.
        ASSERT_EQ(loaded->GetLineBytes(), expected->GetLineBytes());
        for (int y = 0; y < Height; ++y)
            EXPECT_EQ(memcmp(loaded->GetRow(y), expected->GetRow(y), size_t(loaded->GetLineBytes())), 0) << "row " << y;
        EXPECT_TRUE(loaded->GetPalette() == expected->GetPalette());
    }
}

// Each channel's level l of n bits becomes the 8-bit value nearest to
// l * 255 / (2^n - 1).
TEST(CFormatBMPHeaderForms, ChannelsScaleToEightBits)
{
    struct Case
    {
        const char* what;
        uint32_t bits;
        BitFieldMasks masks;
        uint32_t value;
        uint32_t argb;
    };
    // 4-4-4-4 with 0x1842 holds levels alpha 1, red 8, green 4 and blue 2, and each becomes level
    // * 17: 0x11, 0x88, 0x44, 0x22. A one-bit red becomes 255, and a missing mask gives 0.
    const Case cases[] = {
        {"10-10-10-2: 1023, 512, 0, 1", 32, Masks1010102, 0x7FF80000u, 0x55FF8000u},
        {"10-10-10-2: 3, 7, 2, 3", 32, Masks1010102, 0xC0301C02u, 0xFF010200u},
        {"1-5-5-5: 16, 1, 30, 1", 16, Masks1555, 0xC03Eu, 0xFF8408F7u},
        {"4-4-4-4: 8, 4, 2, 1", 16, Masks4444, 0x1842u, 0x11884422u},
        {"no green mask", 32, {0xFF0000, 0, 0xFF, 0}, 0xFFFFFFFFu, 0x00FF00FFu},
        {"one-bit red", 16, {0x8000, 0, 0, 0}, 0x8000u, 0x00FF0000u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A 1 x 1 image: a 16-bit pixel is followed by two padding bytes to fill its 4-byte row.
        Bytes b = Header({124, c.bits, 3, c.masks}, 1, 1);
        if (c.bits == 16)
            b.U16(c.value).U16(0);
        else
            b.U32(c.value);
        std::unique_ptr<ImageData> image = Load(b);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetFormat(), c.masks.alpha ? 7u : 6u);
        EXPECT_EQ(image->GetPixel(0, 0), c.argb);
    }
}

TEST(CFormatBMPHeaderForms, NewFieldsThatCannotBeReadAreRefused)
{
    ViewerRecorder viewer;
    struct Case
    {
        std::string what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    auto form = [](Form f) { return Write(f, MasksOf(f)); };
    // Overwrites a little-endian 32-bit field. Byte 10 is the pixel offset, 14 the info header
    // size and 30 the compression.
    auto with32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
        return b;
    };
    const Bytes v5 = form({124, 32, 3, Masks8888});
    const Bytes bitFields = form({40, 16, 3, Masks565});
    const Bytes rgb24 = form({40, 24});
    std::vector<Case> cases;
    for (uint32_t size : {0u, 4u, 11u, 16u, 41u, 64u, 100u, 125u, 0xFFFFFFFFu})
        cases.push_back({"header size " + std::to_string(size), with32(rgb24, 14, size), "biSize"});
    for (uint32_t compression : {4u, 5u, 6u, 7u, 0xFFFFFFFFu})
        cases.push_back(
            {"compression " + std::to_string(compression), with32(rgb24, 30, compression), "biCompression"});
    cases.push_back({"RLE8 at 24 bits", with32(rgb24, 30, 1), "biCompression"});
    cases.push_back({"RLE4 at 8 bits", form({40, 8, 2, {}, 256}), "biCompression"});
    cases.push_back({"bit fields at 8 bits", form({40, 8, 3, Masks565, 256}), "biCompression"});
    cases.push_back({"bit fields at 24 bits", form({40, 24, 3, Masks888}), "biCompression"});
    // The masks may not overlap or have holes, and at 16 bits no mask may reach past bit 15.
    cases.push_back({"overlapping masks", form({40, 16, 3, {0xF800, 0x0FE0, 0x1F, 0}}), "masks"});
    cases.push_back({"alpha over blue", form({124, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0x1FF}}), "masks"});
    cases.push_back({"mask with a hole", form({108, 16, 3, {0xF00F, 0x0F00, 0x00F0, 0}}), "masks"});
    cases.push_back({"mask past 16 bits", form({124, 16, 3, {0xF800, 0x7E0, 0x1F, 0xFF0000}}), "masks"});
    cases.push_back({"offset past the end", with32(rgb24, 10, uint32_t(rgb24.size() + 1)), "bfOffBits"});
    cases.push_back({"offset 2^32-1", with32(v5, 10, 0xFFFFFFFF), "bfOffBits"});
    cases.push_back({"offset 0", with32(rgb24, 10, 0), "bfOffBits"});
    cases.push_back({"offset inside the header", with32(v5, 10, 100), "bfOffBits"});
    // The 40-byte bit field file keeps its masks at bytes 54 to 65, so offset 60 falls inside
    // them.
    cases.push_back({"offset inside the masks", with32(bitFields, 10, 60), "bfOffBits"});
    auto cut = [](const Bytes& b, size_t size) { return std::vector<uint8_t>(b.begin(), b.begin() + ptrdiff_t(size)); };
    // Cut files must fail too, but their message is not checked.
    cases.push_back({"V5 cut in its header", cut(v5, 90), nullptr});
    cases.push_back({"masks after the header cut", cut(bitFields, 60), nullptr});
    cases.push_back({"core header cut", cut(form({12, 24}), 20), nullptr});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        viewer.Clear();
        TempFile file("refused.bmp");
        file.Write(c.bytes);
        EXPECT_EQ(LoadSet(file), nullptr);
        if (c.message)
        {
            // The recorded line must contain the loader's name, two spaces, then the field the
            // case broke.
            EXPECT_TRUE(viewer.ReceivedContaining(std::string("CFormatBMP::Load  ") + c.message));
        }
    }
}

TEST(CFormatBMPHeaderForms, MutatedFormsLoadOrFailCleanly)
{
    const Form forms[] = {{124, 32, 3, Masks8888, 0, true, 4}, {12, 8, 0, {}, 16, false, 2},
                          {108, 16, 3, Masks4444}, {56, 4, 0, {}, 5}};
    for (const Form& f : forms)
        EXPECT_GT(MutationRun(Write(f, MasksOf(f)), "mutant-form.bmp", 300), 0);
}
