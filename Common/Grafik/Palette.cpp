/*
 * Keeps count colours as a packed array of red, green and blue bytes; Resize zero-fills the array
 * and Release frees it. The accessors check the index against count and the array for null, then
 * log and return false or 0 instead of touching memory. File reading fills exactly 256 entries,
 * either after a six-byte header (Load) or straight from the handle's current position (LoadAt,
 * LoadPALAt). Save writes that header, and SaveAt writes the 256 entries.
 */
#include "Grafik/Palette.h"

#include "Util/DebugLog.h"

#include <cstring>
#include <new>

namespace
{
int Distance(int a, int b)
{
    return a > b ? a - b : b - a;
}

HANDLE OpenForReading(const char* path)
{
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
}

bool ReadExactly(HANDLE file, void* target, DWORD size)
{
    DWORD read = 0;
    // A partial read counts as a failure, just as an error return does.
    return ReadFile(file, target, size, &read, nullptr) && read == size;
}

bool WriteExactly(HANDLE file, const void* source, DWORD size)
{
    DWORD written = 0;
    return WriteFile(file, source, size, &written, nullptr) && written == size;
}
}

Palette::Palette() : Palette(256)
{
}

Palette::Palette(uint32_t count)
{
    Resize(count);
}

Palette::Palette(const Palette& other)
{
    *this = other;
}

Palette& Palette::operator=(const Palette& other)
{
    if (this == &other)
        return *this;
    Release();
    // An empty source leaves this palette empty with count 0, and so does a failed allocation.
    if (other.m_entries && Resize(other.m_count))
        std::memcpy(m_entries, other.m_entries, size_t(m_count) * 3);
    return *this;
}

Palette::~Palette()
{
    Release();
}

bool Palette::Resize(uint32_t count)
{
    Release();
    if (count == 0)
        return true;
    // The trailing () zero-fills, so new entries are black; nothrow turns an allocation failure
    // into a false return, with the palette left empty by Release.
    m_entries = new (std::nothrow) uint8_t[size_t(count) * 3]();
    if (!m_entries)
        return false;
    m_count = count;
    return true;
}

void Palette::Release()
{
    delete[] m_entries;
    m_entries = nullptr;
    m_count = 0;
}

bool Palette::SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    // The index is checked before the array, so an empty palette logs the out-of-bounds message.
    if (index >= m_count)
    {
        DebugLog("Palette::SetColor Index out of bounds (%d>%d)\n", int(index), int(m_count));
        return false;
    }
    if (!m_entries)
    {
        DebugLog("Fehler: Palette.SetColor Keine Palette da.");
        return false;
    }
    uint8_t* entry = m_entries + size_t(index) * 3;
    entry[0] = red;
    entry[1] = green;
    entry[2] = blue;
    return true;
}

uint8_t Palette::Red(uint32_t index) const
{
    if (index >= m_count)
    {
        DebugLog("Palette::Red Index out of bounds (%d > %d)", int(index), int(m_count));
        return 0;
    }
    if (!m_entries)
    {
        DebugLog("Fehler: Palette.GetRed Keine Palette da.");
        return 0;
    }
    return m_entries[size_t(index) * 3];
}

uint8_t Palette::Green(uint32_t index) const
{
    if (index >= m_count)
    {
        DebugLog("Palette::Green Index out of bounds (%d > %d)", int(index), int(m_count));
        return 0;
    }
    if (!m_entries)
    {
        DebugLog("Fehler: Palette.GetGreen Keine Palette da.");
        return 0;
    }
    return m_entries[size_t(index) * 3 + 1];
}

uint8_t Palette::Blue(uint32_t index) const
{
    if (index >= m_count)
    {
        DebugLog("Palette::Blue Index out of bounds (%d > %d)", int(index), int(m_count));
        return 0;
    }
    if (!m_entries)
    {
        DebugLog("Fehler: Palette.GetBlue Keine Palette da.");
        return 0;
    }
    return m_entries[size_t(index) * 3 + 2];
}

int Palette::FindNearest(uint32_t color) const
{
    // 0xRRGGBB is split into its channels, e.g. 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    int red = (color >> 16) & 0xFF;
    int green = (color >> 8) & 0xFF;
    int blue = color & 0xFF;
    // An exact match is searched first and returns the lowest index that has the colour.
    for (uint32_t i = 0; i < m_count; ++i)
        if (Red(i) == red && Green(i) == green && Blue(i) == blue)
            return int(i);
    int best = 0;
    // Only a distance below 945, a summed channel difference under 315, is accepted. An entry 100
    // off in each channel scores 900 and can win, while 105 off scores 945 and cannot. This leaves
    // 0 when nothing is closer or the palette is empty.
    int bestDistance = 945;
    for (uint32_t i = 0; i < m_count; ++i)
    {
        int distance = 3 * Distance(Red(i), red) + 3 * Distance(Green(i), green) + 3 * Distance(Blue(i), blue);
        if (distance < bestDistance)
        {
            best = int(i);
            bestDistance = distance;
            if (distance == 0)
                break;
        }
    }
    return best;
}

bool Palette::operator==(const Palette& other) const
{
    if (m_count != other.m_count)
        return false;
    // Two empty palettes compare equal without touching their null arrays.
    if (m_count == 0)
        return true;
    return std::memcmp(m_entries, other.m_entries, size_t(m_count) * 3) == 0;
}

Palette& Palette::GreyRamp(uint32_t count)
{
    // One static palette is reused, so a reference kept from an earlier call sees the entries of
    // the latest call.
    static Palette ramp(0);
    ramp.Resize(count);
    // Spreads 0 to 255 over the entries: count 256 gives grey i, and count 16 gives 0, 17, 34 ...
    // 255. A single entry is black, and count 0 leaves the ramp empty.
    uint32_t steps = count > 1 ? count - 1 : 1;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t grey = uint8_t(uint64_t(i) * 255 / steps);
        ramp.SetColor(i, grey, grey, grey);
    }
    return ramp;
}

bool Palette::Load(const char* path)
{
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE)
    {
        DebugLog("Fehler: Palette.Load Could'nt load %s.", path);
        return false;
    }
    bool loaded = LoadFromHeader(file);
    CloseHandle(file);
    return loaded;
}

bool Palette::Load(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || !file)
        return false;
    return LoadFromHeader(file);
}

bool Palette::LoadFromHeader(HANDLE file)
{
    uint8_t header[6];
    uint32_t size = 0;
    bool read = ReadExactly(file, header, sizeof header);
    if (read)
        std::memcpy(&size, header + 2, sizeof size);
    // Only the second byte and the size field are checked; the first byte, which Save writes as 4,
    // is not.
    if (!read || header[1] != 8 || size != FileEntryBytes)
    {
        DebugLog("Fehler: Palette.Load Wrong Paletteformat.");
        return false;
    }
    return LoadAt(file);
}

bool Palette::LoadAt(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || !file)
    {
        DebugLog("Fehler: Palette.LoadAt Could'nt load Palette.");
        return false;
    }
    return ReadEntries(file);
}

bool Palette::LoadPAL(const char* path)
{
    HANDLE file = OpenForReading(path);
    if (file == INVALID_HANDLE_VALUE)
    {
        DebugLog("Fehler: Palette.LoadPAL Could'nt load %s.", path);
        return false;
    }
    bool loaded = LoadPALAt(file);
    CloseHandle(file);
    return loaded;
}

bool Palette::LoadPALAt(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || !file)
    {
        DebugLog("Fehler: Palette.LoadPALAt Could'nt load Palette.");
        return false;
    }
    return ReadEntries(file);
}

// A short read leaves the remaining entries black.
bool Palette::ReadEntries(HANDLE file)
{
    if (!Resize(FileEntries))
        return false;
    DWORD read = 0;
    ReadFile(file, m_entries, FileEntryBytes, &read, nullptr);
    return true;
}

bool Palette::Save(const char* path) const
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        DebugLog("Fehler: Palette.Save Could'nt save %s.", path);
        return false;
    }
    uint8_t header[6] = {4, 8};
    uint32_t size = FileEntryBytes;
    // The size field is copied in host byte order after the two marker bytes, the same way
    // LoadFromHeader reads it back for comparison.
    std::memcpy(header + 2, &size, sizeof size);
    bool saved = WriteExactly(file, header, sizeof header) && SaveAt(file);
    CloseHandle(file);
    return saved;
}

bool Palette::SaveAt(HANDLE file) const
{
    if (file == INVALID_HANDLE_VALUE || !file)
    {
        DebugLog("Fehler: Palette.SaveAt Could'nt save Palette.");
        return false;
    }
    uint8_t entries[FileEntryBytes] = {};
    // Entries beyond 256 are left out, so the block written is always 768 bytes.
    uint32_t count = m_count < FileEntries ? m_count : FileEntries;
    if (count)
        std::memcpy(entries, m_entries, size_t(count) * 3);
    return WriteExactly(file, entries, sizeof entries);
}
