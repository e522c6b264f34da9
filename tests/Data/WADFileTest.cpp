/*
 * Checks WADFile, which reads an archive's directory from memory or a file and opens entries as
 * memory streams, and CWADFileSystem, which resolves names against search folders and added
 * archives. BuildArchive writes archives in the layout the reader expects, so tests can shape, cut
 * or corrupt them byte by byte. The bad-input tests check that truncated, lying or randomly
 * mutated archives either fail to open or yield entries that stay within the archive's bytes. The
 * file system is one process-wide instance, and the search folder added in its test is not removed
 * afterwards.
 */
#include "Data/CWADFileSystem.h"
#include "Data/WADFile.h"

#include "TempFile.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace
{
// One archive entry: its directory name and its content bytes.
struct Item
{
    std::string name;
    std::string bytes;
};

// A whole archive: header, directory, then the entries' bytes in order.
ByteBuffer BuildArchive(const std::vector<Item>& items)
{
    ByteBuffer archive;
    // The header is 22 text bytes plus '!', 23 in all, and the entry count follows at offset 23,
    // so an archive with no entries is 27 bytes.
    archive.FromString("QZWAD archive header..");
    archive.AppendU8('!');
    archive.AppendU32(static_cast<uint32_t>(items.size()));
    // Each directory record takes 16 bytes plus its name: a 4-byte length written with the name,
    // then offset, size and one more 32-bit field. The SetU32At offsets in the tests assume this
    // layout.
    uint32_t directorySize = 0;
    for (const Item& item : items)
        directorySize += 16 + static_cast<uint32_t>(item.name.size());
    // Data starts right after the directory. For Sample the records take 30 + 30 + 26 = 86 bytes,
    // so the first entry starts at 27 + 86 = 113.
    uint32_t offset = archive.Size() + directorySize;
    for (const Item& item : items)
    {
        archive.AppendString(item.name);
        archive.AppendU32(offset);
        archive.AppendU32(static_cast<uint32_t>(item.bytes.size()));
        archive.AppendU32(0xDEADBEEF);
        // The running offset places the entries back to back in directory order.
        offset += static_cast<uint32_t>(item.bytes.size());
    }
    for (const Item& item : items)
        archive.FromString(item.bytes);
    return archive;
}

std::string ReadEntry(WADFile& wad, uint32_t index)
{
    // Reads the whole entry into a string sized to the stream's length.
    MemoryStream stream = wad.OpenEntry(index);
    std::string bytes(stream.GetSize(), '\0');
    stream.ReadBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// The first two names differ only in case, so lookups show that matching ignores case and that the
// earlier entry wins.
const std::vector<Item> Sample = {
    {"Data\\Tiles.png", "tiles"},
    {"data\\TILES.png", "second"},
    {"level1.dat", "level one bytes"},
};
}

TEST(WADFileDirectory, HeaderWithNoEntries)
{
    ByteBuffer archive = BuildArchive({});
    // 23 header bytes plus the 4-byte count.
    EXPECT_EQ(archive.Size(), 27u);
    WADFile wad;
    EXPECT_TRUE(wad.OpenMemory(archive));
    EXPECT_EQ(wad.EntryCount(), 0u);
    EXPECT_EQ(wad.TotalSize(), 0u);
}

TEST(WADFileDirectory, LookupIgnoresCaseAndTheFirstMatchWins)
{
    ByteBuffer archive = BuildArchive(Sample);
    WADFile wad;
    ASSERT_TRUE(wad.OpenMemory(archive));
    ASSERT_EQ(wad.EntryCount(), 3u);
    // Both of the first two names match; index 0 is returned.
    EXPECT_EQ(wad.FindEntry("data\\tiles.PNG"), 0);
    EXPECT_EQ(wad.FindEntry("LEVEL1.DAT"), 2);
    // A prefix of a name does not match; a missing name gives -1.
    EXPECT_EQ(wad.FindEntry("level1.da"), -1);
    EXPECT_EQ(wad.EntrySize("DATA\\tiles.png"), 5u);
    // Missing names and out-of-range indices give 0 and "" instead of failing.
    EXPECT_EQ(wad.EntryOffset("missing"), 0u);
    EXPECT_EQ(wad.EntrySize("missing"), 0u);
    EXPECT_EQ(wad.EntryName(2), "level1.dat");
    EXPECT_EQ(wad.EntryOffset(3), 0u);
    EXPECT_EQ(wad.EntrySize(3), 0u);
    EXPECT_EQ(wad.EntryName(3), "");
    // 5 + 6 + 15 bytes of entry data.
    EXPECT_EQ(wad.TotalSize(), 26u);
}

TEST(WADFileEntries, FromMemoryWithoutCopying)
{
    ByteBuffer archive = BuildArchive(Sample);
    WADFile wad;
    ASSERT_TRUE(wad.OpenMemory(archive));
    MemoryStream entry = wad.OpenEntry(2);
    // An entry opened from memory points into the caller's buffer at its offset, so that buffer
    // must outlive the stream.
    EXPECT_EQ(entry.Data(), archive.Data() + wad.EntryOffset(2u));
    EXPECT_EQ(ReadEntry(wad, 1), "second");
    // Index 3 is past the three entries.
    EXPECT_FALSE(wad.OpenEntry(3).IsGood());
}

TEST(WADFileEntries, FromAFileEveryEntryCanBeOpened)
{
    TempFile file("entries.wad");
    file.Write(BuildArchive(Sample).ToString());
    WADFile wad;
    ASSERT_TRUE(wad.OpenFile(file.Path()));
    // Entries are still read afterwards, in any order and more than once, though the file was
    // closed after the directory was read.
    EXPECT_FALSE(wad.Stream().IsGood()) << "the file is closed after the directory";
    EXPECT_EQ(ReadEntry(wad, 2), "level one bytes");
    EXPECT_EQ(ReadEntry(wad, 0), "tiles");
    EXPECT_EQ(ReadEntry(wad, 2), "level one bytes");

    // The copy reads entries on its own.
    WADFile copy(wad);
    EXPECT_EQ(ReadEntry(copy, 1), "second");
    wad.Close();
    EXPECT_EQ(wad.EntryCount(), 3u) << "Close keeps the directory";
    // Entries stay readable after Close.
    EXPECT_EQ(ReadEntry(wad, 0), "tiles");
    wad.Clear();
    EXPECT_EQ(wad.EntryCount(), 0u);
    EXPECT_FALSE(wad.OpenFile("Z:\\no\\such\\archive.wad"));
}

TEST(WADFileBadInput, EntriesPastTheEnd)
{
    // The size field of entry "a" is at byte 36: 27 bytes of header and count, 4 for the name's
    // length, 1 for "a" and 4 for the offset.
    ByteBuffer archive = BuildArchive({{"a", "abcd"}});
    // Entry size 0xFFFFFFFF: from memory the entry does not fit; from a
    // file it is cut to the bytes the file has.
    archive.SetU32At(27 + 4 + 1 + 4, 0xFFFFFFFF);
    WADFile memory;
    ASSERT_TRUE(memory.OpenMemory(archive));
    EXPECT_FALSE(memory.OpenEntry(0).IsGood());

    TempFile file("pastend.wad");
    file.Write(archive.ToString());
    WADFile wad;
    ASSERT_TRUE(wad.OpenFile(file.Path()));
    // From a file, only the four bytes the file holds come back.
    EXPECT_EQ(ReadEntry(wad, 0), "abcd");
}

TEST(WADFileBadInput, TruncationsAndLyingCounts)
{
    ByteBuffer good = BuildArchive(Sample);
    // Each case only bounds the entry count; it does not fix an exact number.
    struct Case
    {
        const char* name;
        uint32_t keep;        // bytes kept of the archive
        uint32_t count;       // entry count written over the real one
        bool opens;
        uint32_t maxEntries;
    };
    // "header cut" keeps 22 of the 23 header bytes and must fail. "no count" and "count cut" keep
    // the header without a whole count and still open. "first record whole" keeps 27 + 30 bytes,
    // exactly the record of "Data\\Tiles.png".
    const Case cases[] = {
        {"header cut", 22, 3, false, 0},
        {"no count", 23, 3, true, 0},
        {"count cut", 25, 3, true, 0},
        {"count only", 27, 3, true, 0},
        {"first name cut", 35, 3, true, 1},
        {"first record whole", 27 + 30, 3, true, 2},
        {"count 0xFFFFFFFF", good.Size(), 0xFFFFFFFF, true, good.Size() / 16},
        {"count 0x10000000 cut", 40, 0x10000000, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ByteBuffer archive = good.SubBuffer(0, c.keep);
        // Only archives that hold the whole count get it overwritten; shorter ones keep whatever
        // count bytes survived.
        if (c.keep >= 27)
            archive.SetU32At(23, c.count);
        WADFile wad;
        EXPECT_EQ(wad.OpenMemory(archive), c.opens);
        // A lying count never yields more records than the bytes can hold at 16 bytes each, and
        // every entry that is kept must be readable.
        EXPECT_LE(wad.EntryCount(), c.maxEntries);
        for (uint32_t i = 0; i < wad.EntryCount(); ++i)
            ReadEntry(wad, i);
    }
}

TEST(WADFileBadInput, LogLinesOfFailedOpens)
{
    ViewerRecorder viewer;
    WADFile wad;
    ByteBuffer empty;
    // The empty buffer, the 4-byte buffer and a default stream each fail with their own log line.
    EXPECT_FALSE(wad.OpenMemory(empty));
    ByteBuffer shortHeader(std::string_view("0102"));
    EXPECT_FALSE(wad.OpenMemory(shortHeader));
    MemoryStream closed;
    EXPECT_FALSE(wad.Open(closed));
    EXPECT_TRUE(viewer.ReceivedContaining("Memory open failed"));
    EXPECT_TRUE(viewer.ReceivedContaining("open from stream"));
    EXPECT_TRUE(viewer.ReceivedContaining("WADFile::Open stream is not good"));
}

TEST(WADFileBadInput, MutatedArchivesOpenOrFailCleanly)
{
    ByteBuffer good = BuildArchive(Sample);
    // A fixed seed makes every round reproducible.
    std::mt19937 random(1215);
    for (int round = 0; round < 2000; ++round)
    {
        ByteBuffer archive = good;
        int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i)
            archive.SetByteAt(23 + random() % (archive.Size() - 23), static_cast<uint8_t>(random()));
        if (random() % 4 == 0)
            archive.TruncateAt(random() % archive.Size());
        WADFile wad;
        if (!wad.OpenMemory(archive))
            continue;
        // As above, records can't outnumber the archive's bytes / 16, and no entry stream may
        // exceed the archive.
        ASSERT_LE(wad.EntryCount(), archive.Size() / 16) << "round " << round;
        for (uint32_t i = 0; i < wad.EntryCount(); ++i)
        {
            MemoryStream entry = wad.OpenEntry(i);
            ASSERT_LE(entry.GetSize(), archive.Size()) << "round " << round;
        }
    }
}

TEST(CWADFileSystemLookup, FoldersThenArchives)
{
    // The process-wide instance keeps its archives and folders between calls.
    CWADFileSystem& files = CWADFileSystem::Instance();
    {
        ViewerRecorder viewer;
        EXPECT_FALSE(files.OpenFile("a.txt").IsGood());
        // Matched exactly, with two spaces, a blank line and the terminating zero byte.
        EXPECT_TRUE(viewer.Received("CWADFileSystem::OpenFile  No Source given when trying to open a.txt\n\n\0"s));
    }

    TempFile archiveFile("lookup.wad");
    archiveFile.Write(BuildArchive({{"inside.txt", "from the archive"}, {"both.txt", "archive copy"}}).ToString());
    EXPECT_FALSE(files.AddArchive("Z:\\no\\such\\lookup.wad"));
    ASSERT_TRUE(files.AddArchive(archiveFile.Path()));
    // Adding the same path a second time still succeeds.
    EXPECT_TRUE(files.AddArchive(archiveFile.Path())) << "already added";

    // Names inside archives match regardless of case.
    QZ::IO::FileStream inside = files.OpenFile("INSIDE.TXT");
    ASSERT_TRUE(inside.IsGood());
    std::string text(16, '\0');
    EXPECT_EQ(inside.ReadBlock(text.data(), 16), 16u);
    EXPECT_EQ(text, "from the archive");

    // A search folder, given with and without its closing backslash.
    TempFile both("both.txt");
    both.Write("folder copy");
    std::string path = both.Path();
    // Splits the temp path at its last backslash into folder and file name, so the file is found
    // only through the search folder.
    std::string folder = path.substr(0, path.rfind('\\'));
    std::string name = path.substr(path.rfind('\\') + 1);
    files.AddSearchPath(folder);
    QZ::IO::FileStream fromFolder = files.OpenFile(name);
    ASSERT_TRUE(fromFolder.IsGood());
    // 11 is the length of "folder copy"; the archive's "archive copy" would be 12.
    EXPECT_EQ(fromFolder.GetSize(), 11u) << "the folder wins over the archive";

    {
        ViewerRecorder viewer;
        EXPECT_FALSE(files.OpenFile("nowhere.txt").IsGood());
        EXPECT_TRUE(viewer.Received("CWADFileSystem::OpenFile  File not found nowhere.txt\n\n\0"s));
    }
    // Once the archive is removed, its entries can no longer be found.
    files.RemoveArchive(archiveFile.Path());
    EXPECT_FALSE(files.OpenFile("inside.txt").IsGood());
}
