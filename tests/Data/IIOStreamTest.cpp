/*
 * Tests the typed, text and counted-string helpers that IIOStream builds on top of a derived
 * stream's ReadBlock, WriteBlock, GetSize and GetPosition. A small in-memory stream serves a fixed
 * input string and appends every write to an output string. Each test can therefore check the
 * exact bytes written, or the value and position left after a read. Reads past the end of the
 * input return fewer bytes and set m_failed, which the tests observe through IsFailed. The last
 * group feeds counts larger than the data and checks that only the bytes present come back.
 */
#include "Data/IIOStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The smallest stream: reads from a byte string, writes append to another.
// It reports its size and position, so the interface can bound counts.
class BytesStream : public IIOStream
{
public:
    explicit BytesStream(std::string bytes = {}) : input(std::move(bytes)) {}

    // Copies at most the bytes left from position onward. A short read sets m_failed and a whole
    // read clears it again, which the typed-read tests rely on.
    uint32_t ReadBlock(void* buffer, uint32_t count) override
    {
        ++reads;
        // position only ever grows by got, which is bounded by the bytes left, so this subtraction
        // cannot underflow.
        size_t got = std::min<size_t>(count, input.size() - position);
        std::memcpy(buffer, input.data() + position, got);
        position += got;
        m_failed = got < count;
        return static_cast<uint32_t>(got);
    }
    // Accepts every byte, so a write helper's returned count equals the bytes it appended.
    uint32_t WriteBlock(const void* data, uint32_t count) override
    {
        output.append(static_cast<const char*>(data), count);
        return count;
    }
    uint64_t GetSize() override { return input.size(); }
    uint64_t GetPosition() override { return position; }

    // Bytes served to reads; tests rewind by assigning position directly.
    std::string input;
    size_t position = 0;
    std::string output;
    int reads = 0;
};

// Encodes value as four bytes, lowest first: 10 gives 0A 00 00 00 and 0xFFFFFFFF gives four FF
// bytes.
std::string Le32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}
}

TEST(IIOStreamTyped, ReadsLittleEndianValuesAndZeroOnShortData)
{
    // The 16 bytes are 01 to 08, then 1.0f as 00 00 80 3F, then -2 as FE FF FF FF, so after U64,
    // F32 and I32 the stream sits exactly at the end.
    BytesStream stream(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\x80\x3f\xfe\xff\xff\xff", 16));
    EXPECT_EQ(stream.ReadU8(), 0x01);
    // The low byte comes first, so bytes 02 03 give 0x0302.
    EXPECT_EQ(stream.ReadU16(), 0x0302);
    EXPECT_FALSE(stream.IsFailed());
    stream.position = 0;
    EXPECT_EQ(stream.ReadU64(), 0x0807060504030201ull);
    EXPECT_EQ(stream.ReadF32(), 1.0f);
    EXPECT_EQ(stream.ReadI32(), -2);
    EXPECT_FALSE(stream.IsFailed());
    // No bytes remain, so the result is 0 and the flag is set.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.IsFailed());

    BytesStream shortStream(std::string("\x01\x02\x03", 3));
    // Only three of the four bytes exist; the value is 0, not a partial 01 02 03.
    EXPECT_EQ(shortStream.ReadU32(), 0u);
    EXPECT_TRUE(shortStream.IsFailed());
    shortStream.position = 0;
    EXPECT_EQ(shortStream.ReadU16(), 0x0201);
    EXPECT_FALSE(shortStream.IsFailed()) << "a whole read clears the flag again";
    // Only the byte 03 remains, so the float read is short and yields 0.0.
    EXPECT_EQ(shortStream.ReadF32(), 0.0f);
}

TEST(IIOStreamTyped, WritesLittleEndianBytes)
{
    BytesStream stream;
    EXPECT_EQ(stream.WriteU8(0xAB), 1u);
    EXPECT_EQ(stream.WriteU16(0x0102), 2u);
    EXPECT_EQ(stream.WriteU32(0x03040506), 4u);
    EXPECT_EQ(stream.WriteU64(0x0708090A0B0C0D0Eull), 8u);
    EXPECT_EQ(stream.WriteI32(-2), 4u);
    EXPECT_EQ(stream.WriteF32(1.0f), 4u);
    // Each value is laid out lowest byte first, so 0x0102 becomes 02 01; the sizes 1+2+4+8+4+4
    // give 23 bytes.
    EXPECT_EQ(stream.output, std::string("\xAB\x02\x01\x06\x05\x04\x03\x0E\x0D\x0C\x0B\x0A\x09\x08\x07"
                                         "\xFE\xFF\xFF\xFF\x00\x00\x80\x3F",
                                         23));
}

TEST(IIOStreamText, WritesLinesAndStrings)
{
    struct Case
    {
        const char* name;
        uint32_t (*write)(IIOStream&);
        std::string bytes;
    };
    // WriteLine appends CR LF, and WriteString prefixes a 32-bit little-endian length.
    // WriteCString appends a zero and writes only that zero for null. WriteWString prefixes the
    // character count and writes two bytes per character.
    const Case cases[] = {
        {"WriteLine ab", [](IIOStream& s) { return s.WriteLine("ab"); }, "ab\r\n"},
        {"WriteLine std::string", [](IIOStream& s) { return s.WriteLine(std::string("x")); }, "x\r\n"},
        {"WriteString abc", [](IIOStream& s) { return s.WriteString("abc"); }, std::string("\x03\0\0\0abc", 7)},
        {"WriteString empty", [](IIOStream& s) { return s.WriteString(""); }, std::string(4, '\0')},
        {"WriteCString abc", [](IIOStream& s) { return s.WriteCString("abc"); }, std::string("abc\0", 4)},
        {"WriteCString null", [](IIOStream& s) { return s.WriteCString(nullptr); }, std::string(1, '\0')},
        {"WriteWString ab", [](IIOStream& s) { return s.WriteWString(L"ab"); },
         std::string("\x02\0\0\0a\0b\0", 8)},
    };
    for (const Case& c : cases)
    {
        BytesStream stream;
        // Each returned count includes the prefix and the terminator.
        EXPECT_EQ(c.write(stream), c.bytes.size()) << c.name;
        EXPECT_EQ(stream.output, c.bytes) << c.name;
    }
}

TEST(IIOStreamText, ReadLineIntoString)
{
    struct Case
    {
        std::string bytes;
        bool result;
        std::string line;
        size_t positionAfter;
    };
    // A line ends at LF or at the end of the data, and a CR right before either is dropped while
    // other CRs stay. The result is false only when the data ended with an empty line: a lone CR
    // consumes its byte yet gives false.
    const Case cases[] = {
        {"a\rb\r\n", true, "a\rb", 5},
        {"x", true, "x", 1},
        {"", false, "", 0},
        {"\n", true, "", 1},
        {"ab\ncd", true, "ab", 3},
        {"ab\r", true, "ab", 3},
        {"\r", false, "", 1},
        {"a\r\rb\n", true, "a\r\rb", 5},
    };
    for (const Case& c : cases)
    {
        BytesStream stream(c.bytes);
        // Starting from old shows the line is replaced, even when the result is false.
        std::string line = "old";
        EXPECT_EQ(stream.ReadLine(line), c.result) << c.bytes;
        EXPECT_EQ(line, c.line) << c.bytes;
        EXPECT_EQ(stream.position, c.positionAfter) << c.bytes;
    }
}

TEST(IIOStreamText, ReadLineIntoWideString)
{
    // Each character takes two bytes, and unlike the narrow form the CR in the middle is dropped,
    // so a CR b LF yields ab.
    BytesStream stream(std::string("a\0\r\0b\0\n\0c\0", 10));
    std::wstring line;
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, L"ab");
    EXPECT_TRUE(stream.ReadLine(line));
    EXPECT_EQ(line, L"c");
    // At the end of data the result is false and the line is cleared.
    EXPECT_FALSE(stream.ReadLine(line));
    EXPECT_EQ(line, L"");
}

TEST(IIOStreamText, ReadLineIntoBuffer)
{
    struct Case
    {
        std::string bytes;
        uint32_t size;
        std::string stored;
        size_t positionAfter;
    };
    // At most size - 1 characters are stored, plus a zero. With size 1 the first byte is consumed
    // but nothing is kept. A CR before LF is dropped, and even empty data returns true.
    const Case cases[] = {
        {"abcdef\n", 4, "abc", 4}, // the byte at the limit is consumed
        {"ab\r\ncd", 10, "ab", 4},
        {"abc", 10, "abc", 3},
        {"abc\n", 1, "", 1},
        {"", 5, "", 0},
    };
    for (const Case& c : cases)
    {
        BytesStream stream(c.bytes);
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_TRUE(stream.ReadLine(buffer, c.size)) << c.bytes;
        EXPECT_EQ(std::string(buffer), c.stored) << c.bytes;
        EXPECT_EQ(stream.position, c.positionAfter) << c.bytes;
    }
}

TEST(IIOStreamText, ZeroSizedBuffersAreLeftAlone)
{
    BytesStream stream("abc\n");
    char guard = 'Z';
    // With size 0 nothing is read or written: ReadLine still returns true, ReadCString returns 0,
    // and position stays 0.
    EXPECT_TRUE(stream.ReadLine(&guard, 0));
    EXPECT_EQ(stream.ReadCString(&guard, 0), 0u);
    EXPECT_EQ(guard, 'Z');
    EXPECT_EQ(stream.position, 0u);
}

TEST(IIOStreamText, ReadCString)
{
    struct Case
    {
        std::string bytes;
        uint32_t size;
        std::string stored;
        uint32_t result;
        size_t positionAfter;
    };
    // The result counts the stored characters plus the terminator. A zero in the data is consumed
    // and ends the read, so abc\0de gives 4 at position 4. When the buffer fills first, size - 1
    // bytes are read, so abcdef with size 4 leaves position 3. Short data still counts the
    // terminator: ab gives 3.
    const Case cases[] = {
        {std::string("abc\0de", 6), 10, "abc", 4, 4},
        {"abcdef", 4, "abc", 4, 3},
        {"ab", 10, "ab", 3, 2},
        {"ab", 1, "", 1, 0},
    };
    for (const Case& c : cases)
    {
        BytesStream stream(c.bytes);
        char buffer[16];
        std::memset(buffer, 'Z', sizeof buffer);
        EXPECT_EQ(stream.ReadCString(buffer, c.size), c.result) << c.bytes;
        EXPECT_EQ(std::string(buffer), c.stored) << c.bytes;
        EXPECT_EQ(stream.position, c.positionAfter) << c.bytes;
    }
}

TEST(IIOStreamText, CountedStringsRoundTrip)
{
    BytesStream writer;
    std::string big(10000, 'q');
    writer.WriteString("abc");
    writer.WriteString(big);
    // The wide characters include values above 0xFF, which need both bytes of each two-byte unit.
    writer.WriteWString(L"h\u00e9\u4e2d");
    writer.WriteString("");
    BytesStream reader(writer.output);
    EXPECT_EQ(reader.ReadString(), "abc");
    std::string text;
    EXPECT_EQ(reader.ReadString(text), 10000u);
    EXPECT_EQ(text, big);
    EXPECT_EQ(reader.ReadWString(), L"h\u00e9\u4e2d");
    EXPECT_EQ(reader.ReadString(text), 0u);
    EXPECT_FALSE(reader.IsFailed());
    // No bytes are left, so this 0 comes from missing data, and only IsFailed tells it apart from
    // the empty string read just before.
    EXPECT_EQ(reader.ReadString(text), 0u);
    EXPECT_TRUE(reader.IsFailed());
}

TEST(IIOStreamBadInput, LyingCountsDeliverWhatIsThereAndReserveNoMore)
{
    struct Case
    {
        std::string bytes;
        bool wide;
        uint32_t result;
    };
    // The prefix may claim far more than follows, and the read returns only the whole characters
    // present. A wide count over a\0b\0c yields 2 because the lone c is not a whole character, and
    // a two-byte prefix is no whole count and yields 0.
    const Case cases[] = {
        {Le32(0xFFFFFFFF) + "abc", false, 3},
        {Le32(0x7FFFFFFF), false, 0},
        {Le32(10) + "abcd", false, 4},
        {Le32(0xFFFFFFFF) + std::string("a\0b\0c", 5), true, 2},
        {Le32(0x80000000) + std::string("a\0", 2), true, 1},
        {std::string("\x05\x00", 2), false, 0},
        {std::string("\x05\x00", 2), true, 0},
    };
    for (const Case& c : cases)
    {
        BytesStream stream(c.bytes);
        std::string narrow;
        std::wstring wide;
        uint32_t result = c.wide ? stream.ReadWString(wide) : stream.ReadString(narrow);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(stream.IsFailed());
        // Capacity must stay within the input size, or 32 for small inputs, so a huge claimed
        // count never grows the string that far; wide capacity is doubled to compare in bytes.
        EXPECT_LE(c.wide ? wide.capacity() * 2 : narrow.capacity(), std::max<size_t>(c.bytes.size(), 32));
    }
}
