/*
 * Checks the row writers against their per-pixel forms. ReplaceRow and BlendRow must give, for
 * every source alpha and for many row lengths, exactly what WritePixel gives pixel by pixel.
 * BlendColourRow must match BlendOver, and CopyRow must copy exactly the count asked.
 */
#include "Core/RowWrite.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Quarvid;

namespace
{
// Every alpha (and colour values around the rounding points) over targets
// of differing top bytes, at row lengths that leave each tail size.
std::vector<uint32_t> Sources()
{
    std::vector<uint32_t> values;
    for (uint32_t a = 0; a < 256; ++a)
        values.push_back(a << 24 | ((a * 7 + 1) & 0xFF) << 16 | ((255 - a) & 0xFF) << 8 | ((a * 13) & 0xFF));
    return values;
}

uint32_t Target(size_t i)
{
    // Multiplying by a large odd constant with 32-bit wraparound gives each index a scattered
    // target, top byte included.
    return uint32_t(i * 2654435761u);
}
}

TEST(QuarvidRowWrite, WideRowsWriteTheSamePixelsAsOneByOne)
{
    std::vector<uint32_t> sources = Sources();
    // The rows receive the same opaque value that is OR-ed into each expected pixel's source;
    // 0xFF000000 forces every source alpha to 255.
    for (uint32_t opaque : {0u, 0xFF000000u})
        for (size_t n : {size_t(1), size_t(3), size_t(4), size_t(7), size_t(8), size_t(13), size_t(256)})
            for (size_t offset = 0; offset + n <= sources.size(); offset += n)
            {
                SCOPED_TRACE(testing::Message() << "opaque " << opaque << " n " << n << " at " << offset);
                const uint32_t* s = sources.data() + offset;
                std::vector<uint32_t> replaced(n), blended(n), expectReplaced(n), expectBlended(n);
                for (size_t i = 0; i < n; ++i)
                {
                    replaced[i] = blended[i] = expectReplaced[i] = expectBlended[i] = Target(offset + i);
                    // Replace takes the source's own alpha as its third argument, while Blend
                    // takes 0.
                    WritePixel<WriteMode::Replace>(expectReplaced[i], s[i] | opaque, (s[i] | opaque) >> 24);
                    WritePixel<WriteMode::Blend>(expectBlended[i], s[i] | opaque, 0);
                }
                ReplaceRow(replaced.data(), s, int64_t(n), opaque);
                BlendRow(blended.data(), s, int64_t(n), opaque);
                ASSERT_EQ(replaced, expectReplaced);
                ASSERT_EQ(blended, expectBlended);
            }
}

TEST(QuarvidRowWrite, ColourRowsAndCopiesMatchTheirPixelForms)
{
    // Alphas 0 and 255 are skipped; each a from 1 to 254 is both the colour's alpha and the weight
    // passed to BlendOver.
    for (uint32_t a = 1; a < 255; ++a)
    {
        uint32_t colour = a << 24 | (a * 3 & 0xFF) << 16 | (255 - a) << 8 | (a * 11 & 0xFF);
        std::vector<uint32_t> row(11), expected(11);
        for (size_t i = 0; i < row.size(); ++i)
        {
            row[i] = Target(i + a);
            expected[i] = BlendOver(row[i], colour, a);
        }
        BlendColourRow(row.data(), int64_t(row.size()), colour);
        ASSERT_EQ(row, expected) << "alpha " << a;
    }
    std::vector<uint32_t> from(21), to(21, 0);
    for (size_t i = 0; i < from.size(); ++i)
        from[i] = Target(i);
    // Only 19 of the 21 pixels are copied; to[19] staying 0 shows that the copy stops at the
    // count.
    CopyRow(to.data(), from.data(), 19);
    EXPECT_TRUE(std::equal(from.begin(), from.begin() + 19, to.begin()));
    EXPECT_EQ(to[19], 0u);
}
