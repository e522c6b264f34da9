/*
 * Tests for FileStream on Windows. They cover open modes 1 to 5 with existing and missing files,
 * short reads and the fail flag, the read cache, seeks with every origin and out-of-range offsets,
 * writes after reads (including past 2^31), extension with zeros, and copies that share one handle
 * and position. Files are TempFile objects. Overwrite changes bytes through a separate Win32
 * handle, so tests can tell cached bytes from bytes read fresh from the file.
 */
#include "Data/FileStream.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

using QZ::IO::FileStream;

namespace
{
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    // Gives content that is not constant and depends on the offset: byte 1 is 7 and byte 2 is 14.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

std::string ReadAll(IIOStream& stream, uint32_t count)
{
    std::string bytes(count, '\0');
    // Shrinks the string to the bytes actually read.
    bytes.resize(stream.ReadBlock(bytes.data(), count));
    return bytes;
}

// Overwrites bytes of the file through a handle of its own, bypassing any
// stream's cache.
void Overwrite(const char* path, uint32_t offset, const std::string& bytes)
{
    // Sharing both read and write lets this open succeed while a stream holds the file.
    HANDLE file = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}
}

TEST(FileStreamModes, OpenModesTable)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        bool fileExists;
        bool opens;
        bool reads;   // a one-byte read succeeds
        bool writes;  // a one-byte write is accepted
        std::string afterWrite; // the file after writing "W" (when it opens)
    };
    // Mode 3 on "old" reads 'o' and then writes at position 1, giving "oWd". Mode 4 writes at the
    // end even though its read failed. Mode 2 empties the file. Modes 0 and 6 do not open and
    // leave it untouched.
    const Case cases[] = {
        {"read existing", 1, true, true, true, false, "old"},
        {"read missing", 1, false, false, false, false, ""},
        {"write existing empties it", 2, true, true, false, true, "W"},
        {"write missing creates it", 2, false, true, false, true, "W"},
        {"read-write existing", 3, true, true, true, true, "oWd"},
        {"read-write missing", 3, false, false, false, false, ""},
        {"append existing", 4, true, true, false, true, "oldW"},
        {"append missing creates it", 4, false, true, false, true, "W"},
        {"shared read refuses writes", 5, true, true, true, false, "old"},
        {"shared read missing", 5, false, false, false, false, ""},
        {"mode 0", 0, true, false, false, false, "old"},
        {"mode 6", 6, true, false, false, false, "old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempFile file("modes.bin");
        if (c.fileExists)
            file.Write("old");
        FileStream stream;
        EXPECT_EQ(stream.Open(file.Path(), c.mode), c.opens);
        EXPECT_EQ(stream.IsGood(), c.opens);
        // Opening must leave the fail flag clear, even when the open fails.
        EXPECT_FALSE(stream.IsFailed()) << "opening leaves the fail flag alone";
        uint8_t byte = 0;
        EXPECT_EQ(stream.ReadBlock(&byte, 1), c.reads ? 1u : 0u);
        // The one-byte read alone decides the flag: it is set exactly when that read fails.
        EXPECT_EQ(stream.IsFailed(), !c.reads);
        EXPECT_EQ(stream.WriteBlock("W", 1), c.writes ? 1u : 0u);
        stream.Close();
        EXPECT_FALSE(stream.IsGood());
        if (c.opens || c.fileExists)
        {
            EXPECT_EQ(file.Read(), c.afterWrite);
        }
        else
        {
            // A failed open must not create the file.
            EXPECT_FALSE(file.Exists());
        }
    }
}

TEST(FileStreamModes, FailedOpenKeepsModeAndStaysClosed)
{
    TempFile file("missing.bin");
    FileStream stream(file.Path(), 1);
    EXPECT_FALSE(stream.IsGood());
    // A failed open records a nonzero error.
    EXPECT_NE(stream.LastError(), 0u);
    // A closed stream reports UINT64_MAX as position, 0 as size and -1 for seeks. Integer reads
    // give 0 and set the fail flag.
    EXPECT_EQ(stream.GetPosition(), UINT64_MAX);
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.SetPosition(0, 0), -1);
    EXPECT_FALSE(stream.Flush());
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.WriteU32(1), 0u);
}

TEST(FileStreamModes, WideNameOpensTheSameFile)
{
    TempFile file("wide.bin");
    file.Write("wide");
    std::string narrow = file.Path();
    // Each char is widened directly, to reach the same path through the wide-name constructor.
    std::wstring wide(narrow.begin(), narrow.end());
    FileStream stream(wide.c_str(), 1);
    ASSERT_TRUE(stream.IsGood());
    EXPECT_EQ(ReadAll(stream, 10), "wide");
}

TEST(FileStreamModes, SecondOpenFailsAndLeavesTheFirstFile)
{
    TempFile first("first.bin");
    TempFile second("second.bin");
    first.Write("first");
    second.Write("second");
    FileStream stream(first.Path(), 1);
    // Opening an already open stream fails and keeps the first file readable.
    EXPECT_FALSE(stream.Open(second.Path(), 1));
    EXPECT_EQ(ReadAll(stream, 10), "first");
    stream.Close();
    EXPECT_TRUE(stream.Open(second.Path(), 1));
    EXPECT_EQ(ReadAll(stream, 10), "second");
}

TEST(FileStreamReads, ShortReadsSetTheFailFlagUntilTheNextWholeRead)
{
    TempFile file("short.bin");
    file.Write("abc");
    FileStream stream(file.Path(), 1);
    char bytes[4];
    // Only 3 of 4 bytes exist, so the read is short and the position stops at 3.
    EXPECT_EQ(stream.ReadBlock(bytes, 4), 3u);
    EXPECT_TRUE(stream.IsFailed());
    EXPECT_EQ(stream.GetPosition(), 3u);
    stream.SetPosition(0, 0);
    // Four bytes requested from a 3-byte file give 0 and set the flag.
    EXPECT_EQ(stream.ReadU32(), 0u);
    EXPECT_TRUE(stream.IsFailed());
    stream.SetPosition(1, 0);
    // Bytes 1 and 2 are read little-endian, and the whole read clears the flag.
    EXPECT_EQ(stream.ReadU16(), 'b' | ('c' << 8));
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(stream.ReadBlock(bytes, 0), 0u);
    EXPECT_FALSE(stream.IsFailed()) << "a read of 0 bytes at the end is whole";
    // At the end, ReadU8 returns 0 and sets the flag again.
    EXPECT_EQ(stream.ReadU8(), 0u);
    EXPECT_TRUE(stream.IsFailed());
}

TEST(FileStreamReads, SmallReadsComeFromA256ByteCache)
{
    TempFile file("cache.bin");
    std::string original = Pattern(2000);
    file.Write(original);
    // Mode 5 shares writing, so Overwrite can change the file while it is open.
    FileStream stream(file.Path(), 5);
    stream.SetCacheSize(256);
    // The first 10-byte read fills a 256-byte cache from offset 0.
    ASSERT_EQ(ReadAll(stream, 10), original.substr(0, 10));

    // Change the whole file behind the stream: what the cache holds is
    // handed out as it was, everything after it comes from the file.
    std::string changed(2000, 'x');
    Overwrite(file.Path(), 0, changed);
    std::string got = ReadAll(stream, 1000);
    // 246 bytes (10..255) come from the cache and 754 (256..1009) from the changed file: 10 + 246
    // + 754 = 1010.
    EXPECT_EQ(got, original.substr(10, 246) + changed.substr(256, 754));
    EXPECT_FALSE(stream.IsFailed());
    EXPECT_EQ(stream.GetPosition(), 1010u);
}

TEST(FileStreamReads, PositionQueriesKeepTheCacheAndSeeksEmptyIt)
{
    TempFile file("seek.bin");
    std::string original = Pattern(600);
    file.Write(original);
    FileStream stream(file.Path(), 5);
    ReadAll(stream, 4);
    Overwrite(file.Path(), 0, std::string(600, 'y'));
    // Seeking by 0 from the current position only reports 4 and keeps the cache.
    EXPECT_EQ(stream.SetPosition(0, 1), 4);
    EXPECT_EQ(ReadAll(stream, 4), original.substr(4, 4)) << "(0, current) keeps the cache";
    EXPECT_EQ(stream.SetPosition(0, 2), 600);
    // 600 - 592 = 8 is inside the first cached block, yet the read sees 'y' because the seek
    // discarded the cache.
    EXPECT_EQ(stream.SetPosition(-592, 1), 8);
    EXPECT_EQ(ReadAll(stream, 4), "yyyy") << "a seek empties the cache, even inside it";
}

TEST(FileStreamPositions, SeekTable)
{
    TempFile file("seektable.bin");
    file.Write(Pattern(100));
    struct Case
    {
        int64_t offset;
        int32_t origin;
        int32_t result;
        uint64_t positionAfter;
    };
    // Each starts at position 40.
    const Case cases[] = {
        {10, 0, 10, 10},
        {10, 1, 50, 50},
        {-10, 1, 30, 30},
        {0, 2, 100, 100},
        {-1, 2, 99, 99},
        {20, 2, 120, 120},
        {-41, 1, -1, 40},
        {-1, 0, -1, 40},
        {0x80000000ll, 0, -1, 40},
        {0x100000005ll, 0, -1, 40},
        {INT64_MAX, 1, -1, 40},
        {INT64_MIN, 2, -1, 40},
        {5, 3, -1, 40},
        {5, -1, -1, 40},
    };
    FileStream stream(file.Path(), 1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset << " origin " << c.origin);
        ASSERT_EQ(stream.SetPosition(40, 0), 40);
        EXPECT_EQ(stream.SetPosition(c.offset, c.origin), c.result);
        EXPECT_EQ(stream.GetPosition(), c.positionAfter);
        uint8_t byte = 0;
        bool inside = c.positionAfter < 100;
        // A seek past the end succeeds, but reading there gives nothing.
        EXPECT_EQ(stream.ReadBlock(&byte, 1), inside ? 1u : 0u);
        if (inside)
        {
            EXPECT_EQ(byte, static_cast<uint8_t>(Pattern(100)[c.positionAfter]));
        }
    }
}

TEST(FileStreamWrites, WriteAfterReadsLandsAtTheLogicalPosition)
{
    TempFile file("rw.bin");
    file.Write(Pattern(300));
    {
        FileStream stream(file.Path(), 3);
        // The read cache may hold bytes beyond 5, but the write must land at the logical position
        // 5.
        ReadAll(stream, 5);
        EXPECT_EQ(stream.WriteBlock("XY", 2), 2u);
        EXPECT_EQ(stream.GetPosition(), 7u);
        // After writing "XY", reading continues at 7 with the original bytes.
        EXPECT_EQ(ReadAll(stream, 3), Pattern(300).substr(7, 3));
    }
    std::string expected = Pattern(300);
    expected.replace(5, 2, "XY");
    // The file is checked after the stream's scope has ended.
    EXPECT_EQ(file.Read(), expected);
}

// A sparse file just over 2 GB: reads may run past 2^31, and whatever moves
// the file back to the logical position does so in 64 bits.
TEST(FileStreamWrites, WritesAndCacheChangesAfterReadsPast2GBLandAtTheLogicalPosition)
{
    // 2^31: the first position that SetPosition's int32 result cannot express.
    constexpr int64_t Limit = int64_t(1) << 31;
    TempFile file("sparse.bin");
    HANDLE raw = CreateFileA(file.Path(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    DWORD unused = 0;
    // Marked sparse so a file just over 2 GB needs little disk space.
    DeviceIoControl(raw, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = Limit + 4096;
    EXPECT_TRUE(SetFilePointerEx(raw, end, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(raw));
    CloseHandle(raw);

    {
        FileStream stream(file.Path(), 3);
        // 2^31 - 4 still fits in int32.
        ASSERT_EQ(stream.SetPosition(Limit - 4, 0), int32_t(Limit - 4));
        EXPECT_EQ(ReadAll(stream, 8), std::string(8, '\0'));
        // The 8-byte read crossed 2^31 and ended at Limit + 4.
        EXPECT_EQ(stream.GetPosition(), uint64_t(Limit + 4));
        // "abc" lands at Limit + 4..6.
        EXPECT_EQ(stream.WriteBlock("abc", 3), 3u);
        EXPECT_EQ(stream.GetPosition(), uint64_t(Limit + 7));

        ReadAll(stream, 1);
        // The cache size changes while the cache holds the byte just read; "de" must still land at
        // Limit + 8..9.
        stream.SetCacheSize(512);
        EXPECT_EQ(stream.WriteBlock("de", 2), 2u);

        // Both seeks fail because the result would not fit int32, and the position stays at Limit
        // + 10 for "f".
        EXPECT_EQ(stream.SetPosition(Limit, 0), -1);
        EXPECT_EQ(stream.SetPosition(1, 1), -1);
        EXPECT_EQ(stream.GetPosition(), uint64_t(Limit + 10));
        EXPECT_EQ(stream.WriteBlock("f", 1), 1u);
    }
    raw = CreateFileA(file.Path(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(raw, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = Limit + 3;
    SetFilePointerEx(raw, at, nullptr, FILE_BEGIN);
    std::string landed(9, '\0');
    DWORD got = 0;
    ReadFile(raw, landed.data(), 9, &got, nullptr);
    CloseHandle(raw);
    // From Limit + 3: the zero read earlier, "abc", the zero read at Limit + 7, "de", "f", and a
    // zero never written.
    EXPECT_EQ(landed, std::string("\0abc\0def\0", 9));
}

TEST(FileStreamWrites, WritesPastTheEndExtendTheFileWithZeros)
{
    TempFile file("extend.bin");
    {
        FileStream stream(file.Path(), 2);
        // Mode 2 created an empty file, and seeking past its end is allowed.
        EXPECT_EQ(stream.SetPosition(4, 0), 4);
        // Returns 4 because the line is written as "ab\r\n"; the 4 skipped bytes become zeros,
        // giving size 8.
        EXPECT_EQ(stream.WriteLine("ab"), 4u);
        EXPECT_EQ(stream.GetSize(), 8u);
        EXPECT_TRUE(stream.Flush());
    }
    EXPECT_EQ(file.Read(), std::string("\0\0\0\0ab\r\n", 8));
}

TEST(FileStreamCopies, CopiesShareOnePosition)
{
    TempFile file("copies.bin");
    file.Write("abcdefgh");
    FileStream first(file.Path(), 1);
    FileStream second(first);
    EXPECT_EQ(first.ReadU8(), 'a');
    // The copy continues where the original stopped, since both move one shared position.
    EXPECT_EQ(second.ReadU8(), 'b');
    EXPECT_EQ(first.GetPosition(), 2u);
    second.SetPosition(6, 0);
    // A seek through one copy moves the other.
    EXPECT_EQ(first.ReadU8(), 'g');
    EXPECT_EQ(first.Handle(), second.Handle());

    FileStream assigned;
    assigned = second;
    // An assigned copy shares the same position, so first ends at 8.
    EXPECT_EQ(assigned.ReadU8(), 'h');
    EXPECT_EQ(first.GetPosition(), 8u);
}

TEST(FileStreamCopies, TheHandleClosesWithTheLastCopy)
{
    TempFile file("lastcopy.bin");
    file.Write("data");
    // While a handle with write access is open, an open for reading that
    // does not share writing is refused; that shows whether it is open.
    auto handleOpen = [&] { return !FileStream(file.Path(), 1).IsGood(); };
    {
        // On the heap so the original can be deleted while its copy is still alive.
        FileStream* first = new FileStream(file.Path(), 3);
        ASSERT_TRUE(first->IsGood());
        FileStream second(*first);
        EXPECT_TRUE(handleOpen());
        delete first;
        EXPECT_TRUE(handleOpen()) << "the copy still holds the handle";
        EXPECT_EQ(ReadAll(second, 4), "data");
    }
    // The last copy went out of scope, so the handle is closed.
    EXPECT_FALSE(handleOpen());

    FileStream owner(file.Path(), 3);
    FileStream copy(owner);
    copy.Close();
    // Close through a copy closes the shared handle for every copy.
    EXPECT_FALSE(handleOpen()) << "Close on any copy closes the shared handle";
    EXPECT_FALSE(owner.IsGood());
    // The owner then behaves as closed: reads give 0 and set the fail flag.
    EXPECT_EQ(owner.ReadU8(), 0u);
    EXPECT_TRUE(owner.IsFailed());
}
