/*
 * Checks that the image loader reads files made by an outside tool into the same 3 x 2 picture.
 * Each parameter names one file and says whether its alpha is checked; the test builds the path
 * under QZ_FOREIGN_IMAGES, loads it through the format manager's single instance, and compares the
 * low 24 bits of each pixel with the table.
 */
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Files written by ImageMagick (make-foreign-images.sh, run by ctest before
// this program) of one 3 x 2 picture.
namespace
{
// Expected colours as 0xRRGGBB, indexed [y][x], compared with the low 24 bits of GetPixelARGB.
const uint32_t Picture[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFFFF, 0x000000, 0x808040}};

struct ForeignFile
{
    const char* name;
    // When true the alpha byte is checked too: only pixel (0,1), the white one, is expected to be
    // fully transparent.
    bool alpha;
};

class ForeignImage : public ::testing::TestWithParam<ForeignFile>
{
};
}

TEST_P(ForeignImage, LoadsWithTheRightPixels)
{
    std::string path = std::string(QZ_FOREIGN_IMAGES) + "/" + GetParam().name;
    // The unique_ptr takes ownership of what LoadData returns; a null result fails the case and
    // prints the path.
    std::unique_ptr<QZ::Graphic::ImageData> image(ImageFormatManager::Instance().LoadData(path.c_str()));
    ASSERT_NE(image, nullptr) << path;
    ASSERT_EQ(image->GetWidth(), 3);
    ASSERT_EQ(image->GetHeight(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint32_t argb = image->GetPixelARGB(x, y);
            EXPECT_EQ(argb & 0xFFFFFF, Picture[y][x]) << "at " << x << "," << y;
            if (GetParam().alpha)
            {
                EXPECT_EQ(argb >> 24, x == 0 && y == 1 ? 0u : 255u) << "at " << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(WrittenByImageMagick, ForeignImage,
                         ::testing::Values(ForeignFile{"picture.png", false}, ForeignFile{"picture-alpha.png", true},
                                           ForeignFile{"picture.bmp", false}, ForeignFile{"picture.tga", false},
                                           ForeignFile{"picture-rle.tga", false}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.' || c == '-')
                                     c = '_';
                             return name;
                         });
