/*
 * Checks the command-line helpers. CommandLine::Split breaks a raw line into items, honouring
 * double quotes and a length cap. HasSwitch looks for an exact "-" or "/" switch, and LogChannels
 * collects the comma-separated names after each "/log:" item. SplitString appends the
 * comma-separated pieces of a text to an existing list. Each table case feeds in one input and
 * compares the whole resulting list.
 */
#include "App/CommandLine.h"
#include "App/SplitString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Items = std::vector<std::string>;

TEST(CommandLineTest, SplitsItemsAndQuotes)
{
    struct Case
    {
        std::string line;
        Items items;
    };
    // A quote toggles quoting and is dropped, so "a\"b c\"d" yields "ab c" and "d". An empty
    // quoted pair still makes one empty item, a lone quote makes none, and an unclosed quote runs
    // to the end of the line.
    const Case cases[] = {
        {"\"C:\\Program Files\\game.exe\" /log:Input.Full -w", {"C:\\Program Files\\game.exe", "/log:Input.Full", "-w"}},
        {"a\"\"b", {"a", "b"}},
        {"\"\"", {""}},
        {"", {}},
        {"   a    b  ", {"a", "b"}},
        {"x \"unclosed quote here", {"x", "unclosed quote here"}},
        {"\"", {}},
        {"a\"b c\"d", {"ab c", "d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::Split(c.line), c.items) << c.line;
}

TEST(CommandLineTest, KeepsOnlyTheFirst267Characters)
{
    // Only the first 267 characters of the line are read, so 300 letters give one item of 267.
    std::string line(300, 'x');
    Items items = CommandLine::Split(line);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size(), 267u);

    // The opening quote counts toward the 267-character cap, so 1 quote plus 299 letters leaves
    // 266 letters in the item.
    std::string quoted = "\"" + std::string(299, 'y');
    items = CommandLine::Split(quoted);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size(), 266u);
}

TEST(CommandLineTest, SwitchesMatchExactlyAndCaseSensitive)
{
    Items items = CommandLine::Split("\"C:\\a b\\game.exe\" /log:Input.Full -w");
    EXPECT_TRUE(CommandLine::HasSwitch(items, "w"));
    EXPECT_FALSE(CommandLine::HasSwitch(items, "W"));
    EXPECT_FALSE(CommandLine::HasSwitch(items, "f"));
    EXPECT_TRUE(CommandLine::HasSwitch(items, "log:Input.Full"));
    EXPECT_FALSE(CommandLine::HasSwitch(items, "log"));
    // The prefix is a single '-' or '/', so a bare "w" and "--w" do not match "w", while "-" alone
    // matches the empty name.
    EXPECT_FALSE(CommandLine::HasSwitch({"w", "--w", "-"}, "w"));
    EXPECT_TRUE(CommandLine::HasSwitch({"-"}, ""));
}

TEST(CommandLineTest, SplitStringKeepsEmptyItems)
{
    struct Case
    {
        std::string text;
        Items items;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {"Input,World", {"Input", "World"}},
    };
    for (const Case& c : cases)
    {
        // The list starts with "kept" to show that SplitString appends rather than replaces. "a,"
        // and "," show that a trailing separator yields a trailing empty piece, while "" yields
        // nothing.
        Items items{"kept"};
        SplitString(c.text, ',', items);
        Items expected{"kept"};
        expected.insert(expected.end(), c.items.begin(), c.items.end());
        EXPECT_EQ(items, expected) << c.text;
    }
}

TEST(CommandLineTest, LogItemsNameTheirChannels)
{
    struct Case
    {
        std::string line;
        Items channels;
    };
    // Channels from several "/log:" items are joined in order, and empty names between commas are
    // kept. Only items that start exactly with lowercase "/log:" count, so "x/log:", "-log:" and
    // "/LOG:" give nothing, and a quoted item keeps its space.
    const Case cases[] = {
        {"game.exe /log:", {}},
        {"game.exe /log:Input,,World", {"Input", "", "World"}},
        {"game.exe /log:Input, -w /log:GUI", {"Input", "", "GUI"}},
        {"game.exe x/log:Input -log:World /LOG:GUI", {}},
        {"game.exe \"/log:A B\"", {"A B"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::LogChannels(CommandLine::Split(c.line)), c.channels) << c.line;
}
