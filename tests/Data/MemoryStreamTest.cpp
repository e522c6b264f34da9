/*
 * Tests MemoryStream over a fixed read-only block (mode 1) and over a ByteBuffer it appends to
 * (mode 2). Covered are positioning, short reads and the failed flag they set, refused opens,
 * Close and copying. Multi-byte values are little-endian, as ReadU16 over bytes 0 and 1 giving
 * 0x0100 shows.
 */
#include "Data/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const uint8_t TenBytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
}

TEST(MemoryStreamRead, ReadsTheBlockAndFailsPastItsEnd)
{
    MemoryStream stream(TenBytes, 10, 1);
    ASSERT_TRUE(stream.IsGood());
    EXPECT_EQ(stream.ReadU16(), 0x0100);
    EXPECT_EQ(stream.CurrentData(), TenBytes + 2);
    // SetPosition returns the new position, here with origin 0 counting from the start.
    EXPECT_EQ(stream.SetPosition(6, 0), 6);
    uint8_t buffer[8] = {};
    // Only 4 of the 8 requested bytes remain after position 6, so the read is short. It sets the
    // failed flag and leaves the position at the end.
    EXPECT_EQ(stream.ReadBlock(buffer, 8), 4u);
    EXPECT_EQ(buffer[3], 9);
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.GetPosition(), 10u);
    // A read of zero bytes is whole, and a whole read clears the failed flag.
    EXPECT_EQ(stream.ReadBlock(buffer, 0), 0u);
    EXPECT_FALSE(stream.IsFailed()) << "the next whole read clears the flag";
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.WriteU8(1), 0u) << "no writes in read mode";
    // ToByteBuffer copies the entire block, whatever the current position.
    EXPECT_EQ(stream.ToByteBuffer(), ByteBuffer(TenBytes, 10));
}

TEST(MemoryStreamRead, SeekTable)
{
    struct Case
    {
        int64_t offset;
        int32_t origin;
        int32_t result;
        uint64_t positionAfter;
    };
    // Each starts at position 4 of the ten bytes. From the end counts back.
    const Case cases[] = {
        {0, 2, 10, 10}, {3, 2, 7, 7},    {-1, 2, -1, 4},  {11, 2, -1, 4},   {11, 0, -1, 4},
        {10, 0, 10, 10}, {-1, 0, -1, 4}, {3, 1, 7, 7},    {-5, 1, -1, 4},   {7, 1, -1, 4},
        {2, 9, 2, 2},   {INT64_MIN, 2, -1, 4}, {INT64_MAX, 1, -1, 4},
    };
    MemoryStream stream(TenBytes, 10, 1);
    for (const Case& c : cases)
    {
        // Every case starts again from position 4 of the ten bytes. Origins 0, 1 and 2 count from
        // the start, from the current position and back from the end. The case with origin 9
        // behaves like origin 0.
        ASSERT_EQ(stream.SetPosition(4, 0), 4);
        // A refused seek returns -1 and leaves the position alone. Valid targets run from 0 to the
        // size (10) inclusive. INT64_MIN and INT64_MAX must not wrap into that range.
        EXPECT_EQ(stream.SetPosition(c.offset, c.origin), c.result) << c.offset << " origin " << c.origin;
        EXPECT_EQ(stream.GetPosition(), c.positionAfter) << c.offset << " origin " << c.origin;
    }
}

TEST(MemoryStreamWrite, AppendsToTheAttachedBuffer)
{
    // The text is read as hex digits, giving the three bytes AA BB CC.
    ByteBuffer buffer(std::string_view("AABBCC"));
    MemoryStream stream(buffer, 2);
    ASSERT_TRUE(stream.IsGood());
    // The write is appended after the existing three bytes, so size and position both become 5.
    EXPECT_EQ(stream.WriteU16(0x0201), 2u);
    EXPECT_EQ(stream.GetSize(), 5u);
    EXPECT_EQ(stream.GetPosition(), 5u);
    EXPECT_EQ(buffer.ToHexString(), "AABBCC0102");
    EXPECT_EQ(stream.Data(), buffer.Data());
    // In write mode there is no read cursor: CurrentData is null, seeking is refused and reads
    // fail.
    EXPECT_EQ(stream.CurrentData(), nullptr);
    EXPECT_EQ(stream.SetPosition(0, 0), -1);
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.ToByteBuffer(), buffer);
}

TEST(MemoryStreamWrite, OwnBufferCollectsWrites)
{
    MemoryStream stream;
    ASSERT_TRUE(stream.Open(2));
    stream.WriteString("ab");
    // WriteString writes a 32-bit little-endian length (2) followed by the characters.
    EXPECT_EQ(stream.ToByteBuffer().ToHexString(), "020000006162");
    MemoryStream copy(stream);
    copy.WriteU8(0xFF);
    EXPECT_EQ(stream.ToByteBuffer().ToHexString(), "020000006162") << "a copy owns its own buffer";
    EXPECT_EQ(copy.ToByteBuffer().ToHexString(), "020000006162FF");
}

TEST(MemoryStreamOpen, OpensAndRefusals)
{
    ByteBuffer bytes(std::string_view("0102"));
    const ByteBuffer& readOnly = bytes;
    ByteBuffer empty;

    MemoryStream stream;
    EXPECT_FALSE(stream.Open("file.bin", 1)) << "no open by name";
    // The parameterless open only accepts mode 2, which collects writes into the stream's own
    // buffer.
    EXPECT_FALSE(stream.Open(1)) << "the plain open takes mode 2 only";
    EXPECT_FALSE(stream.Open(readOnly, 2)) << "a read-only buffer cannot be written";
    EXPECT_FALSE(stream.Open(empty, 1));
    EXPECT_FALSE(stream.Open(nullptr, 4, 1));
    EXPECT_FALSE(stream.Open(TenBytes, 10, 3));
    // Mode 5 on a const buffer opens it for reading, so the bytes 01 02 read as 0x0201.
    EXPECT_TRUE(stream.Open(readOnly, 5));
    EXPECT_EQ(stream.ReadU16(), 0x0201);
    // Open is refused while a block is already attached. Close has to come first.
    EXPECT_FALSE(stream.Open(TenBytes, 10, 1)) << "open while a block is set";
    stream.Close();
    // After Close the position reads as UINT64_MAX and the size as 0.
    EXPECT_EQ(stream.GetPosition(), UINT64_MAX);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_TRUE(stream.ToByteBuffer().Empty());
    EXPECT_TRUE(stream.Open(TenBytes, 10, 1));
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_FALSE(stream.IsFailed());

    MemoryStream copy(stream);
    // A copy starts at the original's position over the same bytes, and then moves independently:
    // the original stays at 1.
    EXPECT_EQ(copy.ReadU8(), 1u) << "a copy reads the same bytes from the same position";
    EXPECT_EQ(stream.GetPosition(), 1u);
}
