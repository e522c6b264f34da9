/*
 * Checks how a huge texture cuts an image file into renderer textures no larger than the given
 * tile size, uploads each tile's pixels, draws the tiles at their offsets and gives the textures
 * back on a second load, a failed creation, a shutdown event or destruction. A recording renderer
 * logs its calls, uploads, draws and released textures, and the tests compare these with what the
 * image size and tile size predict. Images are written to the temporary folder and read back
 * through the format manager, so the pixel checks use what the texture itself loads.
 */
#include "RecordingRenderer.h"

#include "App/VHugeTexture.h"
#include "Data/EventProducer.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using QZ::Gamebase::tVFrameEvent;
using QZ::Graphic::ImageData;

namespace
{
// An image file in the temporary folder written through the format manager,
// removed when the object goes.
class ImageFile
{
public:
    ImageFile(const char* name, int width, int height, uint32_t format)
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        // The process id in the name keeps concurrent test processes from sharing a file.
        m_path = std::string(folder) + "qz_huge_" + std::to_string(GetCurrentProcessId()) + "_" + name;
        ImageData image;
        image.CreateData(width, height, format, 0);
        // Each byte depends on its row and column; without the i / 251 term, i * 3 would repeat
        // every 256 bytes, so two tiles 256 pixels (768 bytes) apart in a row would hold the same
        // bytes and a tile cut from the wrong column would still pass SameRect.
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < image.GetLineBytes(); ++i)
                image.GetRow(y)[i] = uint8_t(y * 7 + i * 3 + (i / 251));
        // All 256 entries get distinct colours, so a tile with a wrong or missing palette compares
        // unequal.
        if (format == QZ::Graphic::FormatP8)
            for (uint32_t i = 0; i < 256; ++i)
                image.GetPalette().SetColor(i, uint8_t(i), uint8_t(255 - i), uint8_t(i * 5));
        saved = ImageFormatManager::Instance().SaveData(m_path.c_str(), &image);
        loaded.reset(ImageFormatManager::Instance().LoadData(m_path.c_str()));
    }
    ~ImageFile() { DeleteFileA(m_path.c_str()); }

    const char* Path() const { return m_path.c_str(); }

    bool saved = false;
    // The image as the huge texture will get it.
    std::unique_ptr<ImageData> loaded;

private:
    std::string m_path;
};

// Compares the tile row by row with the same-sized rectangle whose top-left pixel is (x, y) in the
// image, using the image's bytes per pixel; the caller must keep that rectangle inside the image.
bool SameRect(const ImageData& tile, const ImageData& image, int x, int y)
{
    int bytesPerPixel = ImageData::BytesPerPixel(image.GetFormat());
    for (int row = 0; row < tile.GetHeight(); ++row)
        if (memcmp(tile.GetRow(row), image.GetRow(y + row) + size_t(x) * bytesPerPixel,
                   size_t(tile.GetWidth()) * bytesPerPixel) != 0)
            return false;
    return true;
}

// One 800 x 600 image shared by the tests, written on first use and deleted by the static's
// destructor at program exit.
ImageFile& Background()
{
    static ImageFile file("background.bmp", 800, 600, QZ::Graphic::FormatR8G8B8);
    return file;
}
}

// With 256-pixel tiles, 800 = 3 * 256 + 32 gives 4 columns and 600 = 2 * 256 + 88 gives 3 rows, so
// 12 tiles.
TEST(VHugeTextureTest, TilesOfALargeImageAreCutAndDrawnInPlace)
{
    ImageFile& file = Background();
    ASSERT_TRUE(file.saved && file.loaded);
    RecordingRenderer renderer;
    VHugeTexture texture(&renderer, nullptr);
    ASSERT_TRUE(texture.Load(file.Path(), 256, 256));
    EXPECT_EQ(texture.GetColumns(), 4);
    EXPECT_EQ(texture.GetRows(), 3);
    ASSERT_EQ(texture.GetTiles().size(), 12u);
    EXPECT_EQ(texture.GetFileName(), file.Path());
    const int widths[] = {256, 256, 256, 32};
    const int heights[] = {256, 256, 88};
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            // Tiles are stored column by column at index c * 3 + r; tile 5, for example, is column
            // 1, row 2.
            const ImageSection& tile = texture.GetTiles()[size_t(c * 3 + r)];
            EXPECT_EQ(tile.width, widths[c]);
            EXPECT_EQ(tile.height, heights[r]);
            EXPECT_EQ(tile.x, 0);
            EXPECT_EQ(tile.y, 0);
            // Each texture is made at its own tile's size (the last column is only 32 wide), so
            // every section spans its whole texture.
            EXPECT_FLOAT_EQ(tile.right, 1.0f);
        }
    }

    ASSERT_EQ(renderer.uploads.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
    {
        const RecordingRenderer::Upload& upload = renderer.uploads[i];
        EXPECT_EQ(upload.texture, texture.GetTiles()[i].texture);
        EXPECT_EQ(upload.pixels.GetFormat(), file.loaded->GetFormat());
        // Upload i belongs to column i / 3 and row i % 3; upload 7 must hold the pixels starting
        // at (512, 256).
        EXPECT_TRUE(SameRect(upload.pixels, *file.loaded, int(i / 3) * 256, int(i % 3) * 256)) << i;
    }

    // Drawing through a second renderer shows that Display uses the renderer passed to it and
    // makes no calls on the one that loaded the tiles.
    renderer.calls.clear();
    RecordingRenderer drawing;
    texture.Display(&drawing, 10, 20, 0xFFFFFFFF);
    EXPECT_TRUE(renderer.calls.empty());
    ASSERT_EQ(drawing.draws.size(), 12u);
    const RecordingRenderer::Draw& last = drawing.draws[11];
    // Draw 11 is column 3, row 2, so it lands at the origin plus (3 * 256, 2 * 256).
    EXPECT_EQ(last.x, 10 + 768);
    EXPECT_EQ(last.y, 20 + 512);
    EXPECT_EQ(last.section.texture, texture.GetTiles()[11].texture);
    EXPECT_EQ(last.colour, 0xFFFFFFFFu);
    // Display passes -1 for width, height and reserved and 0 for z on each tile's draw.
    EXPECT_EQ(last.width, -1);
    EXPECT_EQ(last.height, -1);
    EXPECT_EQ(last.reserved, -1);
    EXPECT_EQ(last.z, 0.0f);
    EXPECT_EQ(drawing.draws[4].x, 10 + 256);
    EXPECT_EQ(drawing.draws[4].y, 20 + 256);
}

TEST(VHugeTextureTest, NarrowImagesAndSingleTiles)
{
    struct Case
    {
        int width;
        int height;
        std::vector<std::string> created;
    };
    // 257 pixels wide needs a full tile and a 1-pixel one, while an image exactly one tile in size
    // needs a single texture.
    const Case cases[] = {{257, 1, {"create 256x1", "create 1x1"}}, {256, 256, {"create 256x256"}}};
    for (const Case& c : cases)
    {
        ImageFile file("narrow.bmp", c.width, c.height, QZ::Graphic::FormatR8G8B8);
        ASSERT_TRUE(file.saved && file.loaded);
        RecordingRenderer renderer;
        VHugeTexture texture(&renderer, nullptr);
        ASSERT_TRUE(texture.Load(file.Path(), 256, 256));
        std::vector<std::string> created;
        for (const std::string& call : renderer.calls)
            if (call.rfind("create", 0) == 0)
                created.push_back(call);
        EXPECT_EQ(created, c.created);
        // With a single row, upload i starts at x = i * 256.
        for (size_t i = 0; i < renderer.uploads.size(); ++i)
            EXPECT_TRUE(SameRect(renderer.uploads[i].pixels, *file.loaded, int(i) * 256, 0));
    }
}

TEST(VHugeTextureTest, IndexedImagesReachEveryTileWithTheirPalette)
{
    ImageFile file("indexed.bmp", 300, 20, QZ::Graphic::FormatP8);
    ASSERT_TRUE(file.saved && file.loaded);
    ASSERT_EQ(file.loaded->GetFormat(), QZ::Graphic::FormatP8);
    RecordingRenderer renderer;
    VHugeTexture texture(&renderer, nullptr);
    // 300 x 20 cut into 256 x 16 tiles gives 2 columns (256 + 44) and 2 rows (16 + 4), so 4
    // uploads, stored column by column.
    ASSERT_TRUE(texture.Load(file.Path(), 256, 16));
    ASSERT_EQ(renderer.uploads.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        const ImageData& tile = renderer.uploads[i].pixels;
        EXPECT_EQ(tile.GetFormat(), QZ::Graphic::FormatP8);
        // Every tile, not only the first, must carry the image's palette.
        EXPECT_TRUE(tile.GetPalette() == file.loaded->GetPalette()) << i;
        EXPECT_TRUE(SameRect(tile, *file.loaded, int(i / 2) * 256, int(i % 2) * 16)) << i;
    }
}

TEST(VHugeTextureTest, FailedCreationGivesBackTheTilesMadeSoFar)
{
    RecordingRenderer renderer;
    // The expected log shows the third creation, the 256 x 88 tile of column 0, failing; the two
    // textures already made are then released in order and no tile is kept.
    renderer.failCreation = 3;
    VHugeTexture texture(&renderer, nullptr);
    EXPECT_FALSE(texture.Load(Background().Path(), 256, 256));
    EXPECT_EQ(renderer.calls, (std::vector<std::string>{"create 256x256", "create 256x256", "create 256x88",
                                                        "release 1", "release 2"}));
    EXPECT_TRUE(texture.GetTiles().empty());
    RecordingRenderer drawing;
    texture.Display(&drawing, 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(drawing.calls.empty());
}

TEST(VHugeTextureTest, LoadsThatCannotStart)
{
    RecordingRenderer renderer;
    // A load fails without a renderer, with a file that cannot be read and with a zero tile width,
    // each time before any renderer call and without recording the file name.
    VHugeTexture detached(nullptr, nullptr);
    EXPECT_FALSE(detached.Load(Background().Path(), 256, 256));
    VHugeTexture texture(&renderer, nullptr);
    EXPECT_FALSE(texture.Load("Z:/no/such/image.png", 256, 256));
    EXPECT_FALSE(texture.Load(Background().Path(), 0, 256));
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(texture.GetFileName().empty());
}

TEST(VHugeTextureTest, SecondLoadGivesBackTheFirstTiles)
{
    RecordingRenderer renderer;
    VHugeTexture texture(&renderer, nullptr);
    // 512-pixel tiles cut 800 x 600 into 2 columns and 2 rows.
    ASSERT_TRUE(texture.Load(Background().Path(), 512, 512));
    ASSERT_EQ(texture.GetTiles().size(), 4u);
    renderer.calls.clear();
    ASSERT_TRUE(texture.Load(Background().Path(), 512, 512));
    // The second load gives back all four textures of the first before it makes anything new.
    EXPECT_EQ(std::vector<std::string>(renderer.calls.begin(), renderer.calls.begin() + 4),
              (std::vector<std::string>{"release 1", "release 2", "release 3", "release 4"}));
    EXPECT_EQ(texture.GetTiles().size(), 4u);
    // Release gives back the second set, eight textures in all, but keeps the file name.
    texture.Release();
    EXPECT_EQ(renderer.released.size(), 8u);
    EXPECT_EQ(texture.GetFileName(), Background().Path());
}

TEST(VHugeTextureTest, ShutdownEventReleasesAndStopsListening)
{
    RecordingRenderer renderer;
    EventProducer<tVFrameEvent> producer;
    {
        VHugeTexture texture(&renderer, &producer);
        ASSERT_TRUE(texture.Load(Background().Path(), 256, 256));
        // SendEvent returns true for the resize and false for the console line, so only the resize
        // is answered.
        EXPECT_TRUE(producer.SendEvent(tVFrameEvent(tVFrameEvent::WindowResized)));
        EXPECT_FALSE(producer.SendEvent(tVFrameEvent(tVFrameEvent::ConsoleLine, "quit")));
        renderer.calls.clear();
        // Shutdown releases all 12 tiles and answers false; after it the texture refuses to load.
        EXPECT_FALSE(producer.SendEvent(tVFrameEvent(tVFrameEvent::ShuttingDown)));
        EXPECT_EQ(renderer.released.size(), 12u);
        EXPECT_TRUE(texture.GetTiles().empty());
        renderer.calls.clear();
        EXPECT_FALSE(texture.Load(Background().Path(), 256, 256));
    }
    // Destruction after shutdown has no tiles left to give back.
    EXPECT_TRUE(renderer.calls.empty());
    // The destroyed texture is no longer among the listeners.
    EXPECT_FALSE(producer.SendEvent(tVFrameEvent(tVFrameEvent::WindowResized)));
}

TEST(VHugeTextureTest, AttachMovesToTheNewProducer)
{
    RecordingRenderer renderer;
    EventProducer<tVFrameEvent> first;
    EventProducer<tVFrameEvent> second;
    // Attach replaces the renderer and the producer; afterwards only the second producer reaches
    // the texture.
    VHugeTexture texture(nullptr, &first);
    texture.Attach(&renderer, &second);
    EXPECT_FALSE(first.SendEvent(tVFrameEvent(tVFrameEvent::WindowResized)));
    EXPECT_TRUE(second.SendEvent(tVFrameEvent(tVFrameEvent::WindowResized)));
}

TEST(VHugeTextureTest, CopySharesNoTexturesAndLoadsOnFirstDraw)
{
    RecordingRenderer renderer;
    EventProducer<tVFrameEvent> producer;
    VHugeTexture original(&renderer, &producer);
    ASSERT_TRUE(original.Load(Background().Path(), 256, 256));
    {
        // A copy takes the file name and renderer but none of the tiles, and its first Display
        // loads its own set.
        VHugeTexture copy(original);
        EXPECT_TRUE(copy.GetTiles().empty());
        EXPECT_EQ(copy.GetFileName(), original.GetFileName());
        RecordingRenderer drawing;
        copy.Display(&drawing, 0, 0, 0xFFFFFFFF);
        ASSERT_EQ(copy.GetTiles().size(), 12u);
        EXPECT_EQ(drawing.draws.size(), 12u);
        for (size_t i = 0; i < 12; ++i)
            EXPECT_NE(copy.GetTiles()[i].texture, original.GetTiles()[i].texture);
    }
    // Destroying the copy released exactly its own 12 textures and none of the original's.
    ASSERT_EQ(renderer.released.size(), 12u);
    for (const ImageSection& tile : original.GetTiles())
        for (VTexture* released : renderer.released)
            EXPECT_NE(tile.texture, released);

    // A copy made before the shutdown event also receives it from the producer, so its Display
    // then neither loads nor draws.
    VHugeTexture copy(original);
    producer.SendEvent(tVFrameEvent(tVFrameEvent::ShuttingDown));
    renderer.calls.clear();
    RecordingRenderer drawing;
    copy.Display(&drawing, 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(renderer.calls.empty());
    EXPECT_TRUE(drawing.calls.empty());
}
