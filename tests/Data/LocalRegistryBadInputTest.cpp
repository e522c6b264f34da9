/*
 * Feeds LocalRegistry::LoadBinary truncated, count-patched and randomly mutated copies of a small
 * two-entry file, and feeds LoadXML deeply nested documents. The binary form is a 32-bit entry
 * count followed by length-prefixed key and value strings. A failed load is expected to keep the
 * whole entries read before the failure. A ViewerRecorder captures logged messages, and the
 * mutation test saves whatever loaded and checks that it reloads unchanged.
 */
#include "Data/LocalRegistry.h"
#include "Data/MemoryStream.h"

#include "TempFile.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace std::string_literals;

namespace
{
// Two entries: "FX.Volume" = "100" and "Key" = "v".
ByteBuffer GoodFile()
{
    ByteBuffer bytes;
    bytes.AppendU32(2u);
    bytes.AppendString("FX.Volume");
    bytes.AppendString("100");
    bytes.AppendString("Key");
    bytes.AppendString("v");
    return bytes;
}

// Loads from a MemoryStream over the bytes, so no file is involved.
bool Load(LocalRegistry& registry, const ByteBuffer& bytes)
{
    MemoryStream stream(bytes.Data(), bytes.Size(), 1);
    return registry.LoadBinary(stream);
}
}

TEST(LocalRegistryBadInput, EveryCutFailsAndKeepsTheWholeEntriesBeforeIt)
{
    const ByteBuffer good = GoodFile();
    // The first entry ends after 4 + 4 + 9 + 4 + 3 bytes.
    const uint32_t firstEntryEnd = 24;
    // Every strict prefix, from empty to one byte short, must fail. Prefixes of 24 bytes or more
    // hold the whole first entry, which stays loaded.
    for (uint32_t size = 0; size < good.Size(); ++size)
    {
        LocalRegistry registry;
        EXPECT_FALSE(Load(registry, good.SubBuffer(0, size))) << size;
        EXPECT_EQ(registry.GetValues().size(), size >= firstEntryEnd ? 1u : 0u) << size;
        if (size >= firstEntryEnd)
        {
            EXPECT_EQ(registry.GetString("FX.Volume"), "100") << size;
        }
    }
    LocalRegistry registry;
    EXPECT_TRUE(Load(registry, good));
    EXPECT_EQ(registry.GetValues().size(), 2u);
}

TEST(LocalRegistryBadInput, LyingCountsAndLengthsStopAtTheFirstFailedRead)
{
    struct Case
    {
        const char* name;
        uint32_t offset;
        uint32_t value;
        bool result;
        size_t entries;
    };
    // Offsets in the good file: count 0, first key length 4, first value
    // length 17, second key length 24, second value length 31.
    const Case cases[] = {
        {"count one more than held", 0, 3, false, 2},
        {"count 2^31 - 1", 0, 0x7FFFFFFF, false, 2},
        {"count with the top bit set", 0, 0x80000000, false, 2},
        {"count 2^32 - 1", 0, 0xFFFFFFFF, false, 2},
        {"count smaller than held", 0, 1, true, 1},
        {"count 0", 0, 0, true, 0},
        {"key length past the end", 4, 0xFFFFFFF0, false, 0},
        {"value length past the end", 17, 1000, false, 0},
        {"second key length huge", 24, 0x7FFFFFFF, false, 1},
        {"second value length one too many", 31, 2, false, 1},
    };
    for (const Case& c : cases)
    {
        ByteBuffer bytes = GoodFile();
        // Patches one little-endian count or length in a fresh copy of the good file.
        ASSERT_TRUE(bytes.SetU32At(c.offset, c.value));
        LocalRegistry registry;
        EXPECT_EQ(Load(registry, bytes), c.result) << c.name;
        EXPECT_EQ(registry.GetValues().size(), c.entries) << c.name;
    }
}

TEST(LocalRegistryBadInput, ShortDataIsLogged)
{
    ViewerRecorder viewer;
    ByteBuffer bytes = GoodFile();
    bytes.SetU32At(0, 5);
    LocalRegistry registry;
    EXPECT_FALSE(Load(registry, bytes));
    // With count 5, entries 1 and 2 load and entry 3 runs out of data, as the message states.
    EXPECT_TRUE(viewer.ReceivedContaining("LocalRegistry::LoadBinary Data ends in entry 3 of 5"));

    // An empty buffer fails before any entry, with its own message.
    EXPECT_FALSE(Load(registry, ByteBuffer()));
    EXPECT_TRUE(viewer.ReceivedContaining("LocalRegistry::LoadBinary No entry count"));
}

TEST(LocalRegistryBadInput, MutatedFilesLoadOrFailCleanly)
{
    const ByteBuffer good = GoodFile();
    // A fixed seed makes the 3000 rounds repeat the same mutations on every run.
    std::mt19937 random(20261215);
    int loaded = 0;
    for (int round = 0; round < 3000; ++round)
    {
        ByteBuffer bytes = good;
        // Each round makes one to four changes: overwrite a byte, flip one bit, or truncate.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
        {
            const uint32_t at = random() % bytes.Size();
            switch (random() % 3)
            {
            case 0:
                bytes.SetByteAt(at, static_cast<uint8_t>(random()));
                break;
            case 1:
                bytes.SetByteAt(at, static_cast<uint8_t>(bytes.ByteAt(at) ^ (1u << (random() % 8))));
                break;
            default:
                bytes.Truncate(bytes.Size() - at);
                break;
            }
            // Stops once the buffer is empty, since the next random() % bytes.Size() would divide
            // by zero.
            if (bytes.Empty())
                break;
        }
        LocalRegistry registry;
        if (Load(registry, bytes))
        {
            ++loaded;
            // Whatever loads holds at most the two entries the file was built with.
            EXPECT_LE(registry.GetValues().size(), 2u);
        }
        if (bytes.Empty())
            continue;
        // Whatever loaded saves again and reads back the same.
        LocalRegistry again;
        // Saving into a fresh buffer and loading it back must succeed with equal values, even when
        // the first load failed partway through.
        EXPECT_TRUE(Load(again, [&] {
            ByteBuffer saved;
            MemoryStream out(saved, 2);
            registry.SaveBinary(out);
            return saved;
        }()));
        EXPECT_EQ(again.GetValues(), registry.GetValues());
    }
    EXPECT_GT(loaded, 0);
}

// Keys grow as the walk descends; elements below level 64 are no key and are
// skipped with one line, however deep the document nests.
TEST(LocalRegistryBadInput, DeeplyNestedXMLStopsAtLevel64)
{
    auto nested = [](int levels) {
        std::string text = "<Registry>";
        for (int i = 0; i < levels; ++i)
            text += "<n>";
        text += "v";
        for (int i = 0; i < levels; ++i)
            text += "</n>";
        return text + "</Registry>";
    };
    auto keyOf = [](int levels) {
        std::string key = "n";
        for (int i = 1; i < levels; ++i)
            key += ".n";
        return key;
    };
    struct Case
    {
        int levels;
        size_t keys;
        bool logged;
    };
    // At 64 levels, v belongs to the deepest key and nothing is logged. Deeper documents keep 64
    // keys, that key stays empty because its child is skipped, and the skip is logged.
    const Case cases[] = {{64, 64, false}, {65, 64, true}, {20000, 64, true}};
    TempFile file("deep_registry.xml");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levels);
        ViewerRecorder viewer;
        file.Write(nested(c.levels));
        LocalRegistry registry;
        // The load still succeeds, because skipping deep elements is not an error.
        ASSERT_TRUE(registry.LoadXML(file.Path()));
        EXPECT_EQ(registry.GetValues().size(), c.keys);
        EXPECT_TRUE(registry.HasKey(keyOf(64)));
        EXPECT_FALSE(registry.HasKey(keyOf(65)));
        EXPECT_EQ(registry.GetString(keyOf(64)), c.levels == 64 ? "v" : "");
        EXPECT_EQ(viewer.ReceivedContaining("LocalRegistry::ReadXML Elements nested deeper than 64 levels skipped"),
                  c.logged);
    }
}
