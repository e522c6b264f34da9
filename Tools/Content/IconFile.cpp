/*
 * Builds a Windows icon file in memory and writes it in one go. The file is a 6-byte header, one
 * 16-byte directory entry per picture, then each picture as a 32-bit bitmap followed by its AND
 * mask. IconImage encodes one picture. WriteIcon checks the sizes, places each image after the
 * directory, and reports any write or close failure as a ContentError.
 */
#include "IconFile.h"
#include "ContentError.h"

#include <cstdio>

namespace Content
{
namespace
{
// Little-endian, low byte first, as the icon format stores its numbers.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// BITMAPINFOHEADER of twice the height, bottom-up BGRA rows, then the mask.
std::vector<uint8_t> IconImage(const Pixels& p)
{
    std::vector<uint8_t> out;
    // Each mask row holds one bit per pixel, padded to a multiple of 4 bytes. A 48-pixel row takes
    // (48 + 31) / 32 * 4 = 8 bytes.
    const uint32_t maskStride = ((uint32_t(p.width) + 31) / 32) * 4;
    Put32(out, 40);
    Put32(out, uint32_t(p.width));
    // The bitmap header counts the colour rows and the mask rows together, hence twice the height.
    Put32(out, uint32_t(p.height) * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    // The image size is the colour bytes plus the mask bytes. For 16x16 that is 1024 + 4 * 16 =
    // 1088.
    Put32(out, uint32_t(p.width) * uint32_t(p.height) * 4 + maskStride * uint32_t(p.height));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // Rows go bottom-up, and each ARGB word written little-endian gives B, G, R, A bytes.
    for (int32_t y = p.height - 1; y >= 0; --y)
        for (int32_t x = 0; x < p.width; ++x)
            Put32(out, p.At(x, y));
    for (int32_t y = p.height - 1; y >= 0; --y)
    {
        std::vector<uint8_t> row(maskStride, 0);
        for (int32_t x = 0; x < p.width; ++x)
            if ((p.At(x, y) >> 24) == 0)
                row[size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}
}

void WriteIcon(const std::string& path, const std::vector<const Pixels*>& pictures)
{
    std::vector<std::vector<uint8_t>> images;
    for (const Pixels* p : pictures)
    {
        if (p->width != p->height || p->width < 1 || p->width > 256)
            throw ContentError(path + ": icon images are square, 1 to 256 pixels");
        images.push_back(IconImage(*p));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, uint32_t(images.size()));
    // The first image starts after the 6-byte header and all directory entries. With two images it
    // starts at 38.
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i)
    {
        const uint32_t side = uint32_t(pictures[i]->width);
        // A side of 256 is written as 0, since the one-byte width and height fields cannot hold
        // 256.
        out.push_back(uint8_t(side == 256 ? 0 : side));
        out.push_back(uint8_t(side == 256 ? 0 : side));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, uint32_t(images[i].size()));
        Put32(out, offset);
        offset += uint32_t(images[i].size());
    }
    for (const auto& image : images)
        out.insert(out.end(), image.begin(), image.end());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw ContentError(path + ": cannot create the file");
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose is checked as well, since buffered data may fail to write only when the file closes.
    // The file is left in place on failure.
    if (std::fclose(file) != 0 || !written)
        throw ContentError(path + ": writing the icon failed");
}
}
