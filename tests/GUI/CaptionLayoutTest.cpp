/*
 * Checks how a component breaks, splits, measures and places caption text using the fixture's
 * font. The expectations imply 8 pixels a letter, 4 a space and 16 a line: SplitLines measures "ab
 * cd" over "efgx" as 36 by 32. A table of cases drives BreakLines, a long text and 500 seeded
 * texts check that no letter is lost, and TextPosition is checked for each alignment bit.
 */
#include "GUITestSupport.h"

#include <random>

namespace
{
using Lines = std::vector<std::string>;

class CaptionLayout : public GUIFixture
{
protected:
    // Sized 100 by 50, which TextPosition falls back to when no area is given.
    GUIComponent component{0, 0, 100, 50, 0};

    void SetUp() override
    {
        GUIFixture::SetUp();
        component.SetFont(&font);
    }

    Lines Break(const std::string& text, int width)
    {
        Rect area(0, 0, width, 50);
        Lines lines;
        component.BreakLines(text, area, lines, false);
        return lines;
    }
};

struct BreakCase
{
    const char* name;
    std::string text;
    int width;
    Lines expected;
};

TEST_F(CaptionLayout, BreakLinesCutsWhereTheWidthIsReached)
{
    // A line ends once its width reaches the limit and keeps the letter that got it there. At 24,
    // a, b and c reach 24, so "abc" ends the line. " abc" at 12 ends after the space (4) and a
    // (8), since a leading space is no break point. Two 8-pixel 0xE4 bytes reach 16.
    const BreakCase cases[] = {
        {"long word keeps the letter at the cut", "abcdef", 24, {"abc", "def"}},
        {"break at the space, which is dropped", "ab cd", 20, {"ab", "cd"}},
        {"leading space is no break point", " abc", 12, {" a", "bc"}},
        {"space at the cut is dropped", "abc d", 24, {"abc", "d"}},
        {"line feed", "a\nb", 1000, {"a", "b"}},
        {"backslash-n", "a\\nb", 1000, {"a", "b"}},
        {"other backslash stays", "a\\xb", 1000, {"a\\xb"}},
        {"tab and control characters vanish", "a\tb\x01" "c", 1000, {"abc"}},
        {"bytes from 128 are characters", "\xE4\xE4\xE4", 16, {"\xE4\xE4", "\xE4"}},
        {"width 0 gives a character a line", "abc", 0, {"a", "b", "c"}},
        {"negative width too, spaces dropped", "a b", -5, {"a", "b"}},
        {"empty text gives one empty line", "", 100, {""}},
        {"a final line feed adds no line", "ab\n", 100, {"ab"}},
        {"empty lines between feeds stay", "a\n\nb", 100, {"a", "", "b"}},
    };
    for (const BreakCase& c : cases)
        EXPECT_EQ(Break(c.text, c.width), c.expected) << c.name;
}

TEST_F(CaptionLayout, SplitLinesIgnoresTheWidthAndMeasureGivesTheSize)
{
    Rect area(0, 0, 8, 8);
    Lines lines;
    // The true argument writes the measured size into area, replacing its 8 by 8.
    component.SplitLines("ab cd\\nefg\tx", area, lines, true);
    EXPECT_EQ(lines, (Lines{"ab cd", "efgx"}));
    EXPECT_EQ(area, Rect(0, 0, 36, 32));
}

TEST_F(CaptionLayout, WithoutAFontNothingIsLaidOut)
{
    GUI::Component plain(0, 0, 100, 20, "caption", 0);
    Rect area(0, 0, 100, 20);
    Lines lines{"old"};
    plain.BreakLines("abc", area, lines, false);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(plain.TextPosition("abc", 15, nullptr), Point(0, 0));
}

TEST_F(CaptionLayout, LongCaptionsEndWithoutLosingLetters)
{
    std::string text(65536, 'x');
    for (int width : {0, 300})
    {
        Lines lines = Break(text, width);
        size_t letters = 0;
        for (const std::string& line : lines)
            letters += line.size();
        EXPECT_EQ(letters, text.size()) << width;
        // At 300 pixels, 37 letters reach 296 and the 38th reaches 304, so a line holds 38 letters
        // and 65536 letters need (65536 + 37) / 38 = 1725 lines.
        EXPECT_EQ(lines.size(), width == 0 ? text.size() : (text.size() + 37) / 38) << width;
    }
}

// Joined lines hold the text less control characters, line feeds and the
// spaces dropped at cuts; every run ends.
TEST_F(CaptionLayout, SeededTextsKeepEveryLetter)
{
    std::mt19937 random(1234);
    const char alphabet[] = {'a', 'b', ' ', '\n', '\t', '\x01', '\xE4'};
    for (int run = 0; run < 500; ++run)
    {
        std::string text;
        int length = int(random() % 60);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % sizeof alphabet];
        // Widths run from -10 to 99, which covers the zero and negative cases.
        int width = int(random() % 110) - 10;
        Lines lines = Break(text, width);
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        // Expected letters are the bytes above 32, so spaces, line feeds, tabs and 0x01 drop out
        // while 0xE4 stays.
        std::string letters;
        for (char ch : text)
            if (static_cast<unsigned char>(ch) > 32)
                letters += ch;
        std::string joinedLetters;
        for (char ch : joined)
        {
            EXPECT_GE(static_cast<unsigned char>(ch), 32) << run;
            if (ch != ' ')
                joinedLetters += ch;
        }
        EXPECT_EQ(joinedLetters, letters) << run;
        EXPECT_LE(joined.size(), text.size()) << run;
    }
}

TEST_F(CaptionLayout, TextPositionFollowsTheAlignmentBits)
{
    struct Case
    {
        uint32_t alignment;
        Point expected;
    } cases[] = {
        {0, {0, 0}}, {1, {0, 0}}, {2, {84, 0}}, {3, {42, 0}}, {4, {0, 0}}, {8, {0, 34}}, {12, {0, 17}}, {15, {42, 17}},
    };
    // "ab" is 16 by 16 in 100 by 50. Bit 2 alone right-aligns it to 84, and 1 with 2 centres it at
    // 42. Bit 8 alone bottom-aligns it to 34, and 4 with 8 centres it at 17. Bits 1 or 4 alone
    // leave 0.
    Rect area(0, 0, 100, 50);
    for (const Case& c : cases)
        EXPECT_EQ(component.TextPosition("ab", c.alignment, &area), c.expected) << c.alignment;
    Rect moved(10, 20, 100, 50);
    EXPECT_EQ(component.TextPosition("ab", 15, &moved), Point(52, 37));
    // Thirteen letters measure 104, wider than 100, so centring gives (100 - 104) / 2 = -2.
    EXPECT_EQ(component.TextPosition("abcdefghijklm", 3, &area).x, -2);
    EXPECT_EQ(component.TextPosition("ab", 15, nullptr), Point(42, 17));
}

TEST_F(CaptionLayout, CaptionRequestLaysTheTextOut)
{
    GUIComponent label(0, 0, 40, 20, 0);
    label.SetCaption("abc def");
    EXPECT_EQ(label.TextLines(), (Lines{"abc", "def"}));
    EXPECT_EQ(label.Caption(), "abc def");
}
}
