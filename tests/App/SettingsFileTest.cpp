/*
 * Checks CVFrameApp's settings file, written by SaveSettings and read by LoadSettings, against
 * GoodFile, a 68-byte image of five bindings, two volumes and a flag. The first chunk holds a
 * type, a size, a binding count, action and key pairs, and the two volumes; the second chunk holds
 * the full-screen flag. Single fields are changed through WithU32 and WithU16 at the offsets
 * below, and the file is cut at every length. Each input must end in the reset state, keep only
 * the first chunk's values, or load. Loads run on a fresh SettingsFrame, whose m_fullScreen the
 * tests set directly.
 */
#include "App/Frame/CVFrameApp.h"
#include "App/VRenderer.h"
#include "Data/FileStream.h"
#include "Data/MemoryStream.h"

#include "TempFile.h"
#include "TestProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
// A frame whose full-screen flag the tests can set.
class SettingsFrame : public CVFrameApp
{
public:
    using CVFrameApp::m_fullScreen;
};

using Bytes = std::vector<uint8_t>;
using Bindings = std::map<int32_t, int32_t>;

// The map orders the pairs by action, so GoodFile writes them as actions 0 to 4.
const Bindings GameBindings = {{0, 203}, {1, 205}, {2, 200}, {3, 208}, {4, 29}};

// Little-endian: 0x12345678 is written as 78 56 34 12. The four bytes from the offset must exist.
void PutU32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Little-endian, low byte first, as in PutU32.
void PutU16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// The file of the game's five bindings, effects 35, music 0, windowed.
Bytes GoodFile()
{
    // A 16-bit chunk type at 0, the size 0x34 = 52 at 2, and the count 5 at 6. The size covers the
    // 58 - 6 bytes after the type and size fields.
    Bytes bytes = {0x00, 0xF1, 0x34, 0, 0, 0, 0x05, 0, 0, 0};
    for (const auto& [action, key] : GameBindings)
    {
        // Each pair takes 8 bytes, action then key, so five pairs fill offsets 10 to 49.
        for (uint32_t value : {uint32_t(action), uint32_t(key)})
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The volumes sit at 50 and 54. Then comes the second chunk at 58: its type, the size 4 at 60
    // and the flag 0 at 64, ending at 68.
    Bytes tail = {0x23, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xF1, 0x04, 0, 0, 0, 0, 0, 0, 0};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Offsets in the good file.
constexpr size_t SizeOffset = 2;
constexpr size_t CountOffset = 6;
constexpr size_t FirstAction = 10;
constexpr size_t FirstKey = 14;
constexpr size_t EffectsOffset = 50;
constexpr size_t MusicOffset = 54;
// 10 header bytes + 5 x 8 pair bytes + 8 volume bytes = 58.
constexpr size_t SecondChunk = 58;
// 58 + 2 type bytes + 4 size bytes = 64.
constexpr size_t FlagOffset = 64;

// Takes a copy, so the caller's bytes stay whole; a length of 0 gives an empty file.
Bytes Cut(Bytes bytes, size_t length)
{
    bytes.resize(length);
    return bytes;
}

// GoodFile with one 32-bit field replaced, so each row differs from a valid file in that field
// only.
Bytes WithU32(size_t offset, uint32_t value)
{
    Bytes bytes = GoodFile();
    PutU32(bytes, offset, value);
    return bytes;
}

Bytes WithU16(size_t offset, uint16_t value)
{
    Bytes bytes = GoodFile();
    PutU16(bytes, offset, value);
    return bytes;
}

// Returns LoadSettings' own result, so the rows can check failure separately from the state it
// leaves.
bool Load(CVFrameApp& frame, const Bytes& bytes)
{
    MemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return frame.LoadSettings(stream);
}

struct Outcome
{
    bool result;
    Bindings bindings;
    int32_t effects;
    int32_t music;
    bool fullScreen;
};

// The reset state, with the flag left as it was (true after construction).
const Outcome Reset = {false, {}, 100, 80, true};
// A failure in the second chunk: the first chunk's values stay.
const Outcome FirstOnly = {false, GameBindings, 35, 0, true};

// Checks the result and all four settings, so a partial load shows up in any of them.
void ExpectOutcome(SettingsFrame& frame, bool result, const Outcome& expected)
{
    EXPECT_EQ(result, expected.result);
    EXPECT_EQ(frame.GetKeyBindings(), expected.bindings);
    EXPECT_EQ(frame.GetEffectsVolume(), expected.effects);
    EXPECT_EQ(frame.GetMusicVolume(), expected.music);
    EXPECT_EQ(frame.IsFullScreenFlag(), expected.fullScreen);
}
}

TEST(SettingsFile, IsWrittenAsItsSixtyEightBytes)
{
    SettingsFrame frame;
    for (const auto& [action, key] : GameBindings)
        frame.SetKeyBinding(action, key);
    frame.SetInt("FX.Volume", 35);
    frame.SetInt("Music.Volume", 0);
    // Windowed, so the flag at offset 64 is written as 0, as in GoodFile.
    frame.m_fullScreen = false;

    ByteBuffer buffer;
    MemoryStream stream(buffer, 2);
    ASSERT_TRUE(frame.SaveSettings(stream));
    stream.Close();
    // 58 bytes of the first chunk plus 10 of the second.
    ASSERT_EQ(buffer.Size(), 68u);
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), GoodFile());
}

TEST(SettingsFile, RoundTripsThroughAFile)
{
    TempFile file("settings.cfg");
    SettingsFrame writer;
    // Only two bindings, set out of order, so the file must carry exactly these two.
    writer.SetKeyBinding(4, 29);
    writer.SetKeyBinding(0, 203);
    writer.SetInt("FX.Volume", 12);
    writer.SetInt("Music.Volume", 99);
    writer.m_fullScreen = false;
    {
        // The inner block destroys the writing stream before the file is opened for reading.
        QZ::IO::FileStream out(file.Path(), 2);
        ASSERT_TRUE(writer.SaveSettings(out));
    }
    SettingsFrame reader;
    QZ::IO::FileStream in(file.Path(), 1);
    EXPECT_TRUE(reader.LoadSettings(in));
    // Only the two written bindings come back, ordered by action.
    EXPECT_EQ(reader.GetKeyBindings(), (Bindings{{0, 203}, {4, 29}}));
    EXPECT_EQ(reader.GetEffectsVolume(), 12);
    EXPECT_EQ(reader.GetMusicVolume(), 99);
    EXPECT_FALSE(reader.IsFullScreenFlag());
}

TEST(SettingsFile, SavingToAStreamThatTakesNothingFails)
{
    SettingsFrame frame;
    // A default FileStream has no file behind it, so the save must report failure.
    QZ::IO::FileStream closed;
    EXPECT_FALSE(frame.SaveSettings(closed));
}

TEST(SettingsFile, BadInputEndsInTheResetStateOrKeepsTheFirstChunk)
{
    // An 18-byte first chunk whose size of 12 leaves room for no pairs, while its count is
    // 0xFFFFFFFF.
    Bytes hugeCount(18, 0);
    PutU16(hugeCount, 0, 0xF100);
    PutU32(hugeCount, SizeOffset, 12);
    PutU32(hugeCount, CountOffset, 0xFFFFFFFF);

    // A valid file followed by five extra bytes, which must not stop the load.
    Bytes trailing = GoodFile();
    trailing.insert(trailing.end(), {1, 2, 3, 4, 5});

    // A first chunk of size 12 with count 0 and volumes 50 and 60, then a second chunk with flag
    // 1.
    Bytes noBindings = {0x00, 0xF1, 12, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 60, 0, 0, 0,
                        0x01, 0xF1, 4, 0, 0, 0, 1, 0, 0, 0};

    struct Row
    {
        const char* name;
        Bytes bytes;
        Outcome expected;
    };
    // Each failure in the first chunk resets everything. A failure in the second chunk keeps the
    // first chunk's values but still reports false.
    std::vector<Row> rows = {
        {"empty", {}, Reset},
        {"first type 0xF101", WithU16(0, 0xF101), Reset},
        {"first type 0x1234", WithU16(0, 0x1234), Reset},
        {"size 0", WithU32(SizeOffset, 0), Reset},
        {"size 4", WithU32(SizeOffset, 4), Reset},
        {"size 11", WithU32(SizeOffset, 11), Reset},
        {"count one above what the size holds", WithU32(CountOffset, (0x34 - 12) / 8 + 1), Reset},
        {"count 0xFFFFFFFF at size 12", hugeCount, Reset},
        {"size 0xFFFFFFFF in 68 bytes", WithU32(SizeOffset, 0xFFFFFFFF), Reset},
        {"effects 101", WithU32(EffectsOffset, 101), Reset},
        {"effects 0xFFFFFFFF", WithU32(EffectsOffset, 0xFFFFFFFF), Reset},
        {"music 101", WithU32(MusicOffset, 101), Reset},
        {"action 0x80000000", WithU32(FirstAction, 0x80000000), Reset},
        {"key 0x80000000", WithU32(FirstKey, 0x80000000), Reset},
        {"second chunk missing", Cut(GoodFile(), SecondChunk), FirstOnly},
        {"second chunk of another type", WithU16(SecondChunk, 0xF102), FirstOnly},
        {"second chunk of size 2", WithU32(SecondChunk + 2, 2), FirstOnly},
        {"flag 2", WithU32(FlagOffset, 2), {true, GameBindings, 35, 0, true}},
        {"flag 0", GoodFile(), {true, GameBindings, 35, 0, false}},
        {"trailing bytes", trailing, {true, GameBindings, 35, 0, false}},
        {"no bindings", noBindings, {true, {}, 50, 60, true}},
    };
    // Cuts before offset 58 must reset; cuts from 58 to 67 keep the first chunk.
    for (size_t length = 1; length < 68; ++length)
        rows.push_back({"cut", Cut(GoodFile(), length), length < SecondChunk ? Reset : FirstOnly});

    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(row.bytes.size()) + " bytes");
        // A fresh frame per row, seeded with binding 9 to 9 and effects 7, so each row shows that
        // the load replaced both.
        SettingsFrame frame;
        frame.SetKeyBinding(9, 9);
        frame.SetInt("FX.Volume", 7);
        // The reset outcome's full-screen flag is true because construction sets it, not because
        // of the row.
        ExpectOutcome(frame, Load(frame, row.bytes), row.expected);
    }
}

TEST(SettingsFile, AKeyMustBeBelowTheInputsKeyCount)
{
    TestProbe probe;
    SettingsFrame frame;
    // Without input any non-negative key is taken.
    EXPECT_TRUE(Load(frame, WithU32(FirstKey, 300)));
    EXPECT_EQ(frame.GetKeyBinding(0), 300);

    // The fake input gives the key limit: in the lines below 299 is taken and 300 is refused.
    frame.LoadInput("fake_tellisk_good.dll");
    ASSERT_NE(frame.GetInput(), nullptr);
    // A refused key fails the whole load and leaves no bindings.
    EXPECT_FALSE(Load(frame, WithU32(FirstKey, 300)));
    EXPECT_TRUE(frame.GetKeyBindings().empty());
    EXPECT_TRUE(Load(frame, WithU32(FirstKey, 299)));
    EXPECT_EQ(frame.GetKeyBinding(0), 299);
    frame.UnloadRenderer();
}

TEST(SettingsFile, OnlyASwitchToFullScreenIsRestored)
{
    TestProbe probe;
    SettingsFrame frame;
    // Records frame events, so the test can show that a stored flag alone sends none.
    FrameEventRecorder recorder(frame);

    // Without a renderer the flag is only stored.
    EXPECT_TRUE(Load(frame, WithU32(FlagOffset, 1)));
    EXPECT_TRUE(frame.IsFullScreenFlag());
    EXPECT_TRUE(recorder.types.empty());

    // The good renderer starts windowed, so the next load has a switch to make.
    frame.LoadRenderer("fake_quarvid_good.dll");
    ASSERT_FALSE(frame.GetRenderer()->IsFullScreen());
    recorder.types.clear();
    EXPECT_TRUE(Load(frame, WithU32(FlagOffset, 1)));
    EXPECT_TRUE(frame.GetRenderer()->IsFullScreen());
    // Restoring full screen sends events 10 and 11 in that order.
    EXPECT_EQ(recorder.types, (std::vector<int32_t>{10, 11}));

    // A stored 0 leaves full screen as it is, but the flag follows the file.
    recorder.types.clear();
    EXPECT_TRUE(Load(frame, GoodFile()));
    EXPECT_TRUE(frame.GetRenderer()->IsFullScreen());
    EXPECT_FALSE(frame.IsFullScreenFlag());
    EXPECT_TRUE(recorder.types.empty());
    frame.UnloadRenderer();
}

TEST(SettingsFile, MutantsLoadInRangeOrFail)
{
    const Bytes good = GoodFile();
    // A fixed seed, so every run tries the same 5000 mutants.
    std::mt19937 random(20131);
    const uint32_t fieldValues[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF};
    for (int i = 0; i < 5000; ++i)
    {
        Bytes bytes = good;
        // One of three mutations: flip one bit, cut the file, or overwrite four bytes with a
        // boundary value.
        switch (random() % 3)
        {
        case 0:
            bytes[random() % bytes.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            break;
        case 1:
            // The new length is 0 to 67, so the file may become empty.
            bytes.resize(random() % bytes.size());
            break;
        default:
            // The offset stops 3 bytes short of the end, so all four written bytes fall inside the
            // file.
            PutU32(bytes, random() % (bytes.size() - 3), fieldValues[random() % 4]);
            break;
        }
        SCOPED_TRACE(i);
        SettingsFrame frame;
        // Whatever the mutant, volumes must stay within 0 to 100, there may be at most five
        // bindings, and actions and keys must be non-negative.
        bool loaded = Load(frame, bytes);
        EXPECT_GE(frame.GetEffectsVolume(), 0);
        EXPECT_LE(frame.GetEffectsVolume(), 100);
        EXPECT_GE(frame.GetMusicVolume(), 0);
        EXPECT_LE(frame.GetMusicVolume(), 100);
        EXPECT_LE(frame.GetKeyBindings().size(), 5u);
        for (const auto& [action, key] : frame.GetKeyBindings())
        {
            EXPECT_GE(action, 0);
            EXPECT_GE(key, 0);
        }
        // A failure that left no bindings must also have reset the volumes to 100 and 80.
        if (!loaded && frame.GetKeyBindings().empty())
        {
            EXPECT_EQ(frame.GetEffectsVolume(), 100);
            EXPECT_EQ(frame.GetMusicVolume(), 80);
        }
    }
}
