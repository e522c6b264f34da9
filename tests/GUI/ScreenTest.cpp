/*
 * Tests how a GUIScreen draws its background image, and the root's table of default image
 * sections. The Screen fixture writes a 300 by 10 BMP to the temp folder, wraps it in an
 * ImageAssetRecord and PartAsset, and registers a FakeAssets as the "AssetLoader" service. That
 * loader offers the image as "Back" only after OfferImage. Tests save the renderer's call count,
 * act, and compare the calls recorded since then. Counting "create" calls tells how many textures
 * were loaded. TearDown sends a frame event before unhooking the texture producer and the service.
 */
#include "App/ImageAssetRecord.h"
#include "Data/XML.h"
#include "FakeAssets.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "GUITestSupport.h"
#include "ViewerRecorder.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
using Calls = std::vector<std::string>;

// An image file of the given size in the temporary folder, removed at the end.
class TempImage
{
public:
    // The process id and a running counter keep paths distinct across instances and processes.
    // GetTempPathA returns the folder with a trailing backslash, so plain concatenation works.
    TempImage(const char* name, int width, int height)
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        static int made = 0;
        m_path = std::string(folder) + "qz_" + name + "_" + std::to_string(GetCurrentProcessId()) + "_" +
                 std::to_string(++made) + ".bmp";
        QZ::Graphic::ImageData image;
        image.CreateData(width, height, QZ::Graphic::FormatR8G8B8, 0);
        // The result is kept because saving can fail; SetUp asserts on it before any test runs.
        m_saved = ImageFormatManager::Instance().SaveData(m_path.c_str(), &image);
    }
    ~TempImage() { DeleteFileA(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }
    bool Saved() const { return m_saved; }

private:
    std::string m_path;
    bool m_saved = false;
};

// The root with an asset loader offering the image "Back" once it is told
// to, and a frame-event producer for the textures that gives them back at
// the end.
class Screen : public GUIFixture
{
protected:
    // Declaration order matters: file must exist before record reads its path, and record before
    // image points at it.
    FakeAssets assets;
    TempImage file{"screen", 300, 10};
    ImageAssetRecord record{nullptr, file.Path()};
    PartAsset image{"Texture", &record};
    EventProducer<QZ::Gamebase::tVFrameEvent> producer;

    void SetUp() override
    {
        GUIFixture::SetUp();
        ASSERT_TRUE(file.Saved());
        QZ::Service::Environment::Instance().SetService("AssetLoader", &assets);
        root.SetTextureProducer(&producer);
    }
    void TearDown() override
    {
        // The frame event goes out while the root still holds the producer, so textures made
        // during the test are given back first.
        producer.SendEvent(QZ::Gamebase::tVFrameEvent(8));
        root.SetTextureProducer(nullptr);
        // Removing the service keeps later tests from reaching this fixture's assets after it is
        // destroyed.
        QZ::Service::Environment::Instance().RemoveService("AssetLoader");
        GUIFixture::TearDown();
    }
    void OfferImage() { assets.assets[{Vantor::Asset::AssetImage, "Back"}] = &image; }
    GUIScreen* AddScreen(GUI::ComponentContainer* parent, int x, int y, const char* imageName)
    {
        auto* screen = new GUIScreen(x, y, 400, 300, 0);
        screen->SetImageName(imageName);
        parent->Add(screen);
        return screen;
    }
    // The draws and blend modes among the calls from the index on.
    Calls DrawsFrom(size_t first) const
    {
        Calls draws;
        for (const std::string& call : CallsFrom(first))
            if (call.rfind("draw", 0) == 0 || call == "blend 1")
                draws.push_back(call);
        return draws;
    }
    size_t Creations() const
    {
        // This counts over all recorded calls, not from an index, so it totals every texture
        // created so far in the test.
        return size_t(std::count_if(renderer.calls.begin(), renderer.calls.end(),
                                    [](const std::string& call) { return call.rfind("create", 0) == 0; }));
    }
};

TEST_F(Screen, TheFirstScreensImageIsTheBackgroundLoadedOnce)
{
    ViewerRecorder viewer;
    GUIScreen* screen = AddScreen(&root, 0, 0, "Back");
    size_t first = renderer.calls.size();
    // Before OfferImage, the background only sets the blend and logs that "Back" is missing.
    root.DisplayBackground();
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 1"}));
    EXPECT_TRUE(viewer.ReceivedContaining("GUIComponentDisplayer::DisplayBackground Image (Back) not found"));

    OfferImage();
    first = renderer.calls.size();
    root.DisplayBackground();
    // The 300-pixel-wide image is loaded as two textures, drawn at x 0 and x 256.
    EXPECT_EQ(Creations(), 2u);
    EXPECT_EQ(DrawsFrom(first), (Calls{"blend 1", "draw 0,0", "draw 256,0"}));
    first = renderer.calls.size();
    root.DisplayBackground();
    // A repeat draws the same tiles and the full call list contains no create, so the background
    // is loaded once.
    EXPECT_EQ(CallsFrom(first), (Calls{"blend 1", "draw 0,0", "draw 256,0"}));

    root.SetClipRect(0, 0, 800, 600);
    first = renderer.calls.size();
    // The screen that serves as the background draws nothing when drawn as a component, and
    // creates no textures.
    root.DrawComponentClipped(screen);
    EXPECT_EQ(DrawsFrom(first), Calls{});
    EXPECT_EQ(Creations(), 2u);
}

TEST_F(Screen, OtherScreensDrawTheirOwnImage)
{
    OfferImage();
    GUIScreen* bottom = AddScreen(&root, 0, 0, "Back");
    GUIScreen* upper = AddScreen(&root, 100, 50, "Back");
    GUIScreen* inner = AddScreen(bottom, 10, 20, "Back");
    root.SetClipRect(0, 0, 800, 600);
    size_t first = renderer.calls.size();
    root.DrawComponentClipped(upper);
    // upper sits at (100, 50), so its two tiles go to x 100 and 100 + 256 = 356.
    EXPECT_EQ(DrawsFrom(first), (Calls{"draw 100,50", "draw 356,50"}));
    first = renderer.calls.size();
    root.DrawComponentClipped(bottom);
    // bottom is the background screen, so drawing it draws only its child inner, at (10, 20) and
    // (266, 20).
    EXPECT_EQ(DrawsFrom(first), (Calls{"draw 10,20", "draw 266,20"}));
    // Four textures: two each for upper and inner. The background screen's own texture stays empty
    // because DisplayBackground was never called.
    EXPECT_EQ(Creations(), 4u);
    EXPECT_FALSE(inner->BackgroundTexture().GetTiles().empty());
    EXPECT_TRUE(bottom->BackgroundTexture().GetTiles().empty());
}

TEST_F(Screen, AMissingImageIsLoggedAtEachDrawing)
{
    // The empty-named screen is first on the root, so missing is an ordinary screen that looks up
    // "Nope".
    AddScreen(&root, 0, 0, "");
    GUIScreen* missing = AddScreen(&root, 0, 0, "Nope");
    root.SetClipRect(0, 0, 800, 600);
    for (int frame = 0; frame < 2; ++frame)
    {
        ViewerRecorder viewer;
        root.DrawComponentClipped(missing);
        EXPECT_TRUE(viewer.ReceivedContaining("GUIScreen::DisplayOnPage Image (Nope) not found")) << frame;
    }
    // With no AssetLoader service at all, nothing is logged about the image. The service is
    // registered again afterwards for TearDown to remove.
    QZ::Service::Environment::Instance().RemoveService("AssetLoader");
    ViewerRecorder viewer;
    root.DrawComponentClipped(missing);
    EXPECT_FALSE(viewer.ReceivedContaining("Image (Nope) not found"));
    QZ::Service::Environment::Instance().SetService("AssetLoader", &assets);
}

TEST_F(Screen, WithoutAnImageAScreenDrawsLikeAComponentWithoutBackground)
{
    OfferImage();
    AddScreen(&root, 0, 0, "");
    GUIScreen* screen = AddScreen(&root, 10, 20, "");
    screen->ModifyEdge(0x2, 0);
    CountedComponent* plain = Make(nullptr, 10, 20, 400, 300);
    // The two ModifyEdge calls use different arguments, yet the two components are expected to
    // produce identical call lists.
    plain->ModifyEdge(0x8 | 0x2, 0xFFFFFFFFu);
    root.SetClipRect(0, 0, 800, 600);
    size_t first = renderer.calls.size();
    root.DrawComponentClipped(screen);
    Calls asScreen = CallsFrom(first);
    first = renderer.calls.size();
    root.DrawComponentClipped(plain);
    EXPECT_EQ(asScreen, CallsFrom(first));
    // No texture is created, even though "Back" is offered, because neither screen names an image.
    EXPECT_EQ(Creations(), 0u);
}

TEST_F(Screen, ParseXMLTakesTheImageNameAndClonesKeepIt)
{
    XML element;
    const char* text = R"(<S Image="Back" W="20" H="10"/>)";
    ASSERT_TRUE(element.LoadFromMemory(text, uint32_t(strlen(text))));
    GUIScreen screen(0, 0, 0, 0, 0);
    screen.ParseXML(element.FirstElement(), &QZ::Service::Environment::Instance());
    EXPECT_EQ(screen.ImageName(), "Back");
    EXPECT_EQ(screen.Width(), 20);
    std::unique_ptr<ICloneAble> copy(screen.Clone());
    auto* asScreen = dynamic_cast<GUIScreen*>(copy.get());
    ASSERT_NE(asScreen, nullptr);
    EXPECT_EQ(asScreen->ImageName(), "Back");
    EXPECT_EQ(asScreen->ClassName(), "Screen");
    // Parsing a null element resets the image name to empty.
    screen.ParseXML(nullptr, nullptr);
    EXPECT_EQ(screen.ImageName(), "");
}

TEST_F(Screen, DefaultSectionsGrowToTheIndexAndStopAtFifty)
{
    ImageSection marked(nullptr, 7, 8, 9, 10, 0);
    size_t before = root.DefaultSections().size();
    root.SetDefaultSection(20, marked);
    // Setting index 20 grows the table to at least 21 entries.
    ASSERT_EQ(root.DefaultSections().size(), std::max<size_t>(before, 21));
    EXPECT_EQ(root.DefaultSections()[20].x, 7);
    // Any slots opened up to fill the gap hold empty sections: no texture and zero size.
    for (size_t i = before; i < 20; ++i)
    {
        EXPECT_EQ(root.DefaultSections()[i].texture, nullptr);
        EXPECT_EQ(root.DefaultSections()[i].width, 0);
        EXPECT_EQ(root.DefaultSections()[i].height, 0);
    }
    size_t afterTwenty = root.DefaultSections().size();
    root.SetDefaultSection(50, marked);
    // Index 50 and 0xFFFFFFFF are both ignored, so the size stays put; index 49 grows the table to
    // exactly 50.
    root.SetDefaultSection(0xFFFFFFFFu, marked);
    EXPECT_EQ(root.DefaultSections().size(), afterTwenty);
    root.SetDefaultSection(49, marked);
    EXPECT_EQ(root.DefaultSections().size(), 50u);

    root.SetDefaultSection(16, marked);
    GUIComponent c(0);
    // A fresh GUIComponent reads the root's default sections, so slot 16 shows the marked x of 7.
    EXPECT_EQ(c.Section(16).x, 7);
    EXPECT_EQ(c.Section(15).width, 0);
    // The marked entries are reset so later tests see empty defaults.
    root.SetDefaultSection(16, ImageSection());
    root.SetDefaultSection(20, ImageSection());
    root.SetDefaultSection(49, ImageSection());
}
}
