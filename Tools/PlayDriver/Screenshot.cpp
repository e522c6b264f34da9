/*
 * Converts the game's TGA screenshot into two PNGs. The image is loaded through
 * ImageFormatManager, copied into Content::Pixels as opaque ARGB and written at full size, then
 * halved by HalfSize and written again. Write failures arrive as ContentError and become the error
 * text.
 */
#include "Screenshot.h"

#include "ContentError.h"
#include "PngFile.h"
#include "Pixels.h"

#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"

#include <memory>

namespace
{
// Each pixel the average of a 2 x 2 block, channel by channel.
Content::Pixels HalfSize(const Content::Pixels& source)
{
    // An odd width or height drops the last column or row.
    Content::Pixels half(source.width / 2, source.height / 2);
    for (int32_t y = 0; y < half.height; ++y)
    {
        for (int32_t x = 0; x < half.width; ++x)
        {
            uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                uint32_t sum = 0;
                for (int32_t dy = 0; dy < 2; ++dy)
                    for (int32_t dx = 0; dx < 2; ++dx)
                        sum += source.At(2 * x + dx, 2 * y + dy) >> shift & 0xFF;
                // The sum is truncated, so values 10, 20, 30 and 41 give 25. Each 8-bit channel,
                // alpha included, is averaged separately.
                result |= (sum / 4) << shift;
            }
            half.At(x, y) = result;
        }
    }
    return half;
}
}

bool ConvertScreenshot(const std::string& tgaPath, const std::string& pngPath, const std::string& smallPngPath,
                       std::string& error)
{
    std::unique_ptr<QZ::Graphic::ImageData> image(ImageFormatManager::Instance().LoadData(tgaPath.c_str()));
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
    {
        error = "the screenshot " + tgaPath + " does not load";
        return false;
    }
    Content::Pixels pixels(image->GetWidth(), image->GetHeight());
    for (int32_t y = 0; y < pixels.height; ++y)
        for (int32_t x = 0; x < pixels.width; ++x)
            pixels.At(x, y) = image->GetPixelARGB(x, y) | 0xFF000000;
    try
    {
        Content::WritePng(pngPath, pixels);
        Content::WritePng(smallPngPath, HalfSize(pixels));
    }
    catch (const Content::ContentError& failure)
    {
        error = failure.what();
        return false;
    }
    return true;
}
