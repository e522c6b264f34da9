// The built game folder holds every asset the code asks for, with its kind,
// size and frames.
#include "Data/Database.h"
#include "Data/FileStream.h"
#include "Data/VAssetLoader.h"
#include "Data/XMLElement.h"
#include "Data/XMLElementIterator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using QZ::Strings::XMLElement;
using Vantor::Asset::VAssetLoader;

namespace
{
// Asset kind numbers passed to the loader as its kind argument; only the kinds these tests query
// are listed here.
enum Kind
{
    Image = 1,
    ImageSection = 2,
    Animation = 3,
    Sound = 4,
    Font = 5,
    Textbase = 6,
    GUIComponent = 9,
    Tileset = 10,
    ParameterTable = 12
};

// Root of the built game folder, taken from the QZ_GAME_DIR macro; the project file and every
// asset path below are joined to it with a slash.
const std::string GameFolder = QZ_GAME_DIR;

class ContentTest : public testing::Test
{
protected:
    // One loader serves the whole suite, so the project file is parsed once before the first test
    // and every test reads the same asset tables.
    static void SetUpTestSuite()
    {
        loader = new VAssetLoader();
        ASSERT_TRUE(loader->LoadProject((GameFolder + "/Fernlock.assetproject").c_str()));
    }
    // Runs after the last test of the suite; nulling the pointer leaves no dangling loader in the
    // static.
    static void TearDownTestSuite()
    {
        delete loader;
        loader = nullptr;
    }

    // Linear scan of one kind's names in index order, where the first match wins; nullptr means no
    // asset of that kind has the name, and callers assert against it before use.
    static XMLElement* Entry(int32_t kind, const std::string& name)
    {
        for (uint32_t i = 0; i < loader->AssetCount(kind); ++i)
            if (name == loader->AssetName(kind, i))
                return loader->AssetInfo(kind, int32_t(i));
        return nullptr;
    }

    // Collects an element's direct children in document order, so index i is the i-th child; an
    // element with no children gives an empty vector.
    static std::vector<XMLElement*> Children(XMLElement* element)
    {
        std::vector<XMLElement*> children;
        for (QZ::Strings::XMLElementIterator child(element->FirstChild()); child.Element(); child = child.Next())
            children.push_back(child.Element());
        return children;
    }

    // Parses an attribute as a decimal integer; std::stoi throws std::invalid_argument on an empty
    // or non-numeric value, and gtest reports that as a failure of the test.
    static int Number(XMLElement* entry, const char* attribute) { return std::stoi(entry->Attribute(attribute)); }

    // Reads a file under the game folder in 4096-byte chunks; a file that cannot be opened yields
    // an empty vector, so the callers' minimum-size assertions also catch missing files.
    static std::vector<uint8_t> ReadFile(const std::string& relative)
    {
        std::vector<uint8_t> bytes;
        FILE* file = std::fopen((GameFolder + "/" + relative).c_str(), "rb");
        if (!file)
            return bytes;
        uint8_t buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(file);
        return bytes;
    }

    // Reads four bytes at an offset as an unsigned 32-bit value: big-endian for PNG headers,
    // little-endian for WAV headers. The bytes 00 00 03 20 give 800 big-endian.
    static uint32_t U32(const std::vector<uint8_t>& b, size_t at, bool bigEndian = false)
    {
        return bigEndian ? uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3]
                         : uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }

    // A section with its image entry and its rectangle inside the image file.
    static void ExpectSection(const std::string& name, int width = -1, int height = -1)
    {
        // ASSERT failures here return from this helper only, so the trace names the broken section
        // while the calling test goes on.
        SCOPED_TRACE(name);
        XMLElement* section = Entry(ImageSection, name);
        ASSERT_NE(section, nullptr);
        XMLElement* image = Entry(Image, section->Attribute("Image"));
        ASSERT_NE(image, nullptr);
        const std::vector<uint8_t> png = ReadFile(image->Attribute("File"));
        ASSERT_GE(png.size(), 24u);
        // PNG keeps the image width at offset 16 and the height at 20, in its IHDR chunk, and the
        // section's right and bottom edges must not pass them. A section at X 200 with Width 256
        // needs an image at least 456 wide.
        EXPECT_LE(Number(section, "X") + Number(section, "Width"), int(U32(png, 16, true)));
        EXPECT_LE(Number(section, "Y") + Number(section, "Height"), int(U32(png, 20, true)));
        EXPECT_EQ(section->Attribute("Flags"), "0");
        // A negative width or height, the default, skips that size check.
        if (width >= 0)
        {
            EXPECT_EQ(Number(section, "Width"), width);
        }
        if (height >= 0)
        {
            EXPECT_EQ(Number(section, "Height"), height);
        }
    }

    // Shared by all tests of the suite and created in SetUpTestSuite.
    static VAssetLoader* loader;
};

VAssetLoader* ContentTest::loader = nullptr;
}

TEST_F(ContentTest, AnimationsHaveFramesNamedAfterThem)
{
    // Each animation needs at least two frames, and frame i must use the section named after the
    // animation with a one-based index: the first frame of Raptor.Run.L uses Raptor.Run.L.1.
    for (const char* name : {"Raptor.Run.L", "Raptor.Run.R", "Raptor.Swim.L", "Raptor.Swim.R", "Human.Run.L",
                             "Human.Run.R", "Human.Swim.L", "Human.Swim.R", "Mammoth.Run.D", "Mammoth.Run.U", "Ptero.Fly"})
    {
        SCOPED_TRACE(name);
        XMLElement* animation = Entry(Animation, name);
        ASSERT_NE(animation, nullptr);
        const std::vector<XMLElement*> frames = Children(animation);
        ASSERT_GE(frames.size(), 2u);
        for (size_t i = 0; i < frames.size(); ++i)
        {
            EXPECT_EQ(frames[i]->Type(), "Frame");
            EXPECT_EQ(frames[i]->Attribute("Section"), std::string(name) + "." + std::to_string(i + 1));
            EXPECT_GT(std::stof(frames[i]->Attribute("Length")), 0);
            ExpectSection(frames[i]->Attribute("Section"));
        }
    }
}

TEST_F(ContentTest, SectionsTheCodeDrawsExistWithTheirSizes)
{
    // These sections only have to exist and fit in their image; the ones below also carry fixed
    // sizes.
    for (const char* name : {"Human.Trampled", "Scream.R", "Scream.UR", "Scream.DR", "Scream.UL", "Scream.DL",
                             "Scream.U", "Scream.L", "Scream.D", "Tutor.Talk.1", "Done.A"})
        ExpectSection(name);
    ExpectSection("Title.1", 256);
    ExpectSection("Title.2", 186);
    ExpectSection("Done.B.1", 256, 104);
    ExpectSection("Done.B.2", 256, 104);
    ExpectSection("Done.B.3", 58, 104);
    // Each second piece starts exactly 256 pixels right of the first. Done.B.1 to Done.B.3
    // therefore lie side by side across 256 + 256 + 58 = 570 pixels, and Title.1 and Title.2
    // across 442.
    EXPECT_EQ(Number(Entry(ImageSection, "Done.B.2"), "X"), Number(Entry(ImageSection, "Done.B.1"), "X") + 256);
    EXPECT_EQ(Number(Entry(ImageSection, "Title.2"), "X"), Number(Entry(ImageSection, "Title.1"), "X") + 256);
}

TEST_F(ContentTest, BackgroundIsAnEightHundredBySixHundredPng)
{
    const std::vector<uint8_t> png = ReadFile("images/doneback.png");
    ASSERT_GE(png.size(), 24u);
    // Bytes 1 to 3 of the PNG signature spell PNG; byte 0 is not compared.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(U32(png, 16, true), 800u);
    EXPECT_EQ(U32(png, 20, true), 600u);
}

TEST_F(ContentTest, FontsCoverTheKeyNames)
{
    for (const char* name : {"GUI", "GUI.Default"})
    {
        SCOPED_TRACE(name);
        XMLElement* font = Entry(Font, name);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(Entry(Image, font->Attribute("Image")), nullptr);
        EXPECT_EQ(Number(font, "First"), 32);
        // The glyph range runs from First to First + Count - 1, so with First 32 a Count of at
        // least 189 is needed to reach 0xDC.
        EXPECT_GE(Number(font, "First") + Number(font, "Count") - 1, 0xDC);
        EXPECT_LE(Number(font, "CellHeight"), 30);
    }
    EXPECT_EQ(Number(Entry(Font, "GUI"), "CellHeight"), 20);
}

TEST_F(ContentTest, SoundsAreMonoSixteenBitWavs)
{
    for (const char* name : {"Roar.1", "Roar.2", "Roar.3", "Scream.1", "Scream.2", "Scream.3", "Human.Saved",
                             "Human.Killed", "Level.Won", "Level.Failed", "Menu", "Trample"})
    {
        SCOPED_TRACE(name);
        XMLElement* sound = Entry(Sound, name);
        ASSERT_NE(sound, nullptr);
        const std::vector<uint8_t> wav = ReadFile(sound->Attribute("File"));
        // More than the 44 bytes of the canonical WAV header are required, so at least one sample
        // byte follows it.
        ASSERT_GT(wav.size(), 44u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        // Offset 22 holds the low byte of the channel count, 24 the sample rate, 34 the low byte
        // of the bits per sample and 40 the data chunk size.
        EXPECT_EQ(wav[22], 1);
        EXPECT_EQ(U32(wav, 24), 22050u);
        EXPECT_EQ(wav[34], 16);
        // The data size must equal everything after the header, so the data chunk directly follows
        // the format chunk and nothing trails it.
        EXPECT_EQ(U32(wav, 40), wav.size() - 44);
    }
}

TEST_F(ContentTest, TilesetHasTheTilesTheLevelsNeed)
{
    XMLElement* tileset = Entry(Tileset, "Tiles");
    ASSERT_NE(tileset, nullptr);
    const std::vector<XMLElement*> tiles = Children(tileset);
    ASSERT_GE(tiles.size(), 4u);
    // The first and fourth tiles are checked by position, so the order of tiles in the set
    // matters.
    EXPECT_EQ(tiles[0]->Attribute("Type"), "15");
    EXPECT_EQ(tiles[3]->Attribute("Type"), "240");
    std::vector<int> animatedFlows;
    bool water = false;
    for (XMLElement* tile : tiles)
    {
        const int type = Number(tile, "Type");
        // Any tile of type 0x10000 sets the flag, and at least one is required.
        water = water || type == 0x10000;
        if (tile->HasAttribute("Animation"))
        {
            ASSERT_NE(Entry(Animation, tile->Attribute("Animation")), nullptr) << tile->Attribute("Animation");
            // Animated tiles with types from 0x100 to 0x800 inclusive are gathered in tileset
            // order and must be exactly the four below, in that order; another animated type in
            // the range, such as 0x300, makes the lists differ.
            if (type >= 0x100 && type <= 0x800)
                animatedFlows.push_back(type);
        }
        else
            ExpectSection(tile->Attribute("Section"), 32, 32);
    }
    EXPECT_TRUE(water);
    EXPECT_EQ(animatedFlows, (std::vector<int>{0x100, 0x200, 0x400, 0x800}));
}

TEST_F(ContentTest, ParameterTablesOfEveryObjectType)
{
    for (const char* name : {"Raptor", "Human.Man", "Human.Trampled", "Scream", "Ptero", "Mammoth.D", "Mammoth.U"})
    {
        SCOPED_TRACE(name);
        XMLElement* table = Entry(ParameterTable, name);
        ASSERT_NE(table, nullptr);
        // All eight keys must be present, even where a value is empty.
        for (const char* key : {"Image", "Animation", "Bounds.Left", "Bounds.Top", "Bounds.W", "Bounds.H",
                                "DisplayOffset.X", "DisplayOffset.Y"})
            EXPECT_TRUE(table->HasAttribute(key)) << key;
        ExpectSection(table->Attribute("Image"));
        // An empty Animation value is not looked up; a non-empty one must name an existing
        // animation.
        if (!table->Attribute("Animation").empty())
        {
            EXPECT_NE(Entry(Animation, table->Attribute("Animation")), nullptr);
        }
    }
    // The loop above has already asserted that this table exists, so the lookup is not checked
    // again here.
    EXPECT_EQ(Entry(ParameterTable, "Human.Trampled")->Attribute("Spawn"), "OnBottom");
}

TEST_F(ContentTest, GuiDocumentAndTextDatabase)
{
    // Index -1 is passed for the GUI component kind, and the test expects back an element carrying
    // TextTable and Font attributes with a GUIDocument inside.
    XMLElement* group = loader->AssetInfo(GUIComponent, -1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Attribute("TextTable"), "GUI");
    EXPECT_NE(Entry(Font, group->Attribute("Font")), nullptr);
    XMLElement* document = group->FindByType("GUIDocument");
    ASSERT_NE(document, nullptr);
    const std::vector<XMLElement*> templates = Children(document);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0]->Type(), "Component");
    EXPECT_EQ(templates[0]->Attribute("Caption"), "Screen");

    // Exactly one text database is expected, and its file is then read straight from the game
    // folder rather than through the loader.
    ASSERT_EQ(loader->AssetCount(Textbase), 1u);
    const std::string file = loader->AssetAttribute(Textbase, 0, "File");
    EXPECT_EQ(file, "data/texts.db");
    QZ::Database::Database database;
    QZ::IO::FileStream stream((GameFolder + "/" + file).c_str(), 1);
    ASSERT_TRUE(database.Load(stream));
    QZ::Database::Table* table = database.GetTable("GUI");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->HasColumn(9));
    EXPECT_TRUE(table->HasColumn(7));
    EXPECT_EQ(table->GetText(1, 9), "Start Game");
    // The literal is split after the \xFC escape so that the following c is not read as another
    // hex digit of that escape.
    EXPECT_EQ(table->GetText(5, 7), "Taste dr\xFC" "cken");
    EXPECT_EQ(table->GetText(8, 9), "Level not loaded");
    EXPECT_EQ(table->GetText(8, 7), "Level nicht geladen");
}
