/*
 * Tests CTokenizer, which splits text into CToken values that each have a kind number and a text,
 * and the QZ trim helpers. KindsAndTexts flattens a token list into pairs so whole outputs compare
 * at once, and Printable escapes control and high bytes in failure messages. The cases cover each
 * token kind, line-end folding, comments, strings with escapes, number values, symbol registration
 * with longest-match selection, and a pseudo-random run over many generated lines.
 */
#include "Util/CTokenizer.h"
#include "Util/TextTrim.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using QZ::CToken;
using QZ::CTokenizer;
using namespace std::string_literals;

namespace
{
using Expected = std::vector<std::pair<int32_t, std::string>>;

Expected KindsAndTexts(const CTokenizer::TokenList& tokens)
{
    Expected result;
    for (const CToken& token : tokens)
        result.emplace_back(token.Kind(), token.Text());
    return result;
}

// Bytes outside printable ASCII are shown as \x followed by their decimal value, not hex.
std::string Printable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += "\\x" + std::to_string(c);
    }
    return out;
}
}

// The comment keeps its slashes, and the trailing CR LF gives a single newline token. IntValue and
// DoubleValue are 0 on tokens that are not numbers.
TEST(CTokenizerTest, SplitsTheWorkedExample)
{
    CTokenizer tokenizer;
    CTokenizer::TokenList tokens = tokenizer.Tokenize("count = 12 + 3.5; // total\r\n");
    EXPECT_EQ(KindsAndTexts(tokens), (Expected{{1, "count"},
                                               {24, "="},
                                               {2, "12"},
                                               {16, "+"},
                                               {3, "3.5"},
                                               {18, ";"},
                                               {7, "// total"},
                                               {6, "\n"}}));
    ASSERT_EQ(tokens.size(), 8u);
    EXPECT_EQ(tokens[2].IntValue(), 12);
    EXPECT_EQ(tokens[4].DoubleValue(), 3.5);
    EXPECT_EQ(tokens[0].IntValue(), 0);
    EXPECT_EQ(tokens[0].DoubleValue(), 0);
}

TEST(CTokenizerTest, ScansEachKindOfToken)
{
    struct Case
    {
        std::string text;
        Expected tokens;
    };
    const Case cases[] = {
        {"", {}},
        {" \t \t", {}},
        {"a<=b", {{1, "a"}, {25, "<"}, {24, "="}, {1, "b"}}},
        {".5", {{15, "."}, {2, "5"}}},
        {"1.2.3+x", {{3, "1.2.3"}, {16, "+"}, {1, "x"}}},
        {"12ab", {{2, "12"}, {1, "ab"}}},
        {"_a1 B\xE4r Ma\xDF" "e \xC4\xD6\xDC\xF6\xFC", {{1, "_a1"}, {1, "B\xE4r"}, {1, "Ma\xDF" "e"}, {1, "\xC4\xD6\xDC\xF6\xFC"}}},
        {"caf\xE9", {{1, "caf"}, {5, "\xE9"}}},
        {"@ ~", {{5, "@"}, {5, "~"}}},
        {"()[]{}:.+-;,*/|#=<>!", {{8, "("},  {9, ")"},  {10, "["}, {11, "]"}, {12, "{"}, {13, "}"}, {14, ":"},
                                  {15, "."}, {16, "+"}, {17, "-"}, {18, ";"}, {19, ","}, {20, "*"}, {21, "/"},
                                  {22, "|"}, {23, "#"}, {24, "="}, {25, "<"}, {26, ">"}, {27, "!"}}},
        {"\"a\\\"b\"", {{4, "a\"b"}}},
        {"\"\\n\\r\\t\\\\\\q\"", {{4, "\n\r\t\\q"}}},
        {"\"\"x", {{4, ""}, {1, "x"}}},
        {"say \"rest of line", {{1, "say"}, {4, "rest of line"}}},
        {"\"ends in \\", {{4, "ends in "}}},
        {"\"a\\\nb\"", {{4, "a\nb"}}},
        {"\r", {{6, "\n"}}},
        {"\n", {{6, "\n"}}},
        {"\r\n", {{6, "\n"}}},
        {"\r\r\n", {{6, "\n"}, {6, "\n"}}},
        {"\n\r", {{6, "\n"}, {6, "\n"}}},
        {"x // note\ny", {{1, "x"}, {7, "// note"}, {6, "\n"}, {1, "y"}}},
        {"//", {{7, "//"}}},
        {"a/*b*/c", {{1, "a"}, {7, "/*b*/"}, {1, "c"}}},
        {"/* open\nstill", {{7, "/* open\nstill*/"}}},
        {"/*/", {{7, "/*/*/"}}},
        {"/**/", {{7, "/**/"}}},
        {"/ /", {{21, "/"}, {21, "/"}}},
    };
    CTokenizer tokenizer;
    for (const Case& c : cases)
        EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize(c.text)), c.tokens) << Printable(c.text);
}

// A raw line end inside a string ends it early, and the partial text becomes a token of a separate
// kind. The line-end byte is consumed with it: "half\nx" gives no newline token, while in "cr\r\n"
// the LF after the CR still gives one. Each occurrence logs a fixed message and then the partial
// text in quotes followed by "...".
TEST(CTokenizerTest, LineEndInsideAStringConstantIsAnErrorTokenWithTwoLogLines)
{
    ViewerRecorder viewer;
    CTokenizer tokenizer;
    struct Case
    {
        std::string text;
        Expected tokens;
    };
    const Case cases[] = {
        {"print \"half\nx", {{1, "print"}, {5, "half"}, {1, "x"}}},
        {"\"cr\r\nx", {{5, "cr"}, {6, "\n"}, {1, "x"}}},
        {"\"\r\r", {{5, ""}, {6, "\n"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize(c.text)), c.tokens) << Printable(c.text);

    EXPECT_TRUE(viewer.Received("Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n\0"s));
    EXPECT_TRUE(viewer.Received("\"half\"...\n\0"s));
    EXPECT_TRUE(viewer.Received("\"cr\"...\n\0"s));
    EXPECT_TRUE(viewer.Received("\"\"...\n\0"s));
}

// Integers saturate at INT_MAX instead of wrapping, and leading zeros do not make the number
// octal. A float token takes its value from the leading part, so "1.2.3" has 1.2 and "5." is a
// float of 5. The other value field of each token stays 0.
TEST(CTokenizerTest, NumbersCarryTheirValues)
{
    CTokenizer tokenizer;
    struct Case
    {
        std::string text;
        int32_t kind;
        int32_t intValue;
        double doubleValue;
    };
    const Case cases[] = {
        {"0", 2, 0, 0},
        {"007", 2, 7, 0},
        {"2147483647", 2, INT_MAX, 0},
        {"99999999999999999999", 2, INT_MAX, 0},
        {"1.2.3", 3, 0, 1.2},
        {"5.", 3, 0, 5.0},
        {"0.25", 3, 0, 0.25},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CTokenizer::TokenList tokens = tokenizer.Tokenize(c.text);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].Kind(), c.kind);
        EXPECT_EQ(tokens[0].IntValue(), c.intValue);
        EXPECT_EQ(tokens[0].DoubleValue(), c.doubleValue);
    }
}

// The tokenizer starts with 20 symbols, and added texts get ids from 28 upward. Adding a text that
// is already present returns its existing id and raises its use count instead of adding an entry.
// Any other number passed is ignored: "set" with 99 stays 28, and "quit" with 77 stays 33.
TEST(CTokenizerTest, AddedSymbolsGetTheNextIdAndKnownTextsCountUses)
{
    CTokenizer tokenizer;
    EXPECT_EQ(tokenizer.Symbols().size(), 20u);
    const char* words[] = {"set",  "inc",   "dec",  "erase", "toggle", "quit",
                           "help", "sound", "play", "stop",  "loop",   "info"};
    int32_t expected = 28;
    for (const char* word : words)
        EXPECT_EQ(tokenizer.AddSymbol(CTokenizer::CSymbol(word)), expected++) << word;

    EXPECT_EQ(tokenizer.AddSymbol(CTokenizer::CSymbol("=")), 24);
    EXPECT_EQ(tokenizer.AddSymbol(CTokenizer::CSymbol("set", 99)), 28);
    EXPECT_EQ(tokenizer.AddSymbol(77, CTokenizer::CSymbol("quit")), 33);
    for (const CTokenizer::CSymbol& symbol : tokenizer.Symbols())
    {
        int32_t uses = symbol.Text() == "=" || symbol.Text() == "set" || symbol.Text() == "quit" ? 2 : 1;
        EXPECT_EQ(symbol.UseCount(), uses) << symbol.Text();
    }

    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize("set FX.Volume 80")),
              (Expected{{28, "set"}, {1, "FX"}, {15, "."}, {1, "Volume"}, {2, "80"}}));
    // Symbols match case-sensitively and do not split words: "Set" and "settings" stay
    // identifiers.
    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize("Set settings")), (Expected{{1, "Set"}, {1, "settings"}}));

    // An explicit id is used for a new text, and the next automatic id follows it at 101.
    EXPECT_EQ(tokenizer.AddSymbol(100, CTokenizer::CSymbol("$")), 100);
    EXPECT_EQ(tokenizer.AddSymbol(CTokenizer::CSymbol("<=")), 101);
    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize("a<=b")), (Expected{{1, "a"}, {101, "<="}, {1, "b"}}));
    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize("$<")), (Expected{{100, "$"}, {25, "<"}}));
}

// Among symbols that start at the same place, the longest match wins, so "<<<<=<" splits as <<,
// <<= and <. An empty symbol is refused with 0 and not stored, so only the two added symbols join
// the 20 defaults.
TEST(CTokenizerTest, LongestSymbolWinsAndUnmatchableSymbolsAreRefusedOrNeverMatch)
{
    CTokenizer tokenizer;
    int32_t shift = tokenizer.AddSymbol(CTokenizer::CSymbol("<<"));
    int32_t shiftAssign = tokenizer.AddSymbol(CTokenizer::CSymbol("<<="));
    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize("<<<<=<")), (Expected{{shift, "<<"}, {shiftAssign, "<<="}, {25, "<"}}));

    EXPECT_EQ(tokenizer.AddSymbol(CTokenizer::CSymbol("")), 0);
    EXPECT_EQ(tokenizer.AddSymbol(50, CTokenizer::CSymbol("")), 0);
    EXPECT_EQ(tokenizer.Symbols().size(), 22u);

    // Symbols that start with a blank or a digit get positive ids but never match: " x 1+" still
    // gives an identifier, a number and a plus.
    int32_t blank = tokenizer.AddSymbol(CTokenizer::CSymbol(" x"));
    int32_t digit = tokenizer.AddSymbol(CTokenizer::CSymbol("1+"));
    EXPECT_GT(blank, 0);
    EXPECT_GT(digit, 0);
    EXPECT_EQ(KindsAndTexts(tokenizer.Tokenize(" x 1+")), (Expected{{1, "x"}, {2, "1"}, {16, "+"}}));
}

// AddDefaultSymbols adds nothing once any symbol exists, so the set stays at 21 and no use count
// rises. A copy has the same table and ids.
TEST(CTokenizerTest, DefaultSymbolsAreAddedOnlyToAnEmptySet)
{
    CTokenizer tokenizer;
    tokenizer.AddSymbol(CTokenizer::CSymbol("set"));
    tokenizer.AddDefaultSymbols();
    EXPECT_EQ(tokenizer.Symbols().size(), 21u);
    for (const CTokenizer::CSymbol& symbol : tokenizer.Symbols())
        EXPECT_EQ(symbol.UseCount(), 1) << symbol.Text();

    CTokenizer copy(tokenizer);
    EXPECT_EQ(copy.Symbols().size(), 21u);
    EXPECT_EQ(KindsAndTexts(copy.Tokenize("set")), (Expected{{28, "set"}}));
}

// Both removals keep the remaining tokens in order.
TEST(CTokenizerTest, RemovesLineEndsAndCommentsKeepingTheOrder)
{
    CTokenizer tokenizer;
    CTokenizer::TokenList tokens = tokenizer.Tokenize("a /*x*/ b\r\nc // y\n");
    CTokenizer::TokenList withoutLines = tokens;
    tokenizer.RemoveNewlineTokens(withoutLines);
    EXPECT_EQ(KindsAndTexts(withoutLines), (Expected{{1, "a"}, {7, "/*x*/"}, {1, "b"}, {1, "c"}, {7, "// y"}}));
    tokenizer.RemoveCommentTokens(tokens);
    EXPECT_EQ(KindsAndTexts(tokens), (Expected{{1, "a"}, {1, "b"}, {6, "\n"}, {1, "c"}, {6, "\n"}}));

    // IsSingleToken ignores surrounding blanks and tabs and needs exactly one token of the given
    // kind; empty text is false.
    EXPECT_TRUE(tokenizer.IsSingleToken("  name\t", CToken::Identifier));
    EXPECT_TRUE(tokenizer.IsSingleToken("\"two words\"", CToken::String));
    EXPECT_FALSE(tokenizer.IsSingleToken("two words", CToken::Identifier));
    EXPECT_FALSE(tokenizer.IsSingleToken("12", CToken::Identifier));
    EXPECT_FALSE(tokenizer.IsSingleToken("", 0));
}

// Copying and assignment keep IntValue only for Integer tokens and DoubleValue only for Float
// tokens; other kinds come out with both values at zero even if values were set. The == operator
// compares kind and text but not the values.
TEST(CTokenizerTest, TokenCopiesKeepTheValueOnlyForNumbers)
{
    CToken integer(CToken::Integer, "12");
    integer.SetIntValue(12);
    CToken real(CToken::Float, "0.5");
    real.SetDoubleValue(0.5);
    CToken word(CToken::Identifier, "x");
    word.SetIntValue(7);
    word.SetDoubleValue(7.5);

    CToken integerCopy(integer);
    CToken realCopy(real);
    CToken wordCopy(word);
    EXPECT_EQ(integerCopy.IntValue(), 12);
    EXPECT_EQ(realCopy.DoubleValue(), 0.5);
    EXPECT_EQ(wordCopy.IntValue(), 0);
    EXPECT_EQ(wordCopy.DoubleValue(), 0);

    CToken assigned = real;
    assigned = word;
    EXPECT_EQ(assigned.DoubleValue(), 0);
    assigned = integer;
    EXPECT_EQ(assigned.IntValue(), 12);
    EXPECT_EQ(assigned.DoubleValue(), 0);

    CToken blank;
    EXPECT_EQ(blank.Kind(), 0);
    EXPECT_EQ(blank.Text(), "");
    CToken other(CToken::Integer, "12");
    EXPECT_TRUE(other == integer);
    EXPECT_FALSE(CToken(CToken::Float, "12") == integer);
}

// Builds 3000 lines of up to 39 bytes from an alphabet that mixes every character class, using a
// fixed-seed linear congruential generator so each run repeats. sizeof alphabet - 1 leaves out the
// terminating zero.
TEST(CTokenizerTest, RandomLinesAlwaysTokenizeCleanly)
{
    const char alphabet[] = " \t\"\\/*\r\n0123456789.azAZ_\xE4\xDF\xE9<=>!#@~";
    CTokenizer tokenizer;
    tokenizer.AddSymbol(CTokenizer::CSymbol("<="));
    uint32_t state = 12345;
    for (int line = 0; line < 3000; ++line)
    {
        std::string text;
        state = state * 1103515245u + 12345u;
        size_t length = (state >> 16) % 40;
        for (size_t i = 0; i < length; ++i)
        {
            state = state * 1103515245u + 12345u;
            text += alphabet[(state >> 16) % (sizeof alphabet - 1)];
        }
        CTokenizer::TokenList tokens = tokenizer.Tokenize(text);
        // No line may give more tokens than it has bytes, no token may have kind 0, and only
        // string and error tokens may have empty text.
        ASSERT_LE(tokens.size(), text.size()) << Printable(text);
        for (const CToken& token : tokens)
        {
            ASSERT_NE(token.Kind(), 0) << Printable(text);
            bool mayBeEmpty = token.Kind() == CToken::String || token.Kind() == CToken::Error;
            ASSERT_TRUE(mayBeEmpty || !token.Text().empty()) << Printable(text);
        }
    }
}

// TrimLeft and TrimRight change the string in place and return it; they strip only spaces and
// tabs, so newlines remain.
TEST(TextTrimTest, StripsBlanksAndTabsAtOneEnd)
{
    struct Case
    {
        std::string text;
        std::string left;
        std::string right;
    };
    const Case cases[] = {
        {"", "", ""},
        {" \t ", "", ""},
        {"\t a b \t", "a b \t", "\t a b"},
        {"x", "x", "x"},
        {"\n x \n", "\n x \n", "\n x \n"},
    };
    for (const Case& c : cases)
    {
        std::string left = c.text;
        std::string right = c.text;
        EXPECT_EQ(QZ::TrimLeft(left), c.left) << Printable(c.text);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(QZ::TrimRight(right), c.right) << Printable(c.text);
        EXPECT_EQ(right, c.right);
    }
}
