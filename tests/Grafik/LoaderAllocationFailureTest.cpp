/*
 * Runs each loader under FailEachAllocation from the FailingAllocation fixture, which calls the
 * same load lambda repeatedly. Every sweep must report that nothing escaped and that the final run
 * succeeded. The first test loads files from the QZ_FOREIGN_IMAGES folder plus BMP and IGF files
 * saved through the manager, through three entry points. The second loads the engine's own image,
 * frame and palette files after writing them with the matching Save methods.
 */
#include "ImageFileFixtures.h"

#include "FailingAllocation.h"
#include "Grafik/Animation.h"
#include "Grafik/Image.h"
#include "Grafik/Palette.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using QZ::Graphic::ImageData;
using namespace fixtures;

// Every allocation of a load may fail in turn: the load then fails as for a
// bad file (null) or still succeeds, and no std::bad_alloc leaves it.
TEST(LoaderAllocationFailure, EachFailingAllocationEndsTheLoadCleanly)
{
    ImageFormatManager& manager = ImageFormatManager::Instance();
    const std::string foreign = QZ_FOREIGN_IMAGES;
    std::vector<std::string> paths = {foreign + "/picture.png", foreign + "/picture-alpha.png",
                                      foreign + "/picture.bmp", foreign + "/picture.tga",
                                      foreign + "/picture-rle.tga"};
    TempFile indexed("allocation_indexed.bmp");
    TempFile highColour("allocation_555.bmp");
    TempFile written("allocation_igf.bmp");
    TempFile igf("allocation.igf");
    ASSERT_TRUE(manager.SaveData(indexed.Path(), Pattern(5, 3, QZ::Graphic::FormatP8).get()));
    ASSERT_TRUE(manager.SaveData(highColour.Path(), Pattern(5, 3, QZ::Graphic::FormatX1R5G5B5).get()));
    ASSERT_TRUE(manager.SaveData(written.Path(), Pattern(5, 3, QZ::Graphic::FormatR5G6B5).get()));
    // The R5G6B5 pattern's bytes are copied unchanged to an .igf path, so the same data is also
    // reached through that extension.
    igf.Write(written.Read());
    paths.insert(paths.end(), {indexed.Path(), highColour.Path(), igf.Path()});

    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        struct Walk
        {
            const char* what;
            std::function<bool()> load;
        };
        // Each path is swept through three entry points. LoadSet must give exactly one frame, and
        // GetFormatName anything but "Unknown", so the allocations made while choosing a format
        // are failed in turn as well.
        const Walk walks[] = {
            {"LoadSet",
             [&manager, &path] {
                 std::unique_ptr<ImageSet> set(manager.LoadSet(path.c_str()));
                 return set != nullptr && set->FrameCount() == 1;
             }},
            {"LoadData",
             [&manager, &path] { return std::unique_ptr<ImageData>(manager.LoadData(path.c_str())) != nullptr; }},
            {"GetFormatName",
             [&manager, &path] { return std::string(manager.GetFormatName(path.c_str())) != "Unknown"; }},
        };
        for (const Walk& walk : walks)
        {
            SCOPED_TRACE(walk.what);
            AllocationSweep sweep = FailEachAllocation(walk.load);
            EXPECT_FALSE(sweep.escaped);
            EXPECT_TRUE(sweep.finalSucceeded);
            // A positive count proves the walk allocated at least once, so the sweep really
            // injected a failure and did not pass vacuously.
            EXPECT_GT(sweep.failures, 0);
        }
    }
}

// The engine's own files: an image with its compress list and palette, a
// frame file of two frames, a palette.
TEST(LoaderAllocationFailure, EachFailingAllocationEndsAnEngineFileLoadCleanly)
{
    TempFile imageFile("allocation.img");
    TempFile frameFile("allocation.ani");
    TempFile paletteFile("allocation.pal");
    Palette palette = Palette::GreyRamp(256);
    {
        // Pixel values i % 5 include the transparent index 3, so the saved compress list holds
        // both kinds of run.
        Image image(6, 4, 8, 0, 3);
        for (int i = 0; i < 24; ++i)
            image.GetData()[i] = uint8_t(i % 5);
        image.Compress(true);
        ASSERT_TRUE(image.Save(imageFile.Path(), true, &palette));
        Animation frames;
        frames.AddFrame(new Image(image), 0.1f);
        frames.AddFrame(new Image(image), 0.25f);
        ASSERT_TRUE(frames.Save(frameFile.Path()));
        ASSERT_TRUE(palette.Save(paletteFile.Path()));
    }
    // These objects live outside the lambdas and are reused by every repeat. Each Load therefore
    // starts from whatever an earlier failed load left behind.
    Image image;
    Animation frames;
    Palette loaded;
    struct Case
    {
        const char* what;
        std::function<bool()> load;
    };
    const Case cases[] = {
        {"image file", [&] { return image.Load(imageFile.Path()) && image.GetWidth() == 6; }},
        {"frame file", [&] { return frames.Load(frameFile.Path()) && frames.GetFrameCount() == 2; }},
        {"palette", [&] { return loaded.Load(paletteFile.Path()) && loaded.Count() == 256; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AllocationSweep sweep = FailEachAllocation(c.load);
        EXPECT_FALSE(sweep.escaped);
        EXPECT_TRUE(sweep.finalSucceeded);
    }
}
