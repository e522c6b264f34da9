/*
 * Checks that the PNG loader gives the same result for an Adam7-interlaced file and a
 * non-interlaced file of one picture. Random builds a reproducible Picture of packed rows.
 * WritePng hands it to Encode, which drives libpng's write sequence and collects the file through
 * Append into a byte vector. The first test writes each picture both ways to two temporary files
 * and loads each through ImageFormatManager, both as a set and as plain data. It compares the two
 * loads with ExpectSamePixels, covering pixels, palette and mask. The second test loads a large
 * grey-and-alpha interlaced file while LargestAllocation records the biggest single allocation.
 */
#include "ImageFileFixtures.h"

#include "FailingAllocation.h"

#include <gtest/gtest.h>
#include <png.h>

#include <random>

using QZ::Graphic::ImageData;
using namespace fixtures;

namespace
{
// A picture as libpng writes it: rows packed as the file stores them.
struct Picture
{
    uint32_t width = 1;
    uint32_t height = 1;
    int depth = 8;
    int colorType = PNG_COLOR_TYPE_RGB;
    // One packed byte vector per row, in file order; sub-byte pixels sit from the most significant
    // bit down.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_color> palette;
    // Alphas for the first palette entries only, written to tRNS; empty when the picture is
    // opaque.
    std::vector<uint8_t> paletteAlphas;
    // For grey and RGB pictures, whether key is written to tRNS as the transparent colour.
    bool keyed = false;
    png_color_16 key{};
};

// Write callback installed by Encode: the io pointer is the vector given to png_set_write_fn, and
// each chunk libpng emits is appended in order, so the vector ends as the whole file.
void Append(png_structp png, png_bytep data, size_t size)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

// libpng reports errors by a long jump back here, so this holds no object
// with a destructor.
bool Encode(png_structp png, png_infop info, const Picture& picture, bool interlaced, png_bytepp rows,
            std::vector<uint8_t>* bytes)
{
    // setjmp comes before every libpng call here, so any libpng error jumps back to this point and
    // the function reports false.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, bytes, Append, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
    // Palette pictures pass their alphas and no key; keyed pictures pass an empty alpha list with
    // a count of zero, and the key.
    if (!picture.paletteAlphas.empty() || picture.keyed)
        png_set_tRNS(png, info, picture.paletteAlphas.data(), int(picture.paletteAlphas.size()),
                     picture.keyed ? &picture.key : nullptr);
    png_write_info(png, info);
    // With ADAM7 set, png_write_image builds the passes itself from the full rows, so both files
    // come from the same row data.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

std::vector<uint8_t> WritePng(const Picture& picture, bool interlaced)
{
    std::vector<png_bytep> rows;
    for (const std::vector<uint8_t>& row : picture.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in void functions; on
    // failure the bytes written so far are returned.
    EXPECT_TRUE(Encode(png, info, picture, interlaced, rows.data(), &bytes));
    // Frees both structs whether Encode succeeded or jumped out.
    png_destroy_write_struct(&png, &info);
    return bytes;
}

int ChannelsOf(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

// Random pixels with the row ends' spare bits clear; a palette of every
// index; the key, when keyed, is the first pixel's value.
Picture Random(uint32_t width, uint32_t height, int depth, int colorType, bool transparent)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.depth = depth;
    picture.colorType = colorType;
    // The seed mixes every parameter, so each case is reproducible and differs from the others;
    // for example 3 x 5 RGB at depth 8 (colour type 2) seeds 3·131 + 5·17 + 40 + 2 = 520.
    std::minstd_rand random(width * 131 + height * 17 + uint32_t(depth * 5 + colorType));
    size_t bits = size_t(width) * size_t(depth) * size_t(ChannelsOf(colorType));
    for (uint32_t y = 0; y < height; ++y)
    {
        // Rows round up to whole bytes: for 3 grey pixels of depth 1, bits is 3 and the row is one
        // byte.
        std::vector<uint8_t> row((bits + 7) / 8);
        for (uint8_t& byte : row)
            byte = uint8_t(random());
        if (bits % 8)
            row.back() &= uint8_t(0xFF << (8 - bits % 8));
        picture.rows.push_back(row);
    }
    // The key reads the first row, so height must be at least one.
    const std::vector<uint8_t>& first = picture.rows[0];
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        // One entry for every index the depth allows: 2 at depth 1, 256 at depth 8.
        for (int i = 0; i < 1 << depth; ++i)
            picture.palette.push_back({uint8_t(random()), uint8_t(random()), uint8_t(random())});
        if (transparent)
            for (int i = 0; i < (1 << depth) / 2 + 1; ++i)
                picture.paletteAlphas.push_back(uint8_t(random()));
    }
    else if (transparent)
    {
        picture.keyed = true;
        // Reads a channel of the first pixel. At depth 16 it takes two big-endian bytes; below 16
        // it takes the top depth bits of byte 0, so 0xB7 at depth 4 gives 0xB.
        auto sample = [&first, depth](int channel) {
            if (depth == 16)
                return uint16_t(first[size_t(channel) * 2] << 8 | first[size_t(channel) * 2 + 1]);
            return uint16_t(first[0] >> (8 - depth));
        };
        if (colorType == PNG_COLOR_TYPE_GRAY)
            picture.key.gray = sample(0);
        else
        {
            // 8-bit RGB keys take bytes 0 to 2, the first pixel's red, green and blue.
            picture.key.red = depth == 16 ? sample(0) : first[0];
            picture.key.green = depth == 16 ? sample(1) : first[1];
            picture.key.blue = depth == 16 ? sample(2) : first[2];
        }
    }
    return picture;
}

// Fatal assertions stop at the first differing pixel and report its place; palettes must match in
// count and in every entry.
void ExpectSamePixels(const ImageData& interlaced, const ImageData& plain)
{
    ASSERT_EQ(interlaced.GetFormat(), plain.GetFormat());
    ASSERT_EQ(interlaced.GetWidth(), plain.GetWidth());
    ASSERT_EQ(interlaced.GetHeight(), plain.GetHeight());
    for (int y = 0; y < plain.GetHeight(); ++y)
        for (int x = 0; x < plain.GetWidth(); ++x)
            ASSERT_EQ(interlaced.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
    const Palette& palette = plain.GetPalette();
    ASSERT_EQ(interlaced.GetPalette().Count(), palette.Count());
    for (uint32_t i = 0; i < palette.Count(); ++i)
        ASSERT_EQ(interlaced.GetPalette().Red(i) << 16 | interlaced.GetPalette().Green(i) << 8 |
                      interlaced.GetPalette().Blue(i),
                  palette.Red(i) << 16 | palette.Green(i) << 8 | palette.Blue(i))
            << "entry " << i;
}
}

// An interlaced file loads as the same picture stored without interlacing,
// for every colour type and depth, with sizes that leave passes empty.
TEST(PngInterlace, LoadsAsTheSamePictureWithoutInterlacing)
{
    struct Case
    {
        const char* what;
        int colorType;
        int depth;
        bool transparent;
    };
    const Case cases[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
        {"grey 1 keyed", PNG_COLOR_TYPE_GRAY, 1, true},
        {"grey 4 keyed", PNG_COLOR_TYPE_GRAY, 4, true},
        {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, true},
        {"grey 16 keyed", PNG_COLOR_TYPE_GRAY, 16, true},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
        {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
        {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, true},
        {"rgb 16 keyed", PNG_COLOR_TYPE_RGB, 16, true},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false},
        {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, false},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"palette 2 with alphas", PNG_COLOR_TYPE_PALETTE, 2, true},
        {"palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, true},
    };
    // Small sizes leave some Adam7 passes without pixels; at 1 x 1 only the first pass holds any.
    const uint32_t sizes[][2] = {{1, 1}, {3, 5}, {9, 7}, {5, 1}, {1, 6}, {17, 10}};
    TempFile interlacedFile("interlaced.png");
    TempFile plainFile("plain.png");
    ImageFormatManager& manager = ImageFormatManager::Instance();
    for (const Case& c : cases)
        for (const auto& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", " << size[0] << " x " << size[1]);
            Picture picture = Random(size[0], size[1], c.depth, c.colorType, c.transparent);
            interlacedFile.Write(WritePng(picture, true));
            plainFile.Write(WritePng(picture, false));

            std::unique_ptr<ImageSet> interlaced(manager.LoadSet(interlacedFile.Path()));
            std::unique_ptr<ImageSet> plain(manager.LoadSet(plainFile.Path()));
            ASSERT_NE(plain, nullptr);
            ASSERT_NE(interlaced, nullptr);
            ExpectSamePixels(*interlaced->GetImage(0, 0), *plain->GetImage(0, 0));
            // The first layer of frame 0 may carry a mask; both loads must agree on whether it
            // exists and, if it does, on its pixels.
            const ImageData* plainMask = plain->GetFrame(0)->layers[0]->mask;
            const ImageData* interlacedMask = interlaced->GetFrame(0)->layers[0]->mask;
            ASSERT_EQ(interlacedMask != nullptr, plainMask != nullptr);
            if (plainMask)
                ExpectSamePixels(*interlacedMask, *plainMask);

            std::unique_ptr<ImageData> interlacedData(manager.LoadData(interlacedFile.Path()));
            std::unique_ptr<ImageData> plainData(manager.LoadData(plainFile.Path()));
            ASSERT_NE(plainData, nullptr);
            ASSERT_NE(interlacedData, nullptr);
            ExpectSamePixels(*interlacedData, *plainData);
        }
}

// Grey and alpha split into an image and a mask of a byte a pixel each; the
// interlaced file's passes go straight into them, so no allocation is larger
// than either (the whole decoded picture is twice as large).
TEST(PngInterlace, GreyAndAlphaDecodeWithoutAWholePictureBuffer)
{
    // At 8 bits, grey plus alpha makes a 1024-byte row, so the whole decoded picture is 512 KiB
    // against 256 KiB for each one-byte plane.
    Picture picture = Random(512, 512, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false);
    TempFile file("interlaced_grey_alpha.png");
    file.Write(WritePng(picture, true));
    std::unique_ptr<ImageSet> set;
    size_t largest = 0;
    {
        // Only allocations inside this block are measured; the scope closes before any check runs.
        LargestAllocation measured;
        set.reset(ImageFormatManager::Instance().LoadSet(file.Path()));
        largest = measured.Bytes();
    }
    ASSERT_NE(set, nullptr);
    const ImageData* image = set->GetImage(0, 0);
    // Row bytes alternate grey and alpha, so pixel 511 has its grey at byte 1022 and its alpha at
    // 1023.
    EXPECT_EQ(image->GetPixel(511, 511), picture.rows[511][511 * 2]);
    EXPECT_EQ(set->GetFrame(0)->layers[0]->mask->GetPixel(511, 511), picture.rows[511][511 * 2 + 1]);
    // The largest allocation must be exactly one plane: pitch times 512 rows.
    EXPECT_EQ(largest, size_t(image->GetPitch()) * 512);
}
