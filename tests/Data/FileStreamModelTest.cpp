/*
 * Randomized model test of FileStream in mode 3 (read-write on an existing file). A Reference
 * keeps the expected bytes and position in a std::string. RunModel applies the same random block
 * reads, fixed-width integer reads, writes, seeks and line reads to both, and after every step
 * compares the results, the fail flag, the position and the size. Lengths and seek targets are
 * biased toward cache boundaries and toward line endings near them. At the end the whole file is
 * read back through the stream and, after Close, from disk, for twelve seeds with the default
 * cache and with a 256-byte cache.
 */
#include "Data/FileStream.h"

#include "TempFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

using QZ::IO::FileStream;

namespace
{
// What a file in mode 3 must look like after the same steps: its bytes and
// the user's position (which may lie past the end after a seek).
struct Reference
{
    // The expected file content.
    std::string bytes;
    // The expected position, which may lie past the end after a seek.
    uint64_t position = 0;

    std::string Read(uint32_t count)
    {
        // At or past the end nothing is read. Otherwise substr clamps count to what is left: size
        // 10, position 8, count 5 returns 2 bytes and moves to 10.
        if (position >= bytes.size())
            return {};
        std::string got = bytes.substr(position, count);
        position += got.size();
        return got;
    }
    // An empty write past the end does not extend the file.
    void Write(const std::string& data)
    {
        if (data.empty())
            return;
        // A write past the end fills the gap with zeros: size 10, position 12, 3 bytes gives size
        // 15 with bytes 10 and 11 zero.
        if (bytes.size() < position + data.size())
            bytes.resize(position + data.size(), '\0');
        bytes.replace(position, data.size(), data);
        position += data.size();
    }
    int32_t Seek(int64_t offset, int32_t origin)
    {
        // Origin 0 counts from the start, 1 from the position, 2 from the end.
        int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(position) : static_cast<int64_t>(bytes.size());
        int64_t target = base + offset;
        // A negative target returns -1 and leaves the position unchanged, as the stream is
        // expected to.
        if (target < 0)
            return -1;
        position = static_cast<uint64_t>(target);
        return static_cast<int32_t>(target);
    }
};

// Read lengths cluster where the cache logic turns: a few bytes, the cache
// size, and the bytes left in the file.
uint32_t ReadLength(std::mt19937& random, uint32_t cacheSize, const Reference& reference)
{
    uint64_t left = reference.position < reference.bytes.size() ? reference.bytes.size() - reference.position : 0;
    // Case 0 gives 0..8. Case 1 gives cacheSize-8..cacheSize+8, for example 248..264 for 256. Case
    // 2 gives a length within 2 of what is left, or 0..4 near the end. Cases 3 and 4 spread within
    // one and three caches.
    switch (random() % 5)
    {
    case 0:
        return random() % 9;
    case 1:
        return cacheSize - 8 + random() % 17;
    case 2:
        return uint32_t(left > 2 ? left - 2 + random() % 5 : random() % 5);
    case 3:
        return random() % cacheSize;
    default:
        return random() % (3 * cacheSize);
    }
}

// Seek targets near the edges of the caches the reads fill.
int64_t CacheEdge(std::mt19937& random, uint32_t cacheSize, const Reference& reference)
{
    // One candidate per cache start, up to the end: a size of 600 with a 256-byte cache gives
    // starts 0, 256 and 512.
    uint64_t edges = reference.bytes.size() / cacheSize + 1;
    // Adds -2..2 around the chosen start, so a target can be -2 and test a rejected seek.
    return static_cast<int64_t>(random() % edges * cacheSize) + static_cast<int64_t>(random() % 5) - 2;
}

// Line feeds and carriage returns are frequent, so lines end inside a cache
// and across its edge.
std::string RandomBytes(std::mt19937& random, uint32_t count)
{
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = random() % 24 == 0 ? (random() % 3 ? '\n' : '\r') : static_cast<char>(random());
    return bytes;
}

// cacheSize 0 keeps the stream's default.
void RunModel(uint32_t seed, int steps, uint32_t cacheSize)
{
    // A per-seed name keeps the runs on separate files.
    TempFile file("model_" + std::to_string(seed) + ".bin");
    std::mt19937 random(seed);
    uint32_t span = cacheSize ? cacheSize : FileStream::DefaultCacheSize;
    Reference reference;
    // An initial size below 4 caches plus 3000 bytes, so reads cross several caches.
    reference.bytes = RandomBytes(random, random() % (4 * span + 3000));
    file.Write(reference.bytes);

    FileStream stream(file.Path(), 3);
    ASSERT_TRUE(stream.IsGood());
    // Set after opening; otherwise the stream keeps its default, which span already mirrors.
    if (cacheSize)
        stream.SetCacheSize(cacheSize);
    for (int step = 0; step < steps; ++step)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
        // Weights out of 12: block reads 4, integer reads 2, writes 2, seeks 2, and line reads 2
        // (values 9 and 11).
        switch (random() % 12)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        {
            uint32_t count = ReadLength(random, span, reference);
            std::string expected = reference.Read(count);
            std::string got(count, '\0');
            ASSERT_EQ(stream.ReadBlock(got.data(), count), expected.size());
            got.resize(expected.size());
            ASSERT_EQ(got, expected);
            // A short read sets the fail flag and a whole read clears it.
            ASSERT_EQ(stream.IsFailed(), expected.size() < count);
            break;
        }
        case 4:
        case 10:
        {
            const uint32_t widths[] = {1, 2, 4, 8};
            uint32_t width = widths[random() % 4];
            std::string expected = reference.Read(width);
            uint64_t value = width == 1 ? stream.ReadU8() : width == 2 ? stream.ReadU16()
                           : width == 4 ? stream.ReadU32() : stream.ReadU64();
            uint64_t want = 0;
            // A short integer read must return 0. A whole one must equal the bytes copied in host
            // order.
            if (expected.size() == width)
                std::memcpy(&want, expected.data(), width);
            ASSERT_EQ(value, want) << width;
            // The reference advanced over the partial bytes, so the position check below also
            // requires a short integer read to consume them.
            ASSERT_EQ(stream.IsFailed(), expected.size() < width);
            break;
        }
        case 5:
        case 6:
        {
            bool failedBefore = stream.IsFailed();
            // Half of the writes are under 8 bytes, the rest under 600.
            std::string data = RandomBytes(random, random() % 2 ? random() % 8 : random() % 600);
            reference.Write(data);
            ASSERT_EQ(stream.WriteBlock(data.data(), static_cast<uint32_t>(data.size())), data.size());
            ASSERT_EQ(stream.IsFailed(), failedBefore) << "writes leave the fail flag alone";
            break;
        }
        case 7:
        case 8:
        {
            int32_t origin = static_cast<int32_t>(random() % 3);
            // From the current position or the end, offsets run -300..399.
            int64_t offset = static_cast<int64_t>(random() % 700) - 300;
            if (origin == 0)
                offset = random() % 2 ? CacheEdge(random, span, reference)
                                      : static_cast<int64_t>(random() % (reference.bytes.size() + 300)) - 20;
            bool failedBefore = stream.IsFailed();
            // Both sides return the new position or -1, so rejected seeks are compared too.
            ASSERT_EQ(stream.SetPosition(offset, origin), reference.Seek(offset, origin)) << offset << " " << origin;
            ASSERT_EQ(stream.IsFailed(), failedBefore) << "seeks leave the fail flag alone";
            break;
        }
        default:
        {
            std::string rest = reference.position < reference.bytes.size() ? reference.bytes.substr(reference.position) : "";
            std::string line;
            bool ok = stream.ReadLine(line);
            size_t end = rest.find('\n');
            std::string raw = rest.substr(0, end);
            // Moves past the '\n', or to the end when there is none. For example, "ab\r\ncd"
            // yields "ab" and moves 4.
            reference.position += end == std::string::npos ? rest.size() : end + 1;
            if (!raw.empty() && raw.back() == '\r')
                raw.pop_back();
            ASSERT_EQ(line, raw);
            // A lone "\r" at the end is consumed yet yields an empty line and false, because raw
            // is checked after the '\r' is removed.
            ASSERT_EQ(ok, end != std::string::npos || !raw.empty());
            break;
        }
        }
        ASSERT_EQ(stream.GetPosition(), reference.position);
        ASSERT_EQ(stream.GetSize(), reference.bytes.size());
    }

    // The whole file, read back through the stream and from outside.
    uint64_t position = reference.position;
    // Rereads from 0 so every byte, cached or not, is compared.
    ASSERT_EQ(stream.SetPosition(0, 0), 0);
    std::string whole(reference.bytes.size(), '\0');
    ASSERT_EQ(stream.ReadBlock(whole.data(), static_cast<uint32_t>(whole.size())), whole.size());
    EXPECT_EQ(whole, reference.bytes);
    // The position is restored before Close.
    ASSERT_EQ(stream.SetPosition(static_cast<int64_t>(position), 0), static_cast<int32_t>(position));
    stream.Close();
    // Close must have written everything the stream still held.
    EXPECT_EQ(file.Read(), reference.bytes);
}
}

TEST(FileStreamModel, MixedReadsWritesAndSeeksMatchAReference)
{
    for (uint32_t cacheSize : {0u, 256u})
        for (uint32_t seed = 1; seed <= 12; ++seed)
        {
            SCOPED_TRACE(cacheSize);
            RunModel(seed, 600, cacheSize);
            // ASSERT failures inside RunModel only return from it, so the loop stops here after
            // the first failing run.
            if (HasFatalFailure())
                return;
        }
}
