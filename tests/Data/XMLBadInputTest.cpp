/*
 * Feeds the XML parser and VAssetLoader truncated, unterminated, zero-filled, deeply nested and
 * randomly mutated text. Each check is that the input either loads whole or fails and leaves no
 * element. Successful loads go through UseEverything, which runs every query and data-asset
 * builder the way the program does after loading, so damaged but parseable projects reach that
 * code too. The random tests use fixed seeds, so a failing round can be reproduced.
 */
#include "Data/DataAssetBuilder.h"
#include "Data/VAsset.h"
#include "Data/VAssetAnimation.h"
#include "Data/VAssetLoader.h"
#include "Data/VAssetSpline.h"
#include "Data/VAssetTileset.h"
#include "Data/VAssetValueList.h"
#include "Data/VAssetValueTable.h"
#include "Data/XML.h"

#include "AssetFixture.h"
#include "TempFile.h"
#include "ViewerRecorder.h"
#include "XMLTestShape.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Vantor::Asset;
using namespace std::string_literals;

namespace
{
bool LoadText(XML& document, const std::string& text)
{
    // The explicit length lets a text contain zero bytes and need no terminator.
    return document.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// Queries every entry of every type and builds the data assets, as the
// program does after loading a project.
void UseEverything(VAssetLoader& loader)
{
    // One animation list is shared by every BuildAnimationAsset call of a load.
    std::vector<AnimationData> animations;
    for (int32_t type = 1; type <= 13; ++type)
    {
        // The group element of each type is queried only for its effects.
        loader.AssetInfo(type, -1);
        for (uint32_t i = 0; i < loader.AssetCount(type); ++i)
        {
            // The index is below AssetCount, so the info is taken as non-null.
            const QZ::Strings::XMLElement& entry = *loader.AssetInfo(type, int32_t(i));
            loader.AssetAttribute(type, i, "Name");
            // Each built asset is deleted before the next entry is built.
            std::unique_ptr<VAsset> asset;
            if (type == AssetSpline)
                asset.reset(BuildSplineAsset(entry));
            else if (type == AssetAnimation)
                asset.reset(BuildAnimationAsset(entry, animations));
            else if (type == AssetTileset)
                asset.reset(BuildTilesetAsset(entry));
            else if (type == AssetParameterTable)
                asset.reset(BuildValueListAsset(entry));
            else if (type == AssetValueTable)
                asset.reset(BuildValueTableAsset(entry));
            if (asset)
                asset->Get("Animation");
        }
    }
}

uint32_t NextRandom(uint32_t& state)
{
    // A 32-bit linear congruential step that wraps modulo 2^32. The low bits of such a generator
    // repeat quickly, so only the top 24 bits are returned.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}
}

TEST(XMLBadInput, EveryCutOfTheProjectLoadsWholeOrFails)
{
    const std::string& full = FixtureProject();
    XML reference;
    ASSERT_TRUE(LoadText(reference, full));
    const std::string whole = Shape(reference);
    // 15 is the length of "</AssetProject>", so rootEnd is the first cut that keeps the whole root
    // element.
    size_t rootEnd = full.rfind("</AssetProject>") + 15;
    for (size_t cut = 0; cut <= full.size(); ++cut)
    {
        XML document;
        bool loaded = LoadText(document, full.substr(0, cut));
        // Any prefix that reaches past the root must give the same tree shape as the full text.
        if (cut >= rootEnd)
        {
            EXPECT_TRUE(loaded) << cut;
            EXPECT_EQ(Shape(document), whole) << cut;
        }
        else if (loaded)
        {
            // Only the declaration and comments come before the project.
            EXPECT_EQ(document.FirstElement(), nullptr) << cut;
        }
    }
}

TEST(XMLBadInput, UnterminatedPartsFailCleanly)
{
    // An unclosed comment after the root or alone, an unclosed DOCTYPE, and "&amp" without its
    // semicolon inside a closed element load; every other case must fail.
    struct Case
    {
        const char* text;
        bool loads;
    } cases[] = {
        {"<a", false},
        {"<a></a><b", false},
        {"<a b='1", false},
        {"<a b=\"1></a>", false},
        {"<a><!-- open </a>", false},
        {"<a></a><!-- open", true},
        {"<!-- open", true},
        {"<a><![CDATA[open</a>", false},
        {"<a><![CDATA[x]]", false},
        {"<a><![CDATA[x]] y</a>", false},
        {"<a><![CDATA[x]]]", false},
        {"<a k=\"!--\"", false},
        {"<!DOCTYPE x [ <!ELEMENT a>", true},
        {"<?xml version='1.0'", false},
        {"<?xml version='1.0'?><", false},
        {"<a>&", false},
        {"<a>&amp", false},
        {"<a>&amp</a>", true},
        {"<a><b></b>", false},
        {"<=>", false},
        {"< >", false},
        {"<''>", false},
    };
    for (const Case& c : cases)
    {
        XML document;
        bool loaded = LoadText(document, c.text);
        EXPECT_EQ(loaded, c.loads) << c.text;
        if (!loaded)
        {
            // A failed load must leave no partial tree behind.
            EXPECT_EQ(document.FirstElement(), nullptr) << c.text;
        }
    }
}

TEST(XMLBadInput, EmptyFilesAndZeroBytes)
{
    TempFile file("bad-input.assetproject");
    file.Write("");
    XML document;
    // An empty file is a valid empty document, but LoadProject needs a project element, so it
    // fails.
    EXPECT_TRUE(document.Load(std::string(file.Path())));
    EXPECT_EQ(document.FirstElement(), nullptr);
    VAssetLoader loader;
    EXPECT_FALSE(loader.LoadProject(file.Path()));

    // The s suffix keeps the zero bytes in the written text. The zero inside the attribute stays
    // part of the name, as the length of 3 shows.
    file.Write("<AssetProject>\0<AssetGroup Type='Image'><Image Name='a\0b'/></AssetGroup></AssetProject>"s);
    EXPECT_TRUE(loader.LoadProject(file.Path()));
    ASSERT_EQ(loader.AssetCount(AssetImage), 1u);
    EXPECT_EQ(loader.AssetInfo(AssetImage, 0)->Attribute("Name"), std::string("a\0b", 3));

    file.Write("\0\0\0\0"s);
    EXPECT_FALSE(loader.LoadProject(file.Path()));
    // A failed load keeps the entries of earlier loads.
    EXPECT_EQ(loader.AssetCount(AssetImage), 1u);
}

TEST(XMLBadInput, DeepNestingParsesAndDestroysWithoutRecursion)
{
    const size_t depth = 100000;
    std::string text;
    // Each level adds 7 bytes: "<e>" and "</e>".
    text.reserve(depth * 7 + 200);
    text += "<AssetProject><AssetGroup Type='ValueTable'><Deep Name='deep'>";
    for (size_t i = 0; i < depth; ++i)
        text += "<e>";
    for (size_t i = 0; i < depth; ++i)
        text += "</e>";
    text += "</Deep></AssetGroup></AssetProject>";
    {
        // The scope ends here, so destroying the deep document runs before the loader test.
        XML document;
        ASSERT_TRUE(LoadText(document, text));
        EXPECT_NE(document.FindElement("e"), nullptr);
        EXPECT_EQ(document.FindElement("missing"), nullptr);
    }
    TempFile file("deep.assetproject");
    file.Write(text);
    VAssetLoader loader;
    ASSERT_TRUE(loader.LoadProject(file.Path()));
    // "Deep" sits in a ValueTable group, so the value-table builder gets the deep entry.
    UseEverything(loader);

    // Left open: the whole chain is deleted on failure.
    XML open;
    // Half the text ends inside the open <e> chain.
    EXPECT_FALSE(LoadText(open, text.substr(0, text.size() / 2)));
    EXPECT_EQ(open.FirstElement(), nullptr);
}

TEST(XMLBadInput, MutatedProjectsLoadOrFailCleanly)
{
    const std::string& good = FixtureProject();
    // sizeof special - 1 drops the array's own terminator but keeps the '\0' written in the
    // literal, so zero bytes can be inserted.
    const char special[] = "<>/='\"&;![] \r\n\0";
    TempFile file("mutated.assetproject");
    uint32_t state = 12345;
    int loadedCount = 0;
    for (int round = 0; round < 600; ++round)
    {
        std::string text = good;
        int edits = 1 + int(NextRandom(state) % 4);
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            size_t at = NextRandom(state) % text.size();
            char c = special[NextRandom(state) % (sizeof special - 1)];
            // The edit is to replace a byte with a special character, insert one, erase 1 to 8
            // bytes, or replace a byte with an arbitrary value.
            switch (NextRandom(state) % 4)
            {
            case 0: text[at] = c; break;
            case 1: text.insert(at, 1, c); break;
            case 2: text.erase(at, 1 + NextRandom(state) % 8); break;
            default: text[at] = char(NextRandom(state)); break;
            }
        }
        file.Write(text);
        // A fresh loader each round keeps earlier rounds' entries out.
        VAssetLoader loader;
        if (loader.LoadProject(file.Path()))
        {
            ++loadedCount;
            UseEverything(loader);
        }
        XML document;
        if (LoadText(document, text))
        {
            // A document that loads is written out and parsed again; the result is not checked,
            // only that both steps run.
            std::string saved = document.ToString(2);
            XML again;
            LoadText(again, saved);
        }
    }
    // Some rounds load and some don't, so both paths were exercised.
    EXPECT_GT(loadedCount, 0);
    EXPECT_LT(loadedCount, 600);
}
