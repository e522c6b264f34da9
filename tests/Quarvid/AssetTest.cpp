/*
 * Tests the asset loader for images, image sections and bitmap fonts through a module host. Each
 * test writes small TGA pictures, loads an XML project of three asset groups, initialises the host
 * and checks which assets exist, what they hold and that the GUI is told once that loading ended.
 * Bad and randomly mutated entries must be skipped and reported while the four good entries still
 * load. Drawing whatever did load must not fail a scene.
 */
#include "App/ImageAssetRecord.h"
#include "App/ImageSection.h"
#include "Data/VAsset.h"
#include "ModuleHost.h"
#include "Util/AppPath.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using Vantor::Asset::AssetFont;
using Vantor::Asset::AssetImage;
using Vantor::Asset::AssetImageSection;

namespace
{
// A 6 x 4 picture and a font picture of two 4 x 5 cells: 'A' filling
// columns 0-2, 'B' empty.
void WritePictures()
{
    std::vector<uint32_t> picture(24);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = 0xFF000000u | uint32_t(i * 0x0A0B0C);
    ASSERT_TRUE(WriteImageFile(TestFilePath("pic.tga"), picture, 6, 4));
    std::vector<uint32_t> font(40, 0);
    for (int y = 0; y < 5; ++y)
        font[size_t(y) * 8 + (y % 3)] = 0xFFFFFFFF;
    ASSERT_TRUE(WriteImageFile(TestFilePath("font.tga"), font, 8, 5));
    // Text rather than a picture, used as the undecodable file.
    std::ofstream(TestFilePath("garbage.tga"), std::ios::binary) << "not a picture at all";
}

std::string Project(const std::string& images, const std::string& sections, const std::string& fonts)
{
    // The four named entries are the good assets. Each argument is appended inside its group after
    // the good entry, so a test adds one extra entry per group.
    return "<AssetProject>"
           "<AssetGroup Type=\"Image\">"
           "<Image Name=\"Pic\" File=\"quarvid-test\\pic.tga\"/>"
           "<Image Name=\"FontPic\" File=\"quarvid-test\\font.tga\"/>" +
           images +
           "</AssetGroup>"
           "<AssetGroup Type=\"ImageSection\">"
           "<Section Name=\"Part\" Image=\"Pic\" X=\"2\" Y=\"1\" Width=\"3\" Height=\"2\" Flags=\"4\"/>" +
           sections +
           "</AssetGroup>"
           "<AssetGroup Type=\"Font\">"
           "<Font Name=\"Small\" Image=\"FontPic\" CellWidth=\"4\" CellHeight=\"5\" First=\"65\" Count=\"2\"/>" +
           fonts + "</AssetGroup></AssetProject>";
}

int AssetsSet(Vantor::Asset::VAssetLoader& loader)
{
    int set = 0;
    for (int32_t type : {AssetImage, AssetImageSection, AssetFont})
        for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
            set += loader.Asset(type, i) != nullptr;
    return set;
}

int LoadedNotes(const RecordingGUI& gui, const Vantor::Asset::VAssetLoader& loader)
{
    int notes = 0;
    for (const RecordingGUI::Event& event : gui.events)
        notes += event.text == "AssetLoader.AssetsLoaded" && event.sender == &loader;
    return notes;
}
}

TEST(QuarvidAssets, BuildsImagesSectionsAndFontsThenTellsTheGUI)
{
    WritePictures();
    ModuleHost host;
    ASSERT_TRUE(host.LoadProject(Project("", "", "")));
    ASSERT_TRUE(host.Initialize());
    EXPECT_EQ(LoadedNotes(host.gui, host.loader), 1);
    // The loaded note is the only GUI event.
    EXPECT_EQ(host.gui.events.size(), 1u);

    Vantor::Asset::VAsset* image = host.loader.Asset(AssetImage, "Pic");
    ASSERT_NE(image, nullptr);
    auto* record = static_cast<ImageAssetRecord*>(image->Get("texture"));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->texture, nullptr);
    EXPECT_EQ(record->texture->width, 6);
    EXPECT_EQ(record->texture->height, 4);
    EXPECT_EQ(std::string(record->fileName), TestFilePath("pic.tga"));
    EXPECT_EQ(image->Get("Section"), nullptr);
    // The renderer refuses to release a texture that an asset holds.
    EXPECT_FALSE(host.renderer->ReleaseTexture(record->texture)) << "an asset's texture";

    auto* section = static_cast<ImageSection*>(host.loader.Asset(AssetImageSection, "Part")->Get("Section"));
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->texture, record->texture);
    EXPECT_EQ(section->x, 2);
    EXPECT_EQ(section->width, 3);
    EXPECT_EQ(section->flags, 4);
    // The section's right edge is (x + width) / image width = (2 + 3) / 6.
    EXPECT_FLOAT_EQ(section->right, 5.0f / 6.0f);

    auto* font = static_cast<VFont*>(host.loader.Asset(AssetFont, "Small")->Get("Font"));
    ASSERT_NE(font, nullptr);
    // 'A' ends in column 2: 3 + spacing 1; 'B' is empty and no '?': a space of 2.
    EXPECT_EQ(font->TextWidth("A"), 4);
    EXPECT_EQ(font->TextWidth("AB"), 6);
    EXPECT_EQ(font->LineHeight(0), 5);
    ASSERT_TRUE(host.renderer->BeginScene());
    EXPECT_TRUE(host.renderer->DrawText(font, 0, 0, "AB", 0xFFFFFFFF, 0.0f));
    EXPECT_TRUE(host.renderer->DrawSection(0, 0, *section, 0xFFFFFFFF, -1, -1, -1, 0.0f));
    EXPECT_TRUE(host.renderer->EndScene());

    EXPECT_TRUE(host.renderer->Shutdown());
    // Shutting the renderer down empties every asset slot.
    EXPECT_EQ(AssetsSet(host.loader), 0);
}

TEST(QuarvidAssets, LeavingLoaderTakesTheAssetsWithIt)
{
    WritePictures();
    ModuleHost host;
    ASSERT_TRUE(host.LoadProject(Project("", "", "")));
    ASSERT_TRUE(host.Initialize());
    EXPECT_EQ(AssetsSet(host.loader), 4);
    host.RemoveLoader();
    // Removing the loader empties the slots, and the renderer can still be released afterwards.
    EXPECT_EQ(AssetsSet(host.loader), 0);
    EXPECT_TRUE(host.renderer->Release());
}

TEST(QuarvidAssets, BadEntriesAreLoggedAndGetNoAsset)
{
    WritePictures();
    // A good picture just outside the program folder, which stays unread.
    const std::string outside = AppPathString("..\\quarvid-outside.tga");
    // The file is readable and well formed, so rejecting it shows the path check at work rather
    // than the decoder.
    ASSERT_TRUE(WriteImageFile(outside, std::vector<uint32_t>(4, 0xFF00FF00u), 2, 2));
    struct Case
    {
        const char* what;
        int32_t type;
        std::string image, section, font;
    };
    // Each case adds one entry named Bad. X 4 plus Width 3 ends at 7, past the 6-pixel image, and
    // 4294967297 is 2^32 + 1, too big for 32 bits. A cell 9 wide exceeds the 8-pixel font picture,
    // and 3 cells of 4 need 12 columns where it has 8.
    const Case cases[] = {
        {"no file", AssetImage, "<Image Name=\"Bad\"/>", "", ""},
        {"missing file", AssetImage, "<Image Name=\"Bad\" File=\"quarvid-test\\none.tga\"/>", "", ""},
        {"undecodable file", AssetImage, "<Image Name=\"Bad\" File=\"quarvid-test\\garbage.tga\"/>", "", ""},
        {"file above the folder", AssetImage, "<Image Name=\"Bad\" File=\"..\\quarvid-outside.tga\"/>", "", ""},
        {"dot name", AssetImage, "<Image Name=\"Bad\" File=\"quarvid-test\\.\\pic.tga\"/>", "", ""},
        {"device name", AssetImage, "<Image Name=\"Bad\" File=\"quarvid-test/Con.tga\"/>", "", ""},
        {"device prefix", AssetImage, "<Image Name=\"Bad\" File=\"\\\\.\\NUL\"/>", "", ""},
        {"stream suffix", AssetImage, "<Image Name=\"Bad\" File=\"quarvid-test\\pic.tga:x\"/>", "", ""},
        {"absolute file", AssetImage, "<Image Name=\"Bad\" File=\"C:\\pic.tga\"/>", "", ""},
        {"unknown image", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Nope\"/>", ""},
        {"section outside", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Pic\" X=\"4\" Width=\"3\"/>", ""},
        {"negative", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Pic\" Y=\"-1\"/>", ""},
        {"negative size", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Pic\" Width=\"-2\"/>", ""},
        {"huge", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Pic\" Width=\"4294967297\"/>", ""},
        {"non-numeric", AssetImageSection, "", "<S Name=\"Bad\" Image=\"Pic\" X=\"1x\"/>", ""},
        {"cell 0", AssetFont, "", "", "<F Name=\"Bad\" Image=\"FontPic\" CellWidth=\"0\" CellHeight=\"5\"/>"},
        {"cell too big", AssetFont, "", "", "<F Name=\"Bad\" Image=\"FontPic\" CellWidth=\"9\" CellHeight=\"5\"/>"},
        {"no cell height", AssetFont, "", "", "<F Name=\"Bad\" Image=\"FontPic\" CellWidth=\"4\"/>"},
        {"too many cells", AssetFont, "", "", "<F Name=\"Bad\" Image=\"FontPic\" CellWidth=\"4\" CellHeight=\"5\" Count=\"3\"/>"},
        {"past 255", AssetFont, "", "", "<F Name=\"Bad\" Image=\"FontPic\" CellWidth=\"4\" CellHeight=\"5\" First=\"255\"/>"},
        {"font of no image", AssetFont, "", "", "<F Name=\"Bad\" Image=\"Pics\" CellWidth=\"4\" CellHeight=\"5\"/>"},
    };
    ViewerRecorder viewer;
    ModuleHost host;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Everything is released and the records cleared before each case, so each check sees only
        // that case's load.
        host.renderer->Release();
        host.loader.ReleaseAll();
        host.gui.events.clear();
        viewer.Clear();
        ASSERT_TRUE(host.LoadProject(Project(c.image, c.section, c.font)));
        ASSERT_TRUE(host.Initialize());
        EXPECT_EQ(host.loader.Asset(c.type, "Bad"), nullptr);
        EXPECT_EQ(AssetsSet(host.loader), 4) << "the good entries are intact";
        EXPECT_EQ(LoadedNotes(host.gui, host.loader), 1);
        // Each rejection reaches the viewer as a message containing "Quarvid".
        EXPECT_TRUE(viewer.ReceivedContaining("Quarvid"));
    }
    DeleteFileA(outside.c_str());
}

TEST(QuarvidAssets, MutatedEntriesAndFontPicturesLoadOrFailCleanly)
{
    WritePictures();
    std::ifstream file(TestFilePath("font.tga"), std::ios::binary);
    // The intact font picture's bytes, from which each run makes a mutated copy.
    const std::string fontBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const char* values[] = {"", "0", "1", "-1", "2", "3", "4", "5", "7", "255", "256", "16384", "16385", "x", "1x",
                            " 2", "-16384", "99999999999"};
    const char* names[] = {"X", "Y", "Width", "Height", "Flags", "CellWidth", "CellHeight", "First", "Count",
                           "Spacing", "SpaceWidth"};
    // A fixed seed and a linear congruential step make the 60 runs the same on every execution;
    // each value is the upper 16 bits of the new seed.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    ModuleHost host;
    for (int run = 0; run < 60; ++run)
    {
        SCOPED_TRACE(run);
        std::string bytes = fontBytes;
        // Zero to three random bytes of the copy are overwritten, so some runs keep a valid
        // picture.
        for (int flips = int(next() % 4); flips > 0; --flips)
            bytes[next() % bytes.size()] = char(next());
        std::ofstream(TestFilePath("mutated.tga"), std::ios::binary) << bytes;
        std::string attributes[2];
        // The section and the font each get one to four attributes drawn from the lists above. The
        // values include boundaries, negatives, non-numbers and values too large for 32 bits.
        for (std::string& text : attributes)
            for (int n = int(next() % 4) + 1; n > 0; --n)
                text += std::string(" ") + names[next() % std::size(names)] + "=\"" +
                        values[next() % std::size(values)] + "\"";
        host.renderer->Release();
        host.loader.ReleaseAll();
        host.gui.events.clear();
        ASSERT_TRUE(host.LoadProject(Project(
            "<Image Name=\"M\" File=\"quarvid-test\\mutated.tga\"/>",
            "<S Name=\"MS\" Image=\"Pic\"" + attributes[0] + "/>",
            "<F Name=\"MF\" Image=\"" + std::string(next() % 2 ? "M" : "FontPic") + "\"" + attributes[1] + "/>")));
        ASSERT_TRUE(host.Initialize());
        EXPECT_EQ(LoadedNotes(host.gui, host.loader), 1);
        ASSERT_TRUE(host.renderer->BeginScene());
        // Whatever loaded is drawn at 790, 590, and a missing asset is simply skipped; the scene
        // must end either way.
        if (auto* asset = host.loader.Asset(AssetImageSection, "MS"))
            host.renderer->DrawSection(790, 590, *static_cast<ImageSection*>(asset->Get("Section")), 0xFFFFFFFF, -1,
                                       -1, -1, 0.0f);
        if (auto* asset = host.loader.Asset(AssetFont, "MF"))
            host.renderer->DrawText(static_cast<VFont*>(asset->Get("Font")), 790, 590, "ABC?", 0xFFFFFFFF, 0.0f);
        EXPECT_TRUE(host.renderer->EndScene());
    }
}
