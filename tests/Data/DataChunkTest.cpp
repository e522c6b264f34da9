/*
 * Checks DataChunk, a typed byte payload, against its stored form and against bad input. As the
 * write cases show, the stored form is the type in two bytes, low byte first, then the payload
 * length in four bytes, low byte first, then the payload. For example, type 7 with payload 0102
 * becomes 0700 02000000 0102. Read walks a stream chunk by chunk and signals the end or damage by
 * returning false and setting the stream's fail flag. Truncated, oversized and randomly mutated
 * headers show that reading stops at the end of the data without growing a payload past it.
 */
#include "Data/DataChunk.h"
#include "Data/FileStream.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
ByteBuffer Hex(const char* text)
{
    // The hex text is turned into bytes by the ByteBuffer string_view constructor.
    return ByteBuffer(std::string_view(text));
}

DataChunk Chunk(uint16_t type, const char* hexPayload)
{
    DataChunk chunk(type);
    chunk.data = Hex(hexPayload);
    return chunk;
}
}

TEST(DataChunkWrite, StoredFormIsByteExact)
{
    struct Case
    {
        uint16_t type;
        const char* payload;
        const char* stored;
    };
    const Case cases[] = {
        {7, "0102", "0700020000000102"},
        {0xF100, "", "00F100000000"},
        {0x1234, "AABBCCDD", "341204000000AABBCCDD"},
    };
    for (const Case& c : cases)
    {
        // Each case is written three ways and must match byte for byte: to a stream, into an
        // existing buffer, and appended behind other data.
        DataChunk chunk = Chunk(c.type, c.payload);
        MemoryStream stream;
        ASSERT_TRUE(stream.Open(2));
        EXPECT_TRUE(chunk.Write(stream));
        EXPECT_EQ(stream.ToByteBuffer().ToHexString(), c.stored);

        ByteBuffer whole(std::string_view("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"));
        // ToByteBuffer replaces the buffer's earlier content instead of writing over its start, so
        // none of the 16 FF bytes may remain.
        EXPECT_TRUE(chunk.ToByteBuffer(whole));
        EXPECT_EQ(whole.ToHexString(), c.stored) << "earlier content is cut off";

        ByteBuffer appended(std::string_view("EE"));
        // AppendTo keeps the earlier byte EE in front of the chunk.
        chunk.AppendTo(appended);
        EXPECT_EQ(appended.ToHexString(), std::string("EE") + c.stored);
    }
}

TEST(DataChunkRead, TwoChunksThenTheEnd)
{
    ByteBuffer file;
    Chunk(1, "0A0B").AppendTo(file);
    Chunk(2, "").AppendTo(file);
    MemoryStream stream(file, 1);
    DataChunk chunk;
    ASSERT_TRUE(chunk.Read(stream));
    EXPECT_EQ(chunk.Type(), 1);
    EXPECT_EQ(chunk.data.ToHexString(), "0A0B");
    ASSERT_TRUE(chunk.Read(stream));
    EXPECT_EQ(chunk.Type(), 2);
    EXPECT_TRUE(chunk.data.Empty());
    // The second read consumes the stream exactly, so the fail flag is still clear; only the third
    // read, with no bytes left, returns false and sets the flag.
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_FALSE(chunk.Read(stream));
    EXPECT_TRUE(stream.IsFailed());
}

TEST(DataChunkRead, PayloadThroughItsOwnStream)
{
    DataChunk chunk = Chunk(9, "0403020155");
    // The stream reads the chunk's own bytes, as the shared data pointer shows. Numbers are read
    // low byte first, so 04 03 02 01 gives 0x01020304.
    MemoryStream payload = chunk.OpenStream();
    EXPECT_EQ(payload.Data(), chunk.data.Data()) << "no copy of the payload";
    EXPECT_EQ(payload.ReadU32(), 0x01020304u);
    EXPECT_EQ(payload.ReadU8(), 0x55);
    EXPECT_FALSE(payload.IsFailed());

    DataChunk empty(3);
    MemoryStream none = empty.OpenStream();
    // Reading past an empty payload gives 0 and sets the fail flag.
    EXPECT_EQ(none.ReadU32(), 0u);
    EXPECT_TRUE(none.IsFailed());
}

// Cut-short and lying headers end fast: a short header returns false, a
// payload cut short keeps what arrived and leaves the fail flag set, and no
// payload grows past the bytes that are there.
TEST(DataChunkBadInput, TruncationsAndLyingLengths)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        bool result;
        const char* payload;
        bool failed;
    };
    const Case cases[] = {
        {"empty", "", false, "", true},
        {"type only", "0700", false, "", true},
        {"five bytes", "0700020000", false, "", true},
        {"header, no payload", "070002000000", true, "", true},
        {"ten announced, four there", "07000A00000001020304", true, "01020304", true},
        {"length 0xFFFFFFFF", "0700FFFFFFFF0102", true, "0102", true},
        {"length 0x80000000", "070000000080AA", true, "AA", true},
        {"length 0xFFFFFFFF, nothing after", "0700FFFFFFFF", true, "", true},
        {"whole chunk", "0700010000005A", true, "5A", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuffer bytes = Hex(c.bytes);
        ByteBuffer copy = bytes;
        // The stream reads a copy, so bytes keeps its size as the bound on payload capacity. An
        // empty buffer is passed as a null pointer with size 0.
        MemoryStream stream(copy.Empty() ? nullptr : copy.Data(), copy.Size(), 1);
        DataChunk chunk;
        EXPECT_EQ(chunk.Read(stream), c.result);
        EXPECT_EQ(chunk.data.ToHexString(), c.payload);
        // Capacity is bounded too, not just size, so a length field of 0xFFFFFFFF must not make
        // Read reserve that much.
        EXPECT_LE(chunk.data.Capacity(), bytes.Size());
        // For the empty case the fail flag is not checked.
        if (copy.Size() > 0)
        {
            EXPECT_EQ(stream.IsFailed(), c.failed);
        }
    }
}

// Many mutated copies of a good chunk sequence: every one reads to its end
// without a crash, and no payload is larger than the file.
TEST(DataChunkBadInput, MutatedSequencesReadCleanly)
{
    ByteBuffer good;
    Chunk(0x7000, "0102030405060708").AppendTo(good);
    Chunk(0x7010, "").AppendTo(good);
    Chunk(0x7020, "0A000000F1F2F3F4F5F6F7F8F9FA").AppendTo(good);
    // A fixed seed makes a failing round repeat. Each round changes 1 to 4 random bytes, and in
    // about one round of three it also cuts the buffer at a random point.
    std::mt19937 random(20261215);
    for (int round = 0; round < 3000; ++round)
    {
        ByteBuffer bytes = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            bytes.SetByteAt(random() % bytes.Size(), static_cast<uint8_t>(random()));
        if (random() % 3 == 0)
            bytes.TruncateAt(random() % bytes.Size());
        MemoryStream stream(bytes, 1);
        DataChunk chunk;
        int chunks = 0;
        while (chunk.Read(stream))
        {
            ASSERT_LE(chunk.data.Size(), bytes.Size()) << "round " << round;
            // Capping the chunk count ends the test if a read stops making progress, instead of
            // looping forever.
            ASSERT_LT(++chunks, 1000) << "round " << round;
        }
    }
}

TEST(DataChunkBadInput, HugeLengthOnAShortFileEndsAtOnce)
{
    TempFile file("hugechunk.bin");
    // A 9-byte file: type 7, length 0xFFFFFFFF, then "abc". The explicit length keeps the embedded
    // zero byte in the string.
    file.Write(std::string("\x07\x00\xFF\xFF\xFF\xFF" "abc", 9));
    QZ::IO::FileStream stream(file.Path(), 1);
    DataChunk chunk;
    // Read keeps the three bytes that arrived, returns true and sets the fail flag; the next read
    // returns false.
    EXPECT_TRUE(chunk.Read(stream));
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(chunk.data.ToString(), "abc");
    EXPECT_LE(chunk.data.Capacity(), 9u);
    EXPECT_FALSE(chunk.Read(stream));
}
