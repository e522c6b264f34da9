#include "GameDrawingTest.h"

#include "States/WrapText.h"

namespace
{
using Lines = std::vector<std::string>;

struct WrapCase
{
    const char* text;
    int32_t width;
    int32_t lineHeight;
    Lines lines;
    // The rectangle's size afterwards.
    int32_t wrappedWidth;
    int32_t wrappedHeight;
};
}

TEST(GameDrawingWrapTextTest, BreaksAtLineFeedsAndBlanksAndSizesTheRectangle)
{
    // 10 pixels a character, lines 20 high unless given.
    const WrapCase cases[] = {
        {"abc", 400, 0, {"abc"}, 30, 20},
        {"", 400, 0, {""}, 0, 20},
        // "TutorText" appends three line feeds: the last empty line is not one.
        {"abc\n\n\n", 400, 0, {"abc", "", ""}, 30, 60},
        {"ab\ncd", 400, 30, {"ab", "cd"}, 20, 60},
        {"ab\\ncd", 400, 0, {"ab", "cd"}, 20, 40},
        {"ab\\", 400, 0, {"ab\\"}, 30, 20},
        {"a\\nb\n\\n", 400, 0, {"a", "b", ""}, 10, 60},
        // The text before the break is measured: 100 pixels reach the width.
        {"hello world again", 100, 0, {"hello", "world", "again"}, 50, 60},
        {"abcde fgh", 50, 0, {"abcde", "fgh"}, 50, 40},
        {"ab cd ef gh", 60, 0, {"ab cd", "ef gh"}, 50, 40},
        // A word wider than the rectangle keeps the letter at the break.
        {"abcdefghij", 50, 0, {"abcde", "fghij"}, 50, 40},
        {"abcdefghijkl", 50, 0, {"abcde", "fghij", "kl"}, 50, 60},
        {" abcdefg", 50, 0, {" abcd", "efg"}, 50, 40},
        // Nothing fits: a character a line, and no endless loop.
        {"abc", 0, 0, {"a", "b", "c"}, 10, 60},
        {"ab", -5, 0, {"a", "b"}, 10, 40},
    };
    FixedFont font;
    for (const WrapCase& row : cases)
    {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" in " << row.width);
        Rect rect(Point(200, 150), Point(row.width, 77));
        Lines lines{"left over"};
        WrapText(&font, row.text, rect, lines, row.lineHeight);
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(rect, Rect(200, 150, row.wrappedWidth, row.wrappedHeight));
    }
}

TEST(GameDrawingWrapTextTest, WithoutAFontEveryTextMeasuresNothing)
{
    Rect rect(0, 0, 50, 50);
    Lines lines;
    WrapText(nullptr, "a long line of words\\nand another", rect, lines, 0);
    EXPECT_EQ(lines, (Lines{"a long line of words", "and another"}));
    EXPECT_EQ(rect, Rect(0, 0, 0, 0));
}

namespace
{
struct LongCase
{
    const char* name;
    std::string text;
    Lines lines;
};

std::string Repeat(const std::string& part, size_t count, const std::string& between = "")
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += (i ? between : "") + part;
    return text;
}
}

TEST(GameDrawingWrapTextTest, LongTextsAreMeasuredAboutOnceACharacter)
{
    // 400 pixels hold 39 characters: eight words of four and their blanks.
    const std::string eight = Repeat("abcd", 8, " ");
    const LongCase cases[] = {
        {"words", Repeat("abcd", 8000, " "), Lines(1000, eight)},
        {"one word", std::string(100000, 'x'), Lines(2500, std::string(40, 'x'))},
        {"line feeds", std::string(100000, '\n'), Lines(100000, "")},
        {"backslash n", Repeat("\\n", 50000), Lines(50000, "")},
        {"words on lines", Repeat("ab cd\n", 20000), Lines(20000, "ab cd")},
    };
    for (const LongCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        FixedFont font;
        Rect rect(Point(0, 0), Point(400, 0));
        Lines lines;
        WrapText(&font, row.text, rect, lines, 0);
        EXPECT_EQ(lines.size(), row.lines.size());
        EXPECT_TRUE(lines == row.lines);
        EXPECT_EQ(rect.Height(), int32_t(row.lines.size() * 20));
        EXPECT_LE(font.measured, 2 * row.text.size());
    }
}
