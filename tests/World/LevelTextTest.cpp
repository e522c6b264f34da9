/*
 * Tests the text form of levels. It dumps a binary level to text, builds the text back, and
 * requires both the bytes and the text to come out the same. It checks that Quote lets any string,
 * including every byte value and multi-line texts, be read back as a single word. It checks that
 * malformed sources throw ContentError naming the file and line. It runs thousands of random
 * mutants of a built level through reading, loading and clearing without leaking objects. Build
 * reads every source under the name level.txt, which is why each expected error begins with that
 * prefix.
 */
#include "ContentError.h"
#include "LevelDump.h"
#include "LevelSource.h"
#include "LevelWords.h"
#include "SourceReader.h"
#include "World/LayeredMap.h"
#include "World/TileLayer.h"

#include "WorldFixtures.h"

#include <random>

namespace
{
MapFile Build(const std::string& text)
{
    // The name given here is the file name that every ContentError message starts with.
    Content::SourceReader source("level.txt", text);
    return LevelText::ReadLevelSource(source);
}

// Dumping the bytes and building the text gives them back, and the dump of
// that build is the same text.
void ExpectRoundTrip(const ByteBuffer& bytes, const std::string& what)
{
    MapFile read;
    // Read's result is not checked, so whatever the MapFile holds after reading is what the text
    // must carry back.
    read.Read(bytes);
    const std::string text = LevelText::DumpLevel(read);
    try
    {
        const MapFile built = Build(text);
        // Comparing with the input bytes, not with read.ToBytes(), requires the text to keep every
        // byte of the input.
        EXPECT_EQ(built.ToBytes(), bytes) << what << "\n" << text;
        EXPECT_EQ(LevelText::DumpLevel(built), text) << what;
    }
    catch (const Content::ContentError& error)
    {
        // A build error becomes a failure that shows the dumped text, and the caller's loop goes
        // on.
        ADD_FAILURE() << what << ": " << error.what() << "\n" << text;
    }
}
}

TEST(LevelTextTest, BuiltFixturesRoundTrip)
{
    for (const char* name : {"basic.dat", "odd.dat", "cut.dat"})
        ExpectRoundTrip(ReadBuiltLevel(name), name);
    MapFile basic;
    ASSERT_TRUE(basic.Read(ReadBuiltLevel("basic.dat")));
    LayeredMap map;
    ASSERT_TRUE(map.Load(basic));
    auto* main = map.FindLayer("Main")->AsTileLayer();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Field(2, 2), 2);
    // 65535 is the empty cell, which the legend may not use as a value.
    EXPECT_EQ(main->Field(1, 1), 0xFFFF);
    // The trigger, extra-data record and property are looked up by key, checking fields the round
    // trip alone would not show to be read correctly.
    EXPECT_EQ(map.TriggerAreas()[4].flags, 9u);
    EXPECT_EQ(map.ExtraDataRecords()[8].text, "Wait(1000)\nMapShake(2)");
    EXPECT_EQ(map.Properties()["OnLoad"], "MapGoal(1)\nTutorText(\"Save them all\")");
}

TEST(LevelTextTest, AnyTextQuotesBack)
{
    std::string everyByte;
    // The loop starts at 1 because the NUL byte is tested separately, in the string built with an
    // explicit length of 8; a plain char pointer would end at the NUL.
    for (int c = 1; c < 256; ++c)
        everyByte += char(c);
    const std::string texts[] = {"", "plain", "two words", "a=b", "\"", "\\", "#hash", "<<END", "tab\there",
                                 std::string("nul\0byte", 8), everyByte};
    for (const std::string& text : texts)
    {
        Content::SourceReader source("t", "");
        // The keyword is not counted as a word, so the quoted text must come back as exactly one
        // word equal to the input.
        LevelText::LevelLine line(source, "property " + LevelText::Quote(text));
        ASSERT_EQ(line.Count(), 1u) << text;
        EXPECT_EQ(line.Word(0), text);
    }
    // Multi-line values go through a here-text. The last one holds a line reading END, yet the
    // dump must still build back to the same bytes.
    for (const std::string& text : {std::string("a\nb"), std::string("\n"), std::string("x\nEND\ny\n")})
    {
        MapFile file;
        file.records.emplace_back(MapProperty{"K", text, {}});
        ASSERT_TRUE(LevelText::FitsHereText(text));
        EXPECT_EQ(Build(LevelText::DumpLevel(file)).ToBytes(), file.ToBytes()) << text;
    }
}

TEST(LevelTextTest, SourceFaultsNameTheLine)
{
    const std::string layer = "tilelayer Main tile=32x32 size=64x64\nlegend # 0\ngrid\n";
    struct Case
    {
        // Only a part of the message is given, since some messages run on past it.
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"tilelayer Main\n", "level.txt:1: tilelayer needs size=WxH"},
        {"\n# note\nlayer Main\n", "level.txt:3: unknown block 'layer'"},
        {layer + "##\n#\n", "level.txt:5: a grid row of 1 cells where the layer has 2 columns"},
        {layer + "#x\n##\n", "level.txt:4: column 2: 'x' is not in the legend"},
        {layer + "##\n", "level.txt:4: the text ends inside a block"},
        {"tilelayer Main size=64x64\nlegend # 0\nlegend # 1\n", "level.txt:3: '#' is in the legend twice"},
        {"tilelayer Main size=64x64\nlegend . 0\n", "level.txt:2: '.' is the empty cell 65535"},
        {"tilelayer Main size=64x64\nlegend ab 0\n", "level.txt:2: a legend mark is one printable character"},
        {"tilelayer Main size=64x64\nlegend a 65535\n", "level.txt:2: '65535' is outside 0 to 65534"},
        {"tilelayer Main size=64x64\nobjects\n", "level.txt:2: expected 'legend C VALUE' or 'grid'"},
        {"tilelayer Main size=64x64\n", "level.txt:1: the text ends before the grid of layer Main"},
        {"tilelayer Main size=64x\n", "level.txt:1: '' is not a number"},
        {"tilelayer Main tile=32 size=64x64\n", "level.txt:1: '32' is not two numbers AxB"},
        {"tilelayer Main size=1x3000000000\n", "level.txt:1: '3000000000' is outside"},
        {"tilelayer Main size=0x0 colour=red\n", "level.txt:1: tilelayer: unknown option 'colour'"},
        {"tilelayer Main size=0x0 size=1x1\n", "level.txt:1: option size is given twice"},
        {"tilelayer \"Main size=0x0\n", "level.txt:1: a quoted text is not closed"},
        {"tilelayer \"Main\"x size=0x0\n", "level.txt:1: a quoted text runs into the next word"},
        {"tilelayer Ma\"in size=0x0\n", "level.txt:1: a quote inside a word"},
        {"property K \"\\q\"\n", "level.txt:1: unknown escape \\q"},
        {"property K \"\\x4\"\n", "level.txt:1: \\x needs two hexadecimal digits"},
        {"objects\n  object Raptor 1\nend\n", "level.txt:2: expected 'object TYPE X Y [flags=N]'"},
        {"objects\n  object Raptor 1 2\n", "level.txt:2: the text ends inside objects"},
        {"objects\n  thing\nend\n", "level.txt:2: expected 'object TYPE X Y', 'chunk' or 'end' in objects"},
        {"objects tail=00112233445566\nend\n", "level.txt:2: a tail holds fewer than 6 bytes"},
        {"camerabounds 1 2 3\n", "level.txt:1: expected 'camerabounds X Y W H'"},
        {"camerabounds 1 2 3 4 <<END\n", "level.txt:1: camerabounds takes no here-text"},
        {"trigger 1 0 0 5 5 extra=x\n", "level.txt:1: 'x' is not a number"},
        {"extra 1 type=script text=a <<END\nb\nEND\n", "level.txt:1: extra has both text= and a here-text"},
        {"extra 1 type=script <<END\nWait(1)\n", "level.txt:1: the here-text END is not closed"},
        {"property K\n", "level.txt:1: property K needs either a value or a here-text"},
        {"property K v <<END\nEND\n", "level.txt:1: property K needs either a value or a here-text"},
        {"property K <<END x\n", "level.txt:1: a here-text tag must end the line"},
        {"chunk 0x10000\n", "level.txt:1: '0x10000' is outside 0 to 65535"},
        {"chunk 0x7000 ABC\n", "level.txt:1: 'ABC' is not hexadecimal bytes"},
        {"chunk 0x7000 AB length=2\nproperty K v\n", "level.txt:2: a chunk with a declared length must come last"},
        {"chunk 0x7000 ABCD length=1\n", "level.txt:1: the declared length is below the bytes given"},
        {"tail 00\nproperty K v\n", "level.txt:2: nothing may follow the tail"},
        {"=x\n", "level.txt:1: an option without a name"},
        {"size=1\n", "level.txt:1: a line starts with an option"},
    };
    for (const Case& c : cases)
    {
        try
        {
            Build(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const Content::ContentError& error)
        {
            // A substring match lets the expected text leave out details such as the range in the
            // size overflow case.
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos)
                << c.text << "\ngave: " << error.what() << "\nnot: " << c.error;
        }
    }
}

// Mutants of a built level load or fail cleanly, and their dumps build them
// again byte for byte.
TEST(LevelTextTest, MutantsLoadAndDumpBack)
{
    const ByteBuffer good = ReadBuiltLevel("basic.dat");
    ASSERT_FALSE(good.Empty());
    // A fixed seed makes the same 2000 mutants on every run, so a failing index can be replayed.
    std::mt19937 random(77);
    for (int i = 0; i < 2000; ++i)
    {
        const ByteBuffer mutant = Mutant(good, random);
        MapFile file;
        file.Read(mutant);
        LayeredMap map;
        CountingFactory factory;
        ObjectFactory hook;
        // Objects that Load creates come from the counting factory, so any left alive after Clear
        // show up in Live().
        hook.Bind<&CountingFactory::Create>(&factory);
        map.SetObjectFactory(hook);
        // Load may fail on a mutant; it must only fail without crashing or leaking.
        map.Load(file);
        map.Clear();
        ExpectRoundTrip(mutant, "mutant " + std::to_string(i));
        // Stops at the first failure instead of reporting up to 2000 of them.
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(CountingObject::Live().empty());
    // Emptied even after a failure, so a leak here does not carry over into later tests.
    CountingObject::Live().clear();
}
