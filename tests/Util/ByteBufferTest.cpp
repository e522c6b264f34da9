/*
 * Checks ByteBuffer, a growable byte block, through its public methods: construction, deep copies,
 * little-endian and network-order appends, reserve, resize and grow, bounds-checked reads and
 * writes, comparison, searching, sub-buffers, and hex or digit text. The helpers Bytes and Content
 * turn vectors into buffers and back, so each case compares a whole content at once. Tests on the
 * ByteBufferLog fixture use a ViewerRecorder to see the lines the buffer logs for out-of-range
 * input. The recorder is cleared before every case so that one case's line cannot satisfy another
 * case's check.
 */
#include "Util/ByteBuffer.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace
{
// The vector is local and dies on return, so this relies on the (pointer, size) constructor
// copying the bytes; the ConstructionAndOwnership test checks that the copy has its own block.
ByteBuffer Bytes(std::vector<uint8_t> bytes)
{
    return ByteBuffer(bytes.data(), uint32_t(bytes.size()));
}

// Takes only the first Size() bytes, so spare capacity beyond the size never shows up in a
// comparison.
std::vector<uint8_t> Content(const ByteBuffer& buffer)
{
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Size());
}

// Recorded log lines end in a newline and a zero byte; the s literal keeps that zero, which a
// plain const char* would drop.
std::string Line(const std::string& text)
{
    return text + "\n\0"s;
}
}

// An empty buffer has no block at all, so Data and DataAt give null rather than a pointer to zero
// bytes.
TEST(ByteBuffer, ConstructionAndOwnership)
{
    ByteBuffer empty;
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.DataAt(0), nullptr);

    ByteBuffer zeros(5);
    EXPECT_EQ(Content(zeros), std::vector<uint8_t>(5, 0));
    EXPECT_EQ(zeros.Capacity(), 5u);
    // A zero size allocates nothing, just like the default constructor.
    EXPECT_EQ(ByteBuffer(0u).Data(), nullptr);

    const uint8_t bytes[] = {1, 2, 3};
    // A null source or a zero length gives an empty buffer. DataAt(Size()) is null, so DataAt only
    // returns pointers to bytes that exist.
    EXPECT_TRUE(ByteBuffer(nullptr, 3).Empty());
    EXPECT_TRUE(ByteBuffer(bytes, 0).Empty());
    ByteBuffer copied(bytes, 3);
    EXPECT_NE(copied.Data(), bytes);
    EXPECT_EQ(copied.DataAt(2), copied.Data() + 2);
    EXPECT_EQ(copied.DataAt(3), nullptr);

    // A std::string argument is read as hex text, two digits per byte, in either letter case:
    // "0aFf" gives 0x0A, 0xFF.
    EXPECT_EQ(Content(ByteBuffer("0aFf"s)), (std::vector<uint8_t>{0x0A, 0xFF}));
}

// A copy allocates exactly Size() bytes, so the 100 bytes reserved on the source are not carried
// over and the copy gets capacity 4 in a block of its own.
TEST(ByteBuffer, CopiesAreDeepAndHaveNoSpareRoom)
{
    ByteBuffer source = Bytes({1, 2, 3, 4});
    source.Reserve(100);
    ByteBuffer copy(source);
    EXPECT_EQ(copy.Capacity(), 4u);
    EXPECT_NE(copy.Data(), source.Data());
    copy.SetByteAt(0, 9);
    EXPECT_EQ(source.ByteAt(0), 1);

    ByteBuffer assigned = Bytes({7});
    assigned = source;
    EXPECT_EQ(Content(assigned), Content(source));
    EXPECT_EQ(assigned.Capacity(), 4u);

    // Assigning a buffer to itself through a reference must keep the content; releasing the block
    // before copying from it would read freed memory here.
    const ByteBuffer& self = assigned;
    assigned = self;
    EXPECT_EQ(Content(assigned), (std::vector<uint8_t>{1, 2, 3, 4}));

    // Moving transfers the content and leaves the source empty.
    ByteBuffer moved(std::move(assigned));
    EXPECT_EQ(moved.Size(), 4u);
    EXPECT_TRUE(assigned.Empty());
}

// Assign replaces the block with one sized exactly to the new data, so capacity drops from 3 to 2.
// A null source empties the buffer and drops the block, and Clear does the same.
TEST(ByteBuffer, AssignAndClearReplaceTheBlock)
{
    ByteBuffer buffer = Bytes({1, 2, 3});
    const uint8_t other[] = {5, 6};
    buffer.Assign(other, 2);
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{5, 6}));
    EXPECT_EQ(buffer.Capacity(), 2u);
    buffer.Assign(nullptr, 2);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.Data(), nullptr);

    buffer = Bytes({1});
    buffer.Clear();
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Capacity(), 0u);
}

// Every case appends to a buffer that already holds 0xEE, which also proves that appends go after
// the existing bytes. The expected bytes show the layout: plain U16, U32 and U64 are little-endian
// and the NetworkOrder forms big-endian. Strings carry a 4-byte little-endian length and no
// terminator, and wide strings store each unit as two little-endian bytes. FromString appends the
// raw bytes, including the embedded zero.
TEST(ByteBuffer, AppendsWriteTheirExactBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(ByteBuffer&)> append;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"U8", [](ByteBuffer& b) { b.AppendU8(0xAB); }, {0xAB}},
        {"U16", [](ByteBuffer& b) { b.AppendU16(0x1234); }, {0x34, 0x12}},
        {"U16NetworkOrder", [](ByteBuffer& b) { b.AppendU16NetworkOrder(0x1234); }, {0x12, 0x34}},
        {"U32", [](ByteBuffer& b) { b.AppendU32(0x12345678u); }, {0x78, 0x56, 0x34, 0x12}},
        {"U32 signed", [](ByteBuffer& b) { b.AppendU32(int32_t(-2)); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"U32NetworkOrder", [](ByteBuffer& b) { b.AppendU32NetworkOrder(0x12345678u); },
         {0x12, 0x34, 0x56, 0x78}},
        {"U64", [](ByteBuffer& b) { b.AppendU64(0x0102030405060708ull); },
         {8, 7, 6, 5, 4, 3, 2, 1}},
        {"String", [](ByteBuffer& b) { b.AppendString("abc"); }, {3, 0, 0, 0, 0x61, 0x62, 0x63}},
        {"empty String", [](ByteBuffer& b) { b.AppendString(""); }, {0, 0, 0, 0}},
        {"WString", [](ByteBuffer& b) { b.AppendWString(L"ab"); },
         {2, 0, 0, 0, 0x61, 0, 0x62, 0}},
        {"WString high unit", [](ByteBuffer& b) { b.AppendWString(L"\x20AC"); },
         {1, 0, 0, 0, 0xAC, 0x20}},
        {"Data null", [](ByteBuffer& b) { b.AppendData(nullptr, 4); }, {}},
        {"Append", [](ByteBuffer& b) { b.Append(Bytes({9, 8})); }, {9, 8}},
        {"FromString", [](ByteBuffer& b) { EXPECT_TRUE(b.FromString("a\0b"s)); }, {0x61, 0, 0x62}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuffer buffer = Bytes({0xEE});
        c.append(buffer);
        // The expected content is the 0xEE prefix followed by the bytes of the case.
        std::vector<uint8_t> expected{0xEE};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(Content(buffer), expected);
        // The buffer starts full, so this shows that appends grow capacity by exactly what they
        // add, with no doubling.
        EXPECT_EQ(buffer.Capacity(), buffer.Size()) << "appends keep no spare room";
    }
}

// Reserve(8) on an empty buffer allocates 8 bytes at size 0. The two 4-byte appends fill it
// without moving the block, and the ninth byte raises capacity to exactly 9. The hex text is
// 01000000 for 1 in little-endian, then 00000002 for 2 in network order, then 03.
TEST(ByteBuffer, AppendsFillReservedRoomWithoutReallocating)
{
    ByteBuffer buffer;
    buffer.Reserve(8);
    const uint8_t* block = buffer.Data();
    buffer.AppendU32(1u);
    buffer.AppendU32NetworkOrder(2u);
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_EQ(buffer.Size(), 8u);
    buffer.AppendU8(3);
    EXPECT_EQ(buffer.Capacity(), 9u);
    EXPECT_EQ(buffer.ToHexString(), "010000000000000203");
}

// Appending a buffer to itself must read the source bytes safely while the block grows; the result
// is the original two bytes twice. operator+ yields the concatenation as a new buffer.
TEST(ByteBuffer, SelfAppendDoublesTheContent)
{
    ByteBuffer buffer = Bytes({1, 2});
    buffer += buffer;
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{1, 2, 1, 2}));
    EXPECT_EQ(Content(buffer + Bytes({3})), (std::vector<uint8_t>{1, 2, 1, 2, 3}));
}

// Reserve never shrinks: requests at or below the capacity (8 and 3) keep the same block.
// Reserve(10) raises the capacity but leaves the size and the content as they were.
TEST(ByteBuffer, ReserveWithinTheCapacityChangesNothing)
{
    ByteBuffer buffer = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    const uint8_t* block = buffer.Data();
    buffer.Reserve(8);
    buffer.Reserve(3);
    EXPECT_EQ(buffer.Data(), block);
    EXPECT_EQ(buffer.Capacity(), 8u);

    buffer.Reserve(10);
    EXPECT_EQ(buffer.Capacity(), 10u);
    EXPECT_EQ(buffer.Size(), 8u);
    EXPECT_EQ(buffer.ToHexString(), "0102030405060708");
}

// Truncate only lowers the size and leaves the bytes in the block, so resizing back up within the
// capacity brings 5 to 8 back instead of zeros. Resizing past the capacity to 9 zero-fills just
// the new byte. Shrinking to 2 keeps capacity 9.
TEST(ByteBuffer, ResizeWithinTheCapacityBringsTruncatedBytesBack)
{
    ByteBuffer buffer = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(buffer.Truncate(4));
    EXPECT_EQ(buffer.Capacity(), 8u);
    buffer.Resize(8);
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    buffer.Resize(9);
    EXPECT_EQ(buffer.Capacity(), 9u);
    EXPECT_EQ(buffer.ByteAt(8), 0);
    EXPECT_EQ(buffer.ByteAt(7), 8);

    buffer.Resize(2);
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(buffer.Capacity(), 9u);
}

// Grow(3, false) adds three zeroed bytes of capacity (5 in total) and leaves the size at 2.
// Grow(1, true) raises the capacity to 6 and sets the size to it, so the three reserved bytes
// become content too: six bytes, the last four zero.
TEST(ByteBuffer, GrowAddsZeroBytes)
{
    ByteBuffer buffer = Bytes({1, 2});
    buffer.Grow(3, false);
    EXPECT_EQ(buffer.Size(), 2u);
    EXPECT_EQ(buffer.Capacity(), 5u);
    buffer.Grow(1, true);
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{1, 2, 0, 0, 0, 0}));

    ByteBuffer empty;
    // Growing an empty buffer by zero still allocates nothing.
    empty.Grow(0, true);
    EXPECT_EQ(empty.Data(), nullptr);
}

// Gives each test its own recorder, which Received and ReceivedContaining query for the lines
// ByteBuffer has logged.
class ByteBufferLog : public ::testing::Test
{
protected:
    ViewerRecorder viewer;
};

// A failed truncation returns false and leaves the content as it was. Every case keeps capacity 4,
// so truncation never reallocates. Truncate and TruncateFront log the requested count and then the
// size (5 bytes of 4). TruncateAt logs the size first and then the target.
TEST_F(ByteBufferLog, TruncationsSucceedUpToTheSizeAndLogBeyondIt)
{
    struct Case
    {
        const char* name;
        std::function<bool(ByteBuffer&)> truncate;
        bool result;
        std::vector<uint8_t> after;
        const char* line;
    };
    const Case cases[] = {
        {"front 2", [](ByteBuffer& b) { return b.TruncateFront(2); }, true, {3, 4}, nullptr},
        {"front all", [](ByteBuffer& b) { return b.TruncateFront(4); }, true, {}, nullptr},
        {"front 0", [](ByteBuffer& b) { return b.TruncateFront(0); }, true, {1, 2, 3, 4}, nullptr},
        {"front too many", [](ByteBuffer& b) { return b.TruncateFront(5); }, false, {1, 2, 3, 4},
         "ByteBuffer::TruncateFront Trying to trunc 5 bytes of 4"},
        {"back 1", [](ByteBuffer& b) { return b.Truncate(1); }, true, {1, 2, 3}, nullptr},
        {"back all", [](ByteBuffer& b) { return b.Truncate(4); }, true, {}, nullptr},
        {"back too many", [](ByteBuffer& b) { return b.Truncate(7); }, false, {1, 2, 3, 4},
         "ByteBuffer::Truncate Trying to trunc 7 bytes of 4"},
        {"at size", [](ByteBuffer& b) { return b.TruncateAt(4); }, true, {1, 2, 3, 4}, nullptr},
        {"at 1", [](ByteBuffer& b) { return b.TruncateAt(1); }, true, {1}, nullptr},
        {"at beyond", [](ByteBuffer& b) { return b.TruncateAt(6); }, false, {1, 2, 3, 4},
         "ByteBuffer::TruncateAt Trying to trunc 4 to 6 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer.Clear();
        ByteBuffer buffer = Bytes({1, 2, 3, 4});
        // The recorder is cleared and the buffer rebuilt for each case, so an earlier case cannot
        // affect the result, the content or the log.
        EXPECT_EQ(c.truncate(buffer), c.result);
        EXPECT_EQ(Content(buffer), c.after);
        EXPECT_EQ(buffer.Capacity(), 4u);
        if (c.line)
            EXPECT_TRUE(viewer.Received(Line(c.line)));
        else
            EXPECT_FALSE(viewer.ReceivedContaining("ByteBuffer::"));
    }
}

// A read fails, returns 0 and logs when offset plus width exceeds the size. U32At(2) reads bytes 3
// to 6 as 0x06050403, while U32At(3) would need a seventh byte. The log repeats the offset and the
// size. U32NetworkOrderAt logs under the U32At name, but U16NetworkOrderAt logs under its own
// name. The wrapping case expects a rejection even though 0xFFFFFFFE + 4 wraps to 2 in 32 bits, so
// the bound check must not rely on a wrapping sum.
TEST_F(ByteBufferLog, ReadsAreBoundsCheckedAtTheirWidth)
{
    // 6 bytes: 01 02 03 04 05 06
    struct Case
    {
        const char* name;
        std::function<uint64_t(const ByteBuffer&)> read;
        uint64_t value;
        const char* line;
    };
    const Case cases[] = {
        {"ByteAt 5", [](const ByteBuffer& b) { return b.ByteAt(5); }, 0x06, nullptr},
        {"ByteAt 6", [](const ByteBuffer& b) { return b.ByteAt(6); }, 0,
         "ByteBuffer::ByteAt Index zu hoch (6 > 6)"},
        {"U16At 1", [](const ByteBuffer& b) { return b.U16At(1); }, 0x0302, nullptr},
        {"U16At 5", [](const ByteBuffer& b) { return b.U16At(5); }, 0,
         "ByteBuffer::U16At Index zu hoch (5 > 6)"},
        {"U16NetworkOrderAt 1", [](const ByteBuffer& b) { return b.U16NetworkOrderAt(1); }, 0x0203,
         nullptr},
        {"U16NetworkOrderAt 5", [](const ByteBuffer& b) { return b.U16NetworkOrderAt(5); }, 0,
         "ByteBuffer::U16NetworkOrderAt Index zu hoch (5 > 6)"},
        {"U32At 2", [](const ByteBuffer& b) { return b.U32At(2); }, 0x06050403, nullptr},
        {"U32At 3", [](const ByteBuffer& b) { return b.U32At(3); }, 0,
         "ByteBuffer::U32At Index zu hoch (3 > 6)"},
        {"U32NetworkOrderAt 0", [](const ByteBuffer& b) { return b.U32NetworkOrderAt(0); },
         0x01020304, nullptr},
        {"U32NetworkOrderAt 4", [](const ByteBuffer& b) { return b.U32NetworkOrderAt(4); }, 0,
         "ByteBuffer::U32At Index zu hoch (4 > 6)"},
        {"U64At 0", [](const ByteBuffer& b) { return b.U64At(0); }, 0,
         "ByteBuffer::U64At Index zu hoch (0 > 6)"},
        {"U32At wrapping offset", [](const ByteBuffer& b) { return b.U32At(0xFFFFFFFEu); }, 0,
         "ByteBuffer::U32At Index zu hoch (4294967294 > 6)"},
    };
    const ByteBuffer buffer = Bytes({1, 2, 3, 4, 5, 6});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer.Clear();
        // Each read returns uint64_t here, so one value column can hold every width.
        EXPECT_EQ(c.read(buffer), c.value);
        if (c.line)
            EXPECT_TRUE(viewer.Received(Line(c.line)));
        else
            EXPECT_FALSE(viewer.ReceivedContaining("ByteBuffer::"));
    }

    // Exactly eight bytes is enough for U64At at offset 0, read little-endian.
    ByteBuffer eight = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(eight.U64At(0), 0x0807060504030201ull);
    viewer.Clear();
    // Even an empty buffer logs its failed read, with size 0.
    EXPECT_EQ(ByteBuffer().ByteAt(0), 0);
    EXPECT_TRUE(viewer.Received(Line("ByteBuffer::ByteAt Index zu hoch (0 > 0)")));
}

// A write stores only when offset plus width fits within the current size, not the capacity. A
// refused write leaves all four zero bytes unchanged. SetU16NetworkOrderAt logs its refusal under
// the SetU16At name.
TEST_F(ByteBufferLog, WritesStoreInsideTheContentAndRejectTheRest)
{
    struct Case
    {
        const char* name;
        std::function<bool(ByteBuffer&)> write;
        bool stored;
        std::vector<uint8_t> after;
        const char* line;
    };
    const uint8_t two[] = {0xAA, 0xBB};
    const Case cases[] = {
        {"SetByteAt 3", [](ByteBuffer& b) { return b.SetByteAt(3, 9); }, true, {0, 0, 0, 9},
         nullptr},
        {"SetByteAt 4", [](ByteBuffer& b) { return b.SetByteAt(4, 9); }, false, {0, 0, 0, 0},
         "ByteBuffer::SetByteAt Index zu hoch (4 > 4)"},
        {"SetU16At 2", [](ByteBuffer& b) { return b.SetU16At(2, 0x1234); }, true,
         {0, 0, 0x34, 0x12}, nullptr},
        {"SetU16At 3", [](ByteBuffer& b) { return b.SetU16At(3, 0x1234); }, false, {0, 0, 0, 0},
         "ByteBuffer::SetU16At Index zu hoch (3 > 4)"},
        {"SetU16NetworkOrderAt 0", [](ByteBuffer& b) { return b.SetU16NetworkOrderAt(0, 0x1234); },
         true, {0x12, 0x34, 0, 0}, nullptr},
        {"SetU16NetworkOrderAt 3", [](ByteBuffer& b) { return b.SetU16NetworkOrderAt(3, 1); },
         false, {0, 0, 0, 0}, "ByteBuffer::SetU16At Index zu hoch (3 > 4)"},
        {"SetU32At 0", [](ByteBuffer& b) { return b.SetU32At(0, 0x01020304); }, true,
         {4, 3, 2, 1}, nullptr},
        {"SetU32At 1", [](ByteBuffer& b) { return b.SetU32At(1, 1); }, false, {0, 0, 0, 0},
         "ByteBuffer::SetU32At Index zu hoch (1 > 4)"},
        {"SetDataAt 2", [&](ByteBuffer& b) { return b.SetDataAt(2, two, 2); }, true,
         {0, 0, 0xAA, 0xBB}, nullptr},
        {"SetDataAt 3", [&](ByteBuffer& b) { return b.SetDataAt(3, two, 2); }, false,
         {0, 0, 0, 0}, "ByteBuffer::SetDataAt Index zu hoch (3 > 4)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer.Clear();
        // A fresh four-byte zeroed buffer for each case keeps writes from leaking between cases.
        ByteBuffer buffer(4);
        EXPECT_EQ(c.write(buffer), c.stored);
        EXPECT_EQ(Content(buffer), c.after);
        if (c.line)
            EXPECT_TRUE(viewer.Received(Line(c.line)));
        else
            EXPECT_FALSE(viewer.ReceivedContaining("ByteBuffer::"));
    }
}

// Compare puts shorter buffers first whatever their bytes, so {0,0} is greater than {0xFF}. At
// equal length the bytes compare as unsigned values, so 0x80 beats 0x7F. The pointer overload and
// the == and != operators must agree with the buffer overload.
TEST(ByteBuffer, CompareOrdersByLengthThenBytes)
{
    struct Case
    {
        std::vector<uint8_t> a, b;
        int order;
    };
    const Case cases[] = {
        {{}, {}, 0},
        {{}, {0}, -1},
        {{0}, {}, 1},
        {{0, 0}, {0xFF}, 1},
        {{0xFF}, {0, 0}, -1},
        {{1, 2}, {1, 2}, 0},
        {{1, 2}, {1, 3}, -1},
        {{0x80, 0}, {0x7F, 0xFF}, 1},
    };
    for (const Case& c : cases)
    {
        ByteBuffer a = Bytes(c.a);
        ByteBuffer b = Bytes(c.b);
        EXPECT_EQ(a.Compare(b), c.order);
        EXPECT_EQ(a.Compare(c.b.data(), uint32_t(c.b.size())), c.order);
        EXPECT_EQ(a == b, c.order == 0);
        EXPECT_EQ(a != b, c.order != 0);
    }
    // A null pointer counts as no data whatever length is passed, so a one-byte buffer compares
    // greater.
    EXPECT_EQ(Bytes({1}).Compare(nullptr, 5), 1);
}

// Find(byte, from) returns the first offset at or after from, or -1. A start at or past the size
// (5 or 100) gives -1 without reading out of range.
TEST(ByteBuffer, FindsBytesAndPatterns)
{
    const ByteBuffer buffer = Bytes({5, 0xFF, 7, 5, 0xFF});
    struct ByteCase
    {
        uint8_t value;
        uint32_t from;
        int64_t offset;
    };
    const ByteCase byteCases[] = {
        {5, 0, 0}, {5, 1, 3}, {0xFF, 2, 4}, {9, 0, -1}, {5, 5, -1}, {5, 100, -1},
    };
    for (const ByteCase& c : byteCases)
        EXPECT_EQ(buffer.Find(c.value, c.from), c.offset) << int(c.value) << " from " << c.from;
    EXPECT_EQ(ByteBuffer().Find(0, 0), -1);

    struct PatternCase
    {
        std::vector<uint8_t> pattern;
        int64_t offset;
    };
    // An empty pattern matches at 0, even in an empty buffer. A pattern longer than the buffer, or
    // one that would run off the end such as {0xFF, 0} at the tail, gives -1.
    const PatternCase patternCases[] = {
        {{}, 0}, {{7, 5}, 2}, {{5, 0xFF}, 0}, {{0xFF, 5}, -1}, {{5, 0xFF, 7, 5, 0xFF}, 0},
        {{5, 0xFF, 7, 5, 0xFF, 0}, -1}, {{0xFF, 0}, -1},
    };
    for (const PatternCase& c : patternCases)
        EXPECT_EQ(buffer.Find(Bytes(c.pattern)), c.offset);
    EXPECT_EQ(ByteBuffer().Find(ByteBuffer()), 0);
}

// SubBuffer(offset) takes the rest of the content. SubBuffer(offset, count) needs the whole range
// inside the content and otherwise returns empty instead of a clipped piece; (2, 3) would end at
// 5. The range (1, 0xFFFFFFFF) is empty as well, even though 1 + count wraps in 32 bits.
TEST(ByteBuffer, SubBuffersStayInsideTheContent)
{
    const ByteBuffer buffer = Bytes({1, 2, 3, 4});
    EXPECT_EQ(Content(buffer.SubBuffer(1)), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_TRUE(buffer.SubBuffer(4).Empty());
    EXPECT_EQ(Content(buffer.SubBuffer(1, 2)), (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(Content(buffer.SubBuffer(0, 4)), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(buffer.SubBuffer(2, 3).Empty());
    EXPECT_TRUE(buffer.SubBuffer(4, 0).Empty());
    EXPECT_TRUE(buffer.SubBuffer(1, 0xFFFFFFFFu).Empty());
}

// A count of -1 means up to the end. A larger count is clipped ((1, 100) gives ADBE), unlike
// SubBuffer. Digits are uppercase, and an offset at or past the size gives empty text.
TEST(ByteBuffer, HexTextOfARange)
{
    const ByteBuffer buffer = Bytes({0xDE, 0xAD, 0xBE});
    struct Case
    {
        uint32_t offset;
        int64_t count;
        const char* text;
    };
    const Case cases[] = {
        {0, -1, "DEADBE"}, {1, 100, "ADBE"}, {1, 1, "AD"}, {0, 0, ""}, {3, -1, ""}, {9, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(buffer.ToHexString(c.offset, c.count), c.text) << c.offset << "," << c.count;
    EXPECT_EQ(ByteBuffer().ToHexString(), "");
}

// FromHexString appends pair by pair and stops at the first pair with a non-hex digit, keeping the
// bytes parsed before it: "12g4" appends 0x12 and then fails. An odd digit count ("abc") and a 0x
// prefix fail with nothing appended.
TEST(ByteBuffer, FromHexTextAppendsUpToTheFirstBadDigit)
{
    struct Case
    {
        const char* text;
        bool result;
        std::vector<uint8_t> appended;
    };
    const Case cases[] = {
        {"0aFf", true, {0x0A, 0xFF}},
        {"", true, {}},
        {"0g12", false, {}},
        {"12g4", false, {0x12}},
        {"abc", false, {}},
        {"0x12", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ByteBuffer buffer = Bytes({0x77});
        EXPECT_EQ(buffer.FromHexString(c.text), c.result);
        std::vector<uint8_t> expected{0x77};
        expected.insert(expected.end(), c.appended.begin(), c.appended.end());
        EXPECT_EQ(Content(buffer), expected);
    }
}

TEST(ByteBuffer, DigitTexts)
{
    EXPECT_EQ(Bytes({0x1A}).ToDigitString(), "1:");
    EXPECT_EQ(Bytes({0x09, 0xFF}).ToDigitString(), "09??");
    ByteBuffer buffer = Bytes({7});
    EXPECT_TRUE(buffer.FromDigitString("4x2"));
    EXPECT_EQ(Content(buffer), (std::vector<uint8_t>{7, 4, 0, 2}));
}

// ToString copies every byte, including zero and high bytes, into the std::string.
TEST(ByteBuffer, TextKeepsZeroBytes)
{
    EXPECT_EQ(Bytes({0x61, 0, 0xE4}).ToString(), "a\0\xE4"s);
    EXPECT_EQ(ByteBuffer().ToString(), "");
}
