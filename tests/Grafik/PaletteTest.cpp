/*
 * Tests the Palette class. It covers sized construction, independent copies and assignment,
 * equality, out-of-range access that logs and yields zero, nearest-colour search, shared grey
 * ramps, the header-checked palette file, and LoadPAL's raw entries. Files go to per-process temp
 * paths through Win32 calls. ViewerRecorder captures the log text each error case must send.
 */
#include "Grafik/Palette.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace
{
std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // The process id keeps test processes running side by side from sharing a file.
    return std::string(folder) + "qz_palette_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // The ASSERT leaves only this helper on failure; the calling test carries on.
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // Reads at most 4096 bytes, which covers a 6-byte header plus 768 entry bytes, then shrinks to
    // the count actually read.
    std::vector<uint8_t> bytes(4096);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    DWORD read = 0;
    ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

// Header: first byte, bits byte, and a 32-bit little-endian entry size. Then entryBytes bytes of i
// * 7, so entry 1's red, byte 3, is 21.
std::vector<uint8_t> PaletteFile(uint8_t first, uint8_t bits, uint32_t size, size_t entryBytes)
{
    std::vector<uint8_t> bytes = {first, bits, uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16),
                                  uint8_t(size >> 24)};
    for (size_t i = 0; i < entryBytes; ++i)
        bytes.push_back(uint8_t(i * 7));
    return bytes;
}
}

TEST(PaletteTest, ConstructionCopyAndAssignment)
{
    // A default palette has 256 entries, and Red(255) is expected to be 0. A zero-entry palette
    // has null Data and equals any other empty palette.
    Palette standard;
    EXPECT_EQ(standard.Count(), 256u);
    EXPECT_EQ(standard.Red(255), 0);

    Palette empty(0);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_TRUE(empty == Palette(0));

    Palette source(4);
    source.SetColor(3, 1, 2, 3);
    Palette copy(source);
    Palette assigned(0);
    assigned = source;
    copy.SetColor(3, 9, 9, 9);
    assigned.SetColor(3, 8, 8, 8);
    EXPECT_EQ(source.Red(3), 1);
    EXPECT_EQ(copy.Red(3), 9);
    EXPECT_EQ(assigned.Blue(3), 8);
    EXPECT_NE(copy.Data(), source.Data());
    EXPECT_FALSE(copy == source);
    copy.SetColor(3, 1, 2, 3);
    EXPECT_TRUE(copy == source);
    EXPECT_FALSE(Palette(3) == Palette(4));

    assigned = assigned;
    EXPECT_EQ(assigned.Count(), 4u);
    assigned = empty;
    EXPECT_EQ(assigned.Count(), 0u);
    EXPECT_EQ(assigned.Data(), nullptr);
}

TEST(PaletteTest, OutOfRangeAccessLogsAndYieldsZero)
{
    ViewerRecorder viewer;
    Palette empty(0);
    EXPECT_EQ(empty.Red(0), 0);
    // The s literal keeps the embedded newline and trailing NUL in the comparison, so each
    // recorded message must match byte for byte.
    EXPECT_TRUE(viewer.Received("Palette::Red Index out of bounds (0 > 0)\n\0"s));
    Palette four(4);
    EXPECT_FALSE(four.SetColor(4, 1, 1, 1));
    EXPECT_TRUE(viewer.Received("Palette::SetColor Index out of bounds (4>4)\n\n\0"s));
    EXPECT_EQ(four.Green(7), 0);
    EXPECT_TRUE(viewer.Received("Palette::Green Index out of bounds (7 > 4)\n\0"s));
    EXPECT_EQ(four.Blue(0xFFFFFFFF), 0);
    EXPECT_TRUE(viewer.ReceivedContaining("Palette::Blue Index out of bounds"));
}

TEST(PaletteTest, FindNearest)
{
    Palette palette(16);
    for (uint32_t i = 0; i < 16; ++i)
        palette.SetColor(i, 200, 200, 200);
    palette.SetColor(5, 16, 32, 48);
    palette.SetColor(9, 16, 32, 48);
    // Entries 5 and 9 tie exactly and the lower index wins. Next, 5 and 9 each differ by 4 in red
    // while 11 differs by 1 in green, so 11 wins. Once 11 is moved away, 5 wins the tie again.
    EXPECT_EQ(palette.FindNearest(0x102030), 5);

    palette.SetColor(5, 20, 32, 48);
    palette.SetColor(9, 12, 32, 48);
    palette.SetColor(11, 16, 33, 48);
    EXPECT_EQ(palette.FindNearest(0x102030), 11);
    palette.SetColor(11, 200, 200, 200);
    EXPECT_EQ(palette.FindNearest(0x102030), 5);

    Palette distant(4);
    for (uint32_t i = 0; i < 4; ++i)
        distant.SetColor(i, 121, 137, 153);
    // All four entries are equally distant, so index 0 is returned. An empty palette also gives 0.
    EXPECT_EQ(distant.FindNearest(0x102030), 0);
    EXPECT_EQ(Palette(0).FindNearest(0x102030), 0);
}

TEST(PaletteTest, GreyRamp)
{
    // GreyRamp returns a reference. A ramp of n entries spreads 0 to 255 evenly: four entries give
    // i * 255 / 3, and a single entry is 0.
    Palette& ramp = Palette::GreyRamp(256);
    ASSERT_EQ(ramp.Count(), 256u);
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(ramp.Green(i), i);
    Palette& four = Palette::GreyRamp(4);
    const uint8_t expected[] = {0, 85, 170, 255};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(four.Red(i), expected[i]);
    EXPECT_EQ(Palette::GreyRamp(1).Count(), 1u);
    EXPECT_EQ(Palette::GreyRamp(1).Red(0), 0);
    EXPECT_EQ(Palette::GreyRamp(0).Count(), 0u);
}

TEST(PaletteTest, SaveWritesAHeaderThatMatchesItsEntries)
{
    std::string path = TempPath("save.pal");
    Palette sixteen(16);
    sixteen.SetColor(15, 1, 2, 3);
    ASSERT_TRUE(sixteen.Save(path.c_str()));
    std::vector<uint8_t> bytes = ReadBytes(path);
    // Sixteen entries are still saved as 768 entry bytes after the 6-byte header. Entry 15
    // occupies offsets 45 to 47, and entry 16 onward is zero. Loading back gives 256 entries.
    ASSERT_EQ(bytes.size(), 6u + 768u);
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(bytes[1], 8);
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 768);
    EXPECT_EQ(bytes[6 + 45], 1);
    EXPECT_EQ(bytes[6 + 47], 3);
    EXPECT_EQ(bytes[6 + 48], 0);

    Palette loaded(0);
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded.Count(), 256u);
    EXPECT_EQ(loaded.Green(15), 2);
    DeleteFileA(path.c_str());
}

TEST(PaletteTest, LoadChecksTheHeader)
{
    ViewerRecorder viewer;
    std::string path = TempPath("load.pal");
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool loads;
    };
    // The first byte is not checked, since 99 loads. Fewer entry bytes than declared still load. A
    // size other than 768, a bits byte other than 8, a cut-off header and an empty file are all
    // refused.
    const Case cases[] = {
        {PaletteFile(4, 8, 768, 768), true},
        {PaletteFile(99, 8, 768, 768), true},
        {PaletteFile(4, 8, 768, 10), true},
        {PaletteFile(4, 8, 512, 768), false},
        {PaletteFile(4, 6, 768, 768), false},
        {PaletteFile(4, 8, 0xFFFFFFFF, 768), false},
        {{4, 8, 0}, false},
        {{}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes.size());
        WriteBytes(path, c.bytes);
        Palette palette(2);
        palette.SetColor(1, 5, 5, 5);
        EXPECT_EQ(palette.Load(path.c_str()), c.loads);
        if (c.loads)
        {
            EXPECT_EQ(palette.Count(), 256u);
            // Entry 1's red is file byte 9. When present it is 21; in shorter files it reads as 0.
            EXPECT_EQ(palette.Red(1), c.bytes.size() > 9 ? 21 : 0);
        }
        else
        {
            // A refused load leaves the old two entries untouched.
            EXPECT_EQ(palette.Count(), 2u);
            EXPECT_EQ(palette.Red(1), 5);
        }
    }
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: Palette.Load Wrong Paletteformat."));
    DeleteFileA(path.c_str());

    Palette palette;
    EXPECT_FALSE(palette.Load(TempPath("missing.pal").c_str()));
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: Palette.Load Could'nt load"));
    // The handle overloads fail on INVALID_HANDLE_VALUE instead of reading or writing.
    EXPECT_FALSE(palette.Load(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(palette.LoadAt(INVALID_HANDLE_VALUE));
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: Palette.LoadAt Could'nt load Palette."));
    EXPECT_FALSE(palette.SaveAt(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(palette.LoadPAL(TempPath("missing.pal").c_str()));
    EXPECT_FALSE(palette.Save("Z:/no/such/folder/x.pal"));
    EXPECT_TRUE(viewer.ReceivedContaining("Fehler: Palette.Save Could'nt save"));
}

TEST(PaletteTest, LoadPALReadsRawEntries)
{
    std::string path = TempPath("raw.pal");
    std::vector<uint8_t> raw(768);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t(i);
    WriteBytes(path, raw);
    Palette palette(0);
    // LoadPAL takes headerless RGB triples: 768 bytes give 256 entries, and entry 1's blue is byte
    // 5. A 4-byte file fills only entry 0 and entry 1's red (4); every other value reads 0.
    ASSERT_TRUE(palette.LoadPAL(path.c_str()));
    EXPECT_EQ(palette.Count(), 256u);
    EXPECT_EQ(palette.Blue(1), 5);
    WriteBytes(path, {1, 2, 3, 4});
    ASSERT_TRUE(palette.LoadPAL(path.c_str()));
    EXPECT_EQ(palette.Red(1), 4);
    EXPECT_EQ(palette.Green(1), 0);
    DeleteFileA(path.c_str());
}
