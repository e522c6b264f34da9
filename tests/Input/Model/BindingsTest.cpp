/*
 * Tests saving and loading the action-to-virtual-key bindings through a MemoryStream. The cases
 * are a round trip, an empty save, records naming a device that does not exist, every truncated
 * prefix, counts larger than the data, and random byte mutations. Saved writes the current
 * bindings into a growing buffer. Load reads only the first length bytes of a buffer. Record
 * writes one record as action, device name and index, the layout the hand-built streams use.
 * BindDefaults binds actions 0 and 4 to 7.
 */
#include "Data/MemoryStream.h"
#include "InputFixture.h"

#include <random>

namespace
{
class BindingsTest : public InputFixture
{
public:
    ByteBuffer Saved()
    {
        ByteBuffer bytes;
        MemoryStream stream(bytes, 2);
        EXPECT_TRUE(input.SaveBindings(stream));
        return bytes;
    }

    bool Load(const ByteBuffer& bytes, size_t length)
    {
        MemoryStream stream(bytes.Data(), static_cast<uint32_t>(length), 1);
        return input.LoadBindings(stream);
    }

    static void Record(IIOStream& stream, int32_t action, const std::string& device, int32_t index)
    {
        stream.WriteI32(action);
        stream.WriteString(device);
        stream.WriteI32(index);
    }

    void BindDefaults()
    {
        input.SetBinding(0, 203);
        input.SetBinding(4, 29);
        input.SetBinding(5, 216);
        input.SetBinding(6, 223);
        input.SetBinding(7, 292);
    }
};

TEST_F(BindingsTest, SavedBindingsLoadBack)
{
    BindDefaults();
    ByteBuffer bytes = Saved();
    input.ClearBindings();
    EXPECT_EQ(input.GetBinding(4), 0);
    EXPECT_TRUE(Load(bytes, bytes.Size()));
    EXPECT_EQ(input.GetBinding(0), 203);
    EXPECT_EQ(input.GetBinding(4), 29);
    EXPECT_EQ(input.GetBinding(5), 216);
    EXPECT_EQ(input.GetBinding(6), 223);
    EXPECT_EQ(input.GetBinding(7), 292);
    EXPECT_TRUE(input.RemoveBinding(7));
    EXPECT_FALSE(input.RemoveBinding(7));
}

TEST_F(BindingsTest, NoBindingsSaveOneZero)
{
    ByteBuffer bytes = Saved();
    // With no bindings, only a four-byte zero count is written.
    EXPECT_EQ(bytes.Size(), 4u);
    EXPECT_TRUE(Load(bytes, bytes.Size()));
}

TEST_F(BindingsTest, RecordOfAbsentDeviceIsDropped)
{
    ByteBuffer bytes;
    MemoryStream stream(bytes, 2);
    stream.WriteU32(4);
    // The expectations show keyboard index 202 becoming 203, mouse index 4 becoming 216, and
    // keyboard index 211 leaving action 3 unbound.
    Record(stream, 0, "Keyboard", 202);
    Record(stream, 1, "Gamepad X", 0);
    Record(stream, 2, "Mouse", 4);
    Record(stream, 3, "Keyboard", 211);
    // The unknown "Gamepad X" device makes the load report failure, yet the records after it are
    // still applied.
    EXPECT_FALSE(Load(bytes, bytes.Size()));
    EXPECT_EQ(input.GetBinding(0), 203);
    EXPECT_EQ(input.GetBinding(1), 0);
    EXPECT_EQ(input.GetBinding(2), 216);
    EXPECT_EQ(input.GetBinding(3), 0);
}

TEST_F(BindingsTest, TruncatedStreamsFail)
{
    BindDefaults();
    ByteBuffer bytes = Saved();
    for (size_t length = 0; length < bytes.Size(); ++length)
    {
        SCOPED_TRACE(length);
        // Every strict prefix fails, from the empty stream up to one byte short.
        EXPECT_FALSE(Load(bytes, length));
    }
}

TEST_F(BindingsTest, CountsBeyondTheBytesStopEarly)
{
    ByteBuffer bytes;
    MemoryStream stream(bytes, 2);
    // The count claims far more records than exist. The load fails, but the one record present has
    // already set action 4 (keyboard 28 becomes 29).
    stream.WriteU32(0xFFFFFFFF);
    Record(stream, 4, "Keyboard", 28);
    EXPECT_FALSE(Load(bytes, bytes.Size()));
    EXPECT_EQ(input.GetBinding(4), 29);

    ByteBuffer longName;
    MemoryStream nameStream(longName, 2);
    nameStream.WriteU32(1);
    nameStream.WriteI32(4);
    // A name length of 1000000 with only 8 bytes behind it fails the load.
    nameStream.WriteU32(1000000);
    nameStream.WriteBlock("Keyboard", 8);
    nameStream.WriteI32(28);
    EXPECT_FALSE(Load(longName, longName.Size()));
    // Action 4 lost the 29 set by the previous load, so this load had cleared the bindings before
    // it failed.
    EXPECT_EQ(input.GetBinding(4), 0);
}

TEST_F(BindingsTest, MutatedStreamsLoadOrFailCleanly)
{
    BindDefaults();
    ByteBuffer good = Saved();
    // A fixed seed makes the 3000 rounds repeatable. Each round changes one to four bytes and
    // truncates the stream in one round out of eight. Whatever Load returns, every binding of
    // actions 0 to 7 must stay within 0 to 292.
    std::mt19937 random(20131);
    for (int round = 0; round < 3000; ++round)
    {
        ByteBuffer bytes = good;
        int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i)
            bytes.Data()[random() % bytes.Size()] = static_cast<uint8_t>(random());
        size_t length = random() % 8 == 0 ? random() % bytes.Size() : bytes.Size();
        Load(bytes, length);
        for (int action = 0; action < 8; ++action)
        {
            int32_t virtualKey = input.GetBinding(action);
            ASSERT_GE(virtualKey, 0);
            ASSERT_LT(virtualKey, 293);
        }
    }
}
}
