/*
 * Checks the frame application's asset accessors against a small asset project that is written to
 * a temporary file and loaded through the global VAssetLoader. The fixture loads the project and
 * lets the frame create its assets, then installs StubAsset objects into chosen loader entries so
 * each accessor finds a known pointer. A ViewerRecorder captures the diagnostic messages the tests
 * look for. Stub entries must be cleared from the loader before ReleaseAssets, and the destructor
 * keeps that order. Image sections carry distinct x values, so a test can tell which section an
 * accessor returned.
 */
#include "App/Frame/CVFrameApp.h"
#include "App/ImageAssetRecord.h"
#include "App/VFont.h"
#include "App/VTexture.h"
#include "Data/Environment.h"
#include "Data/VAsset.h"
#include "Data/VAssetLoader.h"
#include "Data/XMLElement.h"
#include "Data/XMLText.h"
#include "GUI/GUIComponentDisplayer.h"

#include "TempFile.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Vantor::Asset;

namespace
{
// The Silent section and Silent image exist but get null answers, and Nowhere names no section.
// The Water animation holds a Skip between two Frames, Params lists B before A, Levels mixes
// decimal, hex and non-numeric text, and the GUI group names its edges by section.
const char* const Project =
    "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n"
    "<AssetProject>\r\n"
    "  <AssetGroup Type=\"ImageSection\">\r\n"
    "    <Section Name=\"Grass\" /><Section Name=\"Water.1\" /><Section Name=\"Water.2\" />\r\n"
    "    <Section Name=\"Silent\" /><Section Name=\"Edge.TL\" />\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Image\"><Image Name=\"Tiles\" /><Image Name=\"Silent\" /></AssetGroup>\r\n"
    "  <AssetGroup Type=\"Font\"><Font Name=\"GUI.Default\" /></AssetGroup>\r\n"
    "  <AssetGroup Type=\"Sound\"><Sound Name=\"#Roar.1\" /></AssetGroup>\r\n"
    "  <AssetGroup Type=\"Animation\">\r\n"
    "    <Animation Name=\"Water\"><Frame Section=\"Water.1\" Length=\"100\" />"
    "<Skip Section=\"Grass\" /><Frame Section=\"Water.2\" Length=\"50\" /></Animation>\r\n"
    "    <Animation Name=\"Bare\" />\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"Tileset\">\r\n"
    "    <Tileset Name=\"Ground\"><Tile Section=\"Grass\" Type=\"1\" />"
    "<Tile Animation=\"Water\" Section=\"Grass\" Type=\"65536\" /><Tile Section=\"Nowhere\" Type=\"2\" /></Tileset>\r\n"
    "  </AssetGroup>\r\n"
    "  <AssetGroup Type=\"ParameterTable\"><Params Name=\"Human\" B=\"2\" A=\"1\" /></AssetGroup>\r\n"
    "  <AssetGroup Type=\"ValueTable\"><Values Name=\"Levels\"><x>10</x><y>0x20</y><z>three</z></Values>"
    "</AssetGroup>\r\n"
    "  <AssetGroup Type=\"Spline\"><Spline Name=\"Path\" /></AssetGroup>\r\n"
    "  <AssetGroup Type=\"GUIComponent\" TextTable=\"GUI\" Font=\"GUI.Default\" EdgeTopLeft=\"Edge.TL\""
    " EdgeBottom=\"Grass\"><GUIDocument Name=\"Main\" /></AssetGroup>\r\n"
    "</AssetProject>\r\n";

// A module-made asset that answers one part name (any case) with a pointer.
class StubAsset : public VAsset
{
public:
    // Keeps the part name pointer without copying it, so the text must outlive the stub; every
    // caller here passes a literal.
    StubAsset(const char* part, void* answer) : m_part(part), m_answer(answer) {}
    bool Clear() override { return false; }
    void* Get(const char* name) override
    {
        // Case-insensitive match on the part name; a null name or any other part answers nullptr,
        // and so does a stub built with a null answer.
        return name && QZ::Strings::EqualsNoCase(name, m_part) ? m_answer : nullptr;
    }

private:
    const char* m_part;
    void* m_answer;
};

struct StubTexture : VTexture
{
};

class StubFont : public VFont
{
public:
    int TextWidth(const char*) override { return 0; }
    int LineHeight(int) override { return 0; }
};

// A 16x16 section whose x doubles as a marker identifying it in results.
ImageSection SectionAt(int32_t x)
{
    ImageSection section;
    section.x = x;
    section.width = 16;
    section.height = 16;
    return section;
}

class FrameAssetsTest : public ::testing::Test
{
protected:
    // Loading the project and CreateAssets must come before Install, which looks entries up by
    // name in the loaded tables.
    FrameAssetsTest() : project("frame.assetproject")
    {
        project.Write(Project);
        EXPECT_TRUE(VAssetLoader::Instance().LoadProject(project.Path()));
        EXPECT_TRUE(frame.CreateAssets());
        Install(AssetImageSection, "Grass", "Section", &grass);
        Install(AssetImageSection, "Water.1", "Section", &water1);
        Install(AssetImageSection, "Water.2", "Section", &water2);
        Install(AssetImageSection, "Edge.TL", "Section", &edge);
        // Present in the project but answering null, to show that an existing entry without data
        // is reported like a missing one.
        Install(AssetImageSection, "Silent", "Section", nullptr);
        Install(AssetImage, "Tiles", "Texture", &record);
        Install(AssetImage, "Silent", "Texture", nullptr);
        Install(AssetFont, "GUI.Default", "Font", &font);
        Install(AssetSound, "#Roar.1", "Sound", &sound);
    }
    ~FrameAssetsTest() override
    {
        // The modules' part of the release: their assets go first.
        for (const Installed& stub : installed)
            VAssetLoader::Instance().SetAsset(stub.type, stub.index, nullptr);
        frame.ReleaseAssets();
    }

    // Linear scan of the type's entries by exact name. The stub is owned by stubs and its slot is
    // recorded in installed, so it can be cleared later; an unknown name fails the test and
    // installs nothing.
    void Install(int32_t type, const char* name, const char* part, void* answer)
    {
        VAssetLoader& loader = VAssetLoader::Instance();
        for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
        {
            if (std::string(loader.AssetName(type, i)) == name)
            {
                stubs.push_back(std::make_unique<StubAsset>(part, answer));
                loader.SetAsset(type, i, stubs.back().get());
                installed.push_back({type, i});
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name;
    }

    struct Installed
    {
        int32_t type;
        uint32_t index;
    };

    // As the first member it is constructed before, and destroyed after, the frame.
    ViewerRecorder viewer;
    TempFile project;
    ImageSection grass = SectionAt(1);
    ImageSection water1 = SectionAt(2);
    ImageSection water2 = SectionAt(3);
    ImageSection edge = SectionAt(4);
    StubTexture texture;
    // Texture record pointing at the stub texture; Texture("Tiles") is expected to return &texture
    // taken from it.
    ImageAssetRecord record{&texture, "Z:\\tiles.png"};
    StubFont font;
    // The sound stub answers with a pointer to this value, and Sound() is expected to return 7.
    uint32_t sound = 7;
    std::vector<std::unique_ptr<StubAsset>> stubs;
    std::vector<Installed> installed;
    // As the last member it is destroyed first, while the stubs and the viewer still exist.
    CVFrameApp frame;
};
}

// Each row pairs an empty result with the diagnostic the viewer must have received; SCOPED_TRACE
// names the row that fails.
TEST_F(FrameAssetsTest, AccessorsAnswerFoundMissingAndNullAnswers)
{
    EXPECT_EQ(frame.Section("Grass").x, 1);
    EXPECT_EQ(frame.Texture("Tiles"), &texture);
    EXPECT_EQ(frame.Font("GUI.Default"), &font);
    EXPECT_EQ(frame.Sound("#Roar.1"), 7u);

    struct Row
    {
        std::function<bool()> empty;
        const char* message;
    };
    const Row rows[] = {
        {[&] { return frame.Section("Nope").width == 0 && !frame.Section("Nope").texture; },
         "VFrameApp::Section Section (Nope) not found"},
        {[&] { return frame.Section("Silent").width == 0; }, "VFrameApp::Section Section (Silent) not found"},
        {[&] { return frame.Texture("Nope") == nullptr; }, "VFrameApp::Texture Texture Nope not found"},
        {[&] { return frame.Texture("Silent") == nullptr; }, "VFrameApp::Texture Texture Silent not found"},
        {[&] { return frame.Font("Nope") == nullptr; }, "VFrameApp::Font Font Nope not found"},
        {[&] { return frame.Sound("Nope") == 0; }, "VFrameApp::Sound Sound Nope not found"},
        {[&] { return frame.Mesh("Rock") == nullptr; }, "VFrameApp::Mesh Mesh Rock not found"},
        {[&] { return frame.VertexBuffer("Rock") == nullptr; }, "VFrameApp::VertexBuffer VertexBuffer Rock not found"},
        {[&] { return frame.Spline("Nope").empty(); }, "VFrameApp::Spline Spline Nope not found"},
        {[&] { return frame.Animation("Nope").empty(); }, "CVFrameApp::Animation Animation Nope not found"},
        {[&] { return frame.AnimationPos("Nope").animationID == 0; },
         "CVFrameApp2d::AnimationPos Animation Nope not found"},
        {[&] { return frame.TileFlags("Nope", 5) == 0; }, "CVFrameApp::TileFlags Tile 5 not found"},
        {[&] { return frame.Tile("Nope", 6).width == 0; }, "CVFrameApp::Tile Tile 6 not found"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.message);
        EXPECT_TRUE(row.empty());
        EXPECT_TRUE(viewer.ReceivedContaining(row.message));
    }
    // Path exists in the project but has no stub, so the result is empty yet no not-found message
    // is sent.
    EXPECT_TRUE(frame.Spline("Path").empty());
    EXPECT_FALSE(viewer.ReceivedContaining("Spline Path not found"));
}

// With the service removed, each accessor must return its empty value and report the missing
// loader.
TEST_F(FrameAssetsTest, WithoutTheLoaderEveryAccessorIsEmpty)
{
    QZ::Service::Environment::Instance().RemoveService("AssetLoader");
    EXPECT_EQ(frame.Section("Grass").width, 0);
    EXPECT_EQ(frame.Texture("Tiles"), nullptr);
    EXPECT_EQ(frame.Font("GUI.Default"), nullptr);
    EXPECT_EQ(frame.Sound("#Roar.1"), 0u);
    EXPECT_TRUE(frame.Animation("Water").empty());
    EXPECT_EQ(frame.Tile("Ground", 0).width, 0);
    EXPECT_EQ(frame.TileFlags("Ground", 1), 0);
    EXPECT_EQ(frame.ParameterList("Human", "A"), "");
    for (const char* message :
         {"VFrameApp::Texture No AssetLoader found", "VFrameApp::Font No AssetLoader found",
          "VFrameApp::Sound No AssetLoader found", "CVFrameApp::Animation Missing AssetLoader Service",
          "CVFrameApp::Tile Missing AssetLoader Service", "CVFrameApp::TileFlags Missing AssetLoader Service",
          "Framework::ParameterList Missing AssetLoader Service"})
        EXPECT_TRUE(viewer.ReceivedContaining(message)) << message;
    // Restores the service so that the fixture's ReleaseAssets finds the loader again.
    QZ::Service::Environment::Instance().SetService("AssetLoader", &VAssetLoader::Instance());
}

TEST_F(FrameAssetsTest, TilesAndAnimations)
{
    // Builds the tile and animation tables that Tile, TileFlags and AnimationPos read.
    frame.SetupAssets();
    // Tile 0 shows Grass (x 1). Tile 1 shows its animation's first frame, Water.1 (x 2), not its
    // Grass section. Tile 2 names no section, and indexes 3 and -1 are out of range.
    EXPECT_EQ(frame.Tile("Ground", 0).x, 1);
    EXPECT_EQ(frame.Tile("Ground", 1).x, 2);
    EXPECT_EQ(frame.Tile("Ground", 2).width, 0);
    EXPECT_EQ(frame.Tile("Ground", 3).width, 0);
    EXPECT_EQ(frame.Tile("Ground", -1).width, 0);
    EXPECT_EQ(frame.TileFlags("Ground", 1), 65536);
    EXPECT_EQ(frame.TileFlags("Ground", 3), 0);
    EXPECT_EQ(frame.TileFlags("Ground", -1), 0);

    // The animated tile shows the frame its position reaches.
    frame.AdvanceTileAnimations(0.12f);
    // Against frame lengths 100 and 50, a step of 0.12 passes the first frame and lands on Water.2
    // (x 3); adding 0.04 makes 160, past the 150 total, so it wraps to Water.1 (x 2).
    EXPECT_EQ(frame.Tile("Ground", 1).x, 3);
    frame.AdvanceTileAnimations(0.04f);
    EXPECT_EQ(frame.Tile("Ground", 1).x, 2);
    // Even a very large step must leave the tile on a real frame, not past the end.
    frame.AdvanceTileAnimations(1.0e9f);
    EXPECT_GE(frame.Tile("Ground", 1).x, 2);

    const int32_t water = frame.AnimationPos("Water").animationID;
    const int32_t bare = frame.AnimationPos("Bare").animationID;
    EXPECT_NE(water, bare);
    // The Skip element is not counted, leaving two frames.
    EXPECT_EQ(frame.Animation("Water").size(), 2u);
    EXPECT_TRUE(frame.Animation("Bare").empty());
    struct Row
    {
        int32_t id;
        int32_t frameIndex;
        int32_t x;
    };
    // Frame 1 is Water.2 (x 3). Indexes 2, -1 and 99 are out of range and give the first frame (x
    // 2). Bare has no frames and ids -1 and 99 name no animation, so all three give an empty
    // section.
    const Row rows[] = {{water, 1, 3}, {water, 2, 2}, {water, -1, 2}, {water, 99, 2},
                        {bare, 0, 0},  {-1, 0, 0},    {99, 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.id) + " " + std::to_string(row.frameIndex));
        AnimationPos position(row.id);
        position.frame = row.frameIndex;
        EXPECT_EQ(frame.AnimationSection(position).x, row.x);
    }
}

TEST_F(FrameAssetsTest, DataAssetsAndTheirTables)
{
    // Keys come back sorted, A before B, though the project lists B first; the Name attribute is
    // not a key, and index 2 is past the end.
    EXPECT_EQ(frame.ParameterListCount("Human"), 2u);
    EXPECT_EQ(frame.ParameterListKey("Human", 0), "A");
    EXPECT_EQ(frame.ParameterListKey("Human", 1), "B");
    EXPECT_EQ(frame.ParameterListKey("Human", 2), "");
    EXPECT_EQ(frame.ParameterList("Human", "B"), "2");
    EXPECT_EQ(frame.ParameterList("Human", "Name"), "");

    EXPECT_EQ(frame.ValueTableCount("Levels"), 3u);
    EXPECT_EQ(frame.ValueList("Levels", 2), "three");
    EXPECT_EQ(frame.ValueList("Levels", 3), "");
    EXPECT_EQ(frame.ValueList("Levels", -1), "");
    // y holds 0x20 and is parsed as hexadecimal, giving 32; index 3 is out of range and gives 0.
    EXPECT_EQ(frame.ValueListNumber("Levels", 0), 10u);
    EXPECT_EQ(frame.ValueListNumber("Levels", 1), 0x20u);
    EXPECT_EQ(frame.ValueListNumber("Levels", 3), 0u);

    EXPECT_EQ(frame.ParameterList("Nope", "A"), "");
    EXPECT_EQ(frame.ParameterListCount("Nope"), 0u);
    EXPECT_EQ(frame.ValueListNumber("Nope", 0), 0u);
    EXPECT_EQ(frame.ValueTableCount("Nope"), 0u);
    // Each missing-table message says ValueList, whichever accessor sent it.
    for (const char* message :
         {"Framework::ParameterList ValueList Nope not found", "Framework::ParameterListCount ValueList Nope not found",
          "Framework::ValueList ValueList Nope not found", "Framework::ValueTableCount ValueList Nope not found"})
        EXPECT_TRUE(viewer.ReceivedContaining(message)) << message;

    // The animations stay in the framework's list.
    EXPECT_EQ(frame.GetAnimations().size(), 2u);
}

// The stubs are cleared from the loader first, as in the destructor, so ReleaseAssets finds only
// assets the frame made; afterwards the loader service is gone and no tileset remains.
TEST_F(FrameAssetsTest, ReleasingLeavesNoAssetAllocated)
{
    for (const Installed& stub : installed)
        VAssetLoader::Instance().SetAsset(stub.type, stub.index, nullptr);
    // Emptied so that the destructor does not clear the stubs a second time.
    installed.clear();
    frame.ReleaseAssets();
    EXPECT_EQ(QZ::Service::Environment::Instance().GetService("AssetLoader"), nullptr);
    EXPECT_FALSE(viewer.ReceivedContaining("is still allocated!"));
    EXPECT_EQ(VAssetLoader::Instance().AssetCount(AssetTileset), 0u);
}

TEST_F(FrameAssetsTest, TheGUIGetsItsDocumentFontAndEdges)
{
    // SetupAssets loads the GUI document; no text table is loaded, so Text returns the loader's
    // placeholder.
    frame.SetupAssets();
    EXPECT_NE(frame.GetGUILoader().Document().FindElement("GUIDocument"), nullptr);
    EXPECT_EQ(frame.GetGUILoader().Text(1), "GUILoader: No Table set");

    GUIComponentDisplayer& root = frame.GetGUI();
    root.SetDefaultFont(nullptr);
    // Marker x 9 in slots 0 and 3 shows which slots the notification overwrites.
    root.SetDefaultSection(3, SectionAt(9));
    root.SetDefaultSection(0, SectionAt(9));
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    // An event other than AssetsLoaded leaves the font and sections untouched.
    environment.NotifyService("GUI", "Other", &VAssetLoader::Instance());
    EXPECT_EQ(root.DefaultFont(), nullptr);
    EXPECT_EQ(root.DefaultSections()[0].x, 9);
    // AssetsLoaded applies the group's Font and edge attributes: slot 0 takes Edge.TL (x 4), and
    // slot 6 takes Grass (x 1) from EdgeBottom.
    environment.NotifyService("GUI", "AssetsLoaded", &VAssetLoader::Instance());
    EXPECT_EQ(root.DefaultFont(), &font);
    EXPECT_EQ(root.DefaultSections()[0].x, 4);
    EXPECT_EQ(root.DefaultSections()[6].x, 1);
    // A missing edge attribute leaves its section as it was.
    EXPECT_EQ(root.DefaultSections()[3].x, 9);
}
