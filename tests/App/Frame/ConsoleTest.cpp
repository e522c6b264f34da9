/*
 * Exercises Console. Command words get fixed token ids, ProcessLine tokenizes a line and hands the
 * tokens to the overridable ProcessCommand, and Print formats text into a bounded list of lines.
 */
#include "App/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Overrides ProcessCommand to record each raw line, its token count and the kind of its first
// token.
class RecordingConsole : public Console
{
public:
    void ProcessCommand(const QZ::CTokenizer::TokenList& tokens, const char* line) override
    {
        commands.emplace_back(line);
        tokenCounts.push_back(tokens.size());
        if (!tokens.empty())
            firstKind = tokens.front().Kind();
    }

    std::vector<std::string> commands;
    std::vector<size_t> tokenCounts;
    int32_t firstKind = 0;
};
}

TEST(ConsoleTest, CommandWordsTakeTheIdsAfterTheDefaultSymbols)
{
    Console console;
    // The twelve command words take ids 28 to 39, in order.
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(console.CommandIds()[static_cast<size_t>(i)], 28 + i);
}

TEST(ConsoleTest, ProcessLineTokenizesAndSkipsNull)
{
    RecordingConsole console;
    console.ProcessLine(nullptr);
    EXPECT_TRUE(console.commands.empty());

    console.ProcessLine("quit now");
    ASSERT_EQ(console.commands.size(), 1u);
    EXPECT_EQ(console.commands[0], "quit now");
    EXPECT_EQ(console.tokenCounts[0], 2u);
    // "quit now" gives two tokens, and the first carries the id at index 5 of CommandIds.
    EXPECT_EQ(console.firstKind, console.CommandIds()[5]);
}

TEST(ConsoleTest, KeepsTheNewestFortyNineLines)
{
    Console console;
    for (int i = 1; i <= 60; ++i)
        console.Print("line %d", i);
    ASSERT_EQ(console.Lines().size(), 49u);
    EXPECT_EQ(console.Lines().front(), "line 12");
    EXPECT_EQ(console.Lines().back(), "line 60");
}

TEST(ConsoleTest, CutsLongLinesAtTheBufferLimit)
{
    Console console;
    std::string text(5000, 'x');
    // The formatted text is cut to 2999 characters, so the 5000-letter argument fills the line and
    // " set to v" is lost.
    console.Print("%s set to %s", text.c_str(), "v");
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines().back().size(), 2999u);
    EXPECT_EQ(console.Lines().back(), std::string(2999, 'x'));
}

TEST(ConsoleTest, UserTextIsOnlyAnArgument)
{
    Console console;
    // The user text is passed as an argument, so its percent signs are printed as they are.
    console.Print("%s", "100%s %n %d");
    EXPECT_EQ(console.Lines().back(), "100%s %n %d");
}
