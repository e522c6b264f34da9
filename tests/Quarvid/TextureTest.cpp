/*
 * Tests texture creation, upload and ownership in the Quarvid renderer. Creation walks formats 0
 * to 14: some are refused, and the rest are stored as format 7 when they carry alpha and as 6
 * otherwise. The upload test fills source images through Pattern, uploads each into both stored
 * formats, checks that the source bytes are unchanged, and compares every texture pixel with
 * GetPixelARGB of the source. The last test checks that null, foreign and already released
 * textures are refused.
 */
#include "App/ImageSection.h"
#include "Core/QuarvidRenderer.h"
#include "Grafik/ContextDescriptor.h"
#include "ModuleHost.h"

#include <gtest/gtest.h>

#include <cstring>

using QZ::Graphic::ContextDescriptor;

namespace
{
// Image data of the format whose raw pixels walk through many values; a
// palette for the indexed formats.
ContextDescriptor Pattern(uint32_t format, int width, int height)
{
    ContextDescriptor data;
    EXPECT_TRUE(data.CreateData(width, height, format, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < data.GetLineBytes(); ++x)
            data.GetRow(y)[x] = uint8_t(x * 37 + y * 101 + 11);
    if (format == QZ::Graphic::FormatP8 || format == QZ::Graphic::FormatP4 || format == QZ::Graphic::FormatP1 ||
        format == QZ::Graphic::FormatA8)
    {
        // Entry i holds i, 255 - i and i * 7 truncated to 8 bits; entry 40 gets 40, 215 and 280 -
        // 256 = 24.
        Palette palette(256);
        for (int i = 0; i < 256; ++i)
            palette.SetColor(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 7));
        data.SetPalette(palette);
    }
    return data;
}
}

TEST(QuarvidTextures, CreationStoresSixOrSevenAndRefusesBadRequests)
{
    ModuleHost host;
    ASSERT_TRUE(host.Initialize());
    VRenderer& renderer = *host.renderer;
    for (int format = 0; format <= 14; ++format)
    {
        SCOPED_TRACE(format);
        VTexture* texture = renderer.CreateTexture(3, 5, format, 0);
        // Formats 0 and 10 and any above 13 give null, and nothing needs releasing.
        if (format == 0 || format == 10 || format > 13)
        {
            EXPECT_EQ(texture, nullptr);
            continue;
        }
        ASSERT_NE(texture, nullptr);
        // Formats 2, 7, 8 and 9 are stored as format 7; every other accepted format is stored as
        // 6.
        bool alpha = format == 2 || format == 7 || format == 8 || format == 9;
        EXPECT_EQ(texture->format, alpha ? 7 : 6);
        EXPECT_EQ(texture->width, 3);
        EXPECT_EQ(texture->height, 5);
        EXPECT_TRUE(renderer.ReleaseTexture(texture));
    }
    // A side of 0, -1 or 16385 is refused on either axis.
    for (int size : {0, -1, 16385})
    {
        EXPECT_EQ(renderer.CreateTexture(size, 4, 7, 0), nullptr);
        EXPECT_EQ(renderer.CreateTexture(4, size, 7, 0), nullptr);
    }
}

TEST(QuarvidTextures, UploadsMatchGetPixelARGBAndLeaveTheSourceAlone)
{
    ModuleHost host;
    ASSERT_TRUE(host.Initialize());
    Quarvid::QuarvidRenderer renderer;
    // A renderer made here rather than the host's, so that its textures can be cast to
    // QuarvidTexture and their pixels read.
    ASSERT_TRUE(renderer.Initialize(64, 64, 32, host.window.Handle(), 0, &host.environment));
    const int width = 7, height = 3;
    for (uint32_t format = 1; format <= 13; ++format)
        for (int target : {6, 7})
        {
            SCOPED_TRACE("format " + std::to_string(format) + " into " + std::to_string(target));
            auto* texture = static_cast<Quarvid::QuarvidTexture*>(renderer.CreateTexture(width, height, target, 0));
            ASSERT_NE(texture, nullptr);
            // Format 10, which CreateTexture refuses in the test above, is not uploaded.
            if (format == 10)
                continue;
            ContextDescriptor source = Pattern(format, width, height);
            // A copy made before the upload; the memcmp below proves the upload did not write into
            // the source.
            ContextDescriptor before(source);
            bool uploaded = renderer.UploadTexture(texture, source, 0, 0);
            EXPECT_EQ(0, std::memcmp(before.GetBuffer(), source.GetBuffer(), source.GetDataSize()));
            // Format 13 is refused, but the source check above has already run for it.
            if (format == 13)
            {
                EXPECT_FALSE(uploaded);
                continue;
            }
            ASSERT_TRUE(uploaded);
            std::unique_ptr<QZ::Graphic::ImageData> wide;
            const QZ::Graphic::ImageData* reference = &source;
            // For P4 and P1, the reference pixels come from the source converted to X8R8G8B8
            // rather than straight from the packed source.
            if (format == QZ::Graphic::FormatP4 || format == QZ::Graphic::FormatP1)
            {
                wide.reset(source.ConvertTo(QZ::Graphic::FormatX8R8G8B8, 0, 0, 0, 0, 0, 0, 0));
                ASSERT_NE(wide, nullptr);
                reference = wide.get();
            }
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    uint32_t want = reference->GetPixelARGB(x, y);
                    // The table turns an alpha map into white of that alpha.
                    if (format == QZ::Graphic::FormatA8 && target == 7)
                        want = uint32_t(source.GetRow(y)[x]) << 24 | 0xFFFFFFu;
                    // Texture pixels are stored row by row with a stride of width, so (x, y) is at
                    // y * width + x.
                    uint32_t got = texture->pixels[size_t(y) * width + x];
                    // Format 6 is compared on its low 24 bits only, so its top byte may hold
                    // anything.
                    if (target == 6)
                    {
                        want &= 0xFFFFFF;
                        got &= 0xFFFFFF;
                    }
                    // At most two mismatches are printed per format and target, since wrong counts
                    // from 0 again each time.
                    if (want != got && ++wrong < 3)
                        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << got << " != " << want;
                }
        }
}

TEST(QuarvidTextures, OnlyLiveOwnTexturesReleaseOrDraw)
{
    ModuleHost host;
    ASSERT_TRUE(host.Initialize());
    VRenderer& renderer = *host.renderer;
    Quarvid::QuarvidRenderer other;
    ASSERT_TRUE(other.Initialize(64, 64, 32, host.window.Handle(), 0, &host.environment));
    // A texture owned by a second renderer, used to check that this renderer refuses what it did
    // not create.
    VTexture* foreign = other.CreateTexture(4, 4, 7, 0);
    VTexture* texture = renderer.CreateTexture(4, 4, 7, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(renderer.ReleaseTexture(foreign));
    EXPECT_FALSE(renderer.ReleaseTexture(nullptr));
    ASSERT_TRUE(renderer.BeginScene());
    // With the scene begun, a foreign texture is refused by DrawSection and SetTexture as well as
    // by ReleaseTexture.
    EXPECT_FALSE(renderer.DrawSection(0, 0, ImageSection(foreign, 0, 0, 4, 4, 0), 0xFFFFFFFF, -1, -1, -1, 0.0f));
    EXPECT_FALSE(renderer.SetTexture(0, foreign));
    std::array<VRenderer::QuadCorner, 4> corners{};
    EXPECT_FALSE(renderer.DrawQuad(corners, 0xFFFFFFFF, 0, 0, 0, 0.0f)) << "an unknown stage texture";
    EXPECT_TRUE(renderer.EndScene());
    EXPECT_TRUE(renderer.ReleaseTexture(texture));
    EXPECT_FALSE(renderer.ReleaseTexture(texture)) << "twice";
    EXPECT_TRUE(other.ReleaseTexture(foreign));
}
