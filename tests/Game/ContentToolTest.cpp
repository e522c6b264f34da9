// Bad content sources end in one clear error with their place, never a crash.
#include "ContentError.h"
#include "FontSource.h"
#include "Sheet.h"
#include "Synth.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Content;

namespace
{
const char* const SheetStart = "sheet S images/s.png\npalette\n. transparent\nk 101010\nend\n";

// One refused source: a label for the trace, the text to read and a piece of text that must appear
// in the error.
struct BadSource
{
    const char* name;
    std::string text;
    const char* message;
};

// Runs the reader on the text and answers the error it gave, or "" for none.
std::string ErrorOf(const std::function<void(SourceReader&)>& read, const std::string& text)
{
    // Every source is named bad.txt, which is why each error must begin with that name.
    SourceReader source("bad.txt", text);
    try
    {
        // Only ContentError is caught; any other exception escapes and fails the test instead of
        // matching.
        read(source);
    }
    catch (const ContentError& error)
    {
        return error.what();
    }
    // An accepted source yields the empty string, in which no case's message can be found, so that
    // case fails.
    return "";
}

void ExpectErrors(const std::function<void(SourceReader&)>& read, const std::vector<BadSource>& cases)
{
    for (const BadSource& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string error = ErrorOf(read, c.text);
        // The message may sit anywhere in the error, so a case can give a whole line or only its
        // key words.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind from position 0 is a prefix check: every error must begin with the source name and
        // its place.
        EXPECT_EQ(error.rfind("bad.txt:", 0), 0u) << error;
    }
}
}

TEST(ContentToolTest, SheetReaderRefusesBadSources)
{
    const std::string p = SheetStart;
    // Sizes are bounded to 1x1 through 1024x1024. 4294967297 is 2^32 + 1 and must be refused as no
    // size at all rather than wrapping to 1, and a 600-wide sprite at scale 2 becomes 1200 wide,
    // which is past 1024.
    ExpectErrors([](SourceReader& s) { ReadSheet(s); },
                 {
                     {"unknown palette letter", p + "sprite A 2x2\nk.\n.z\nend\n", "bad.txt:8: column 2: unknown palette letter 'z'"},
                     {"ragged rows", p + "sprite A 3x2\nkkk\nkk\nend\n", "bad.txt:8: ragged row: 2 pixels, expected 3"},
                     {"huge size", p + "sprite A 100000x100000\n", "size 100000x100000 is outside 1x1 to 1024x1024"},
                     {"size overflowing 32 bits", p + "sprite A 4294967297x1\n", "is not a size WxH"},
                     {"zero size", p + "sprite A 0x4\n", "is outside 1x1"},
                     {"scaled too large", p + "sprite A 600x1 scale=2\n" + std::string(600, 'k') + "\nend\n", "too large"},
                     {"rows missing", p + "sprite A 2x3\nkk\nkk\nend\n", "only 2 rows, expected 3"},
                     {"text ends in a grid", p + "sprite A 2x3\nkk\n", "the text ends inside a block"},
                     {"no end", p + "sprite A 1x1\nk\nsprite B 1x1\n", "expected 'end' after the grid rows"},
                     {"palette letter twice", "sheet S s.png\npalette\nk 000000\nk 111111\nend\n", "palette letter 'k' given twice"},
                     {"bad colour", "sheet S s.png\npalette\nk 12345\nend\n", "colour '12345' is not RRGGBB"},
                     {"palette without end", "sheet S s.png\npalette\nk 000000\n", "the palette has no 'end'"},
                     {"no sheet line", "sprite A 1x1\nk\nend\n", "starts with 'sheet NAME FILE'"},
                     {"unknown directive", p + "draw A\n", "unknown directive 'draw'"},
                     {"name twice", p + "sprite A 1x1\nk\nend\nmirror A A\n", "the name 'A' is used twice"},
                     {"mirror of nothing", p + "mirror B A\n", "no picture named 'A'"},
                     {"bad rotation", p + "sprite A 1x1\nk\nend\nrotate B A 45\n", "outside 90 to 270"},
                     {"cut outside", p + "sprite A 2x2\nkk\nkk\nend\ncut C A 1 0 2 1\n", "outside 1 to 1"},
                     {"frame unknown", p + "sprite A 1x1\nk\nend\nanimation X 100 A B\n", "frame 'B' names no picture"},
                     {"frame time not a number", p + "sprite A 1x1\nk\nend\nanimation X fast A\n", "'fast' is not a number"},
                     {"tile of nothing", p + "tileset T\ntile 15 Wall\nend\n", "tile section 'Wall' names no picture"},
                     {"tile flags too large", p + "sprite A 1x1\nk\nend\ntileset T\ntile 0x1FFFFFFFF A\nend\n", "is outside"},
                     {"layout cell unknown", p + "sprite A 1x1\nk\nend\nlayout l.png 4x4 2\nrow ax\nend\n", "no legend for the cell letter 'a'"},
                     {"layout too many rows", p + "sprite A 1x1\nk\nend\nlayout l.png 2x2 2\nlegend a A\nrow a\nrow a\nend\n", "more rows"},
                     {"icon not square", p + "sprite A 2x1\nkk\nend\nicon i.ico A\n", "is not square"},
                     {"empty sheet", p, "the sheet holds no picture"},
                 });
}

// Glyph cells are bounded to 64x64, a glyph's width to the cell width (3 here, so 4 fails) and
// codes to 33 to 255, so 300 is refused.
TEST(ContentToolTest, GlyphAndPatchReadersRefuseBadSources)
{
    ExpectErrors([](SourceReader& s) { ReadGlyphs(s); },
                 {
                     {"unknown letter", "glyphs 3x2\nglyph 65 2\n#x\n..\nend\n", "unknown palette letter 'x'"},
                     {"too wide", "glyphs 3x2\nglyph 65 4\n####\n....\nend\n", "outside 1 to 3"},
                     {"code out of range", "glyphs 3x2\nglyph 300 1\n#\n.\nend\n", "outside 33 to 255"},
                     {"huge cell", "glyphs 1000x1000\n", "outside 1x1 to 64x64"},
                     {"ragged", "glyphs 3x2\nglyph 65 3\n###\n..\nend\n", "ragged row"},
                     {"twice", "glyphs 1x1\nglyph 65 1\n#\nend\nglyph 65 1\n#\nend\n", "glyph 65 is given twice"},
                 });
    // A patch needs finite numbers within range, at least one tone, a closing end and a name used
    // once; inf is refused while it is parsed, before any range check.
    ExpectErrors([](SourceReader& s) { ReadPatches(s); },
                 {
                     {"unknown wave", "sound A a.wav 1\ntone buzz 1 1 1\nend\n", "unknown wave 'buzz'"},
                     {"huge length", "sound A a.wav 100000\n", "outside"},
                     {"infinite", "sound A a.wav inf\n", "'inf' is not a number"},
                     {"tone past the sound", "sound A a.wav 1\ntone sine 100 100 1 start=2\nend\n", "outside"},
                     {"no tone", "sound A a.wav 1\nend\n", "has no tone"},
                     {"no end", "sound A a.wav 1\ntone sine 100 100 1\n", "has no 'end'"},
                     {"twice", "sound A a.wav 1\ntone sine 1 1 1\nend\nsound A b.wav 1\ntone sine 1 1 1\nend\n", "given twice"},
                 });
}

TEST(ContentToolTest, GoodSheetPacksMirrorsAndCuts)
{
    // A is 2x1 at scale 2, so it becomes 4x2. Its row k. gives colour in columns 0 and 1 and
    // transparency in columns 2 and 3; B mirrors A, so its colour sits in columns 2 and 3.
    const std::string text = std::string(SheetStart) + "sprite A 2x1 scale=2\nk.\nend\nmirror B A\ncut C A 1 0 3 2\n"
                                                    "animation X 50 A B\n";
    SourceReader source("good.txt", text);
    const Sheet sheet = ReadSheet(source);
    // Only A and B count as pictures in order; the cut C is kept apart in cuts.
    ASSERT_EQ(sheet.order.size(), 2u);
    const Pixels& a = sheet.pictures.at("A");
    const Pixels& b = sheet.pictures.at("B");
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.height, 2);
    // Palette colour 101010 comes out with full alpha as 0xFF101010, and transparent pixels come
    // out as 0.
    EXPECT_EQ(a.At(1, 1), 0xFF101010u);
    EXPECT_EQ(a.At(2, 0), 0u);
    EXPECT_EQ(b.At(3, 0), 0xFF101010u);
    EXPECT_EQ(b.At(1, 0), 0u);
    ASSERT_EQ(sheet.cuts.size(), 1u);
    EXPECT_EQ(sheet.cuts[0].width, 3);
    ASSERT_EQ(sheet.animations.size(), 1u);
    EXPECT_EQ(sheet.animations[0].frames, (std::vector<std::string>{"A", "B"}));
}

TEST(ContentToolTest, PatchRendersItsLengthAtItsPeak)
{
    // Half a second with peak 0.5 and no attack or release, so the square wave holds its full peak
    // from the first sample to the last.
    SourceReader source("good.txt", "sound A a.wav 0.5 peak=0.5\ntone square 100 100 1 attack=0 release=0\nend\n");
    const std::vector<Patch> patches = ReadPatches(source);
    ASSERT_EQ(patches.size(), 1u);
    const std::vector<int16_t> samples = Render(patches[0]);
    // A length of 0.5 s gives half the sample rate in samples.
    EXPECT_EQ(samples.size(), size_t(SampleRate / 2));
    int16_t loudest = 0;
    for (int16_t s : samples)
        loudest = std::max<int16_t>(loudest, int16_t(std::abs(s)));
    // A peak of 0.5 on the 16-bit scale gives 0.5 × 32768 = 16384 as the loudest absolute sample.
    EXPECT_EQ(loudest, 16384);
}
