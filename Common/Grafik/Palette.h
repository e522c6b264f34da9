#pragma once
#include <windows.h>

#include <cstdint>

// The colour table of indexed images: count entries of red, green, blue.
// A palette always owns its entries; copies get their own array.
class Palette
{
public:
    Palette();
    explicit Palette(uint32_t count);
    Palette(const Palette& other);
    Palette& operator=(const Palette& other);
    ~Palette();

    bool Resize(uint32_t count);
    void Release();

    uint8_t* Data() { return m_entries; }
    const uint8_t* Data() const { return m_entries; }
    uint32_t Count() const { return m_count; }

    bool SetColor(uint32_t index, uint8_t red, uint8_t green, uint8_t blue);
    uint8_t Red(uint32_t index) const;
    uint8_t Green(uint32_t index) const;
    uint8_t Blue(uint32_t index) const;

    // Index of the entry nearest to 0xRRGGBB; 0 when none is near enough.
    int FindNearest(uint32_t color) const;

    bool operator==(const Palette& other) const;

    // A shared grey ramp of count entries, rebuilt by every call.
    static Palette& GreyRamp(uint32_t count);

    // Palette file: u8 4, u8 8, u32 768, then 256 entries.
    bool Load(const char* path);
    bool Load(HANDLE file);
    bool LoadAt(HANDLE file);
    // Raw files of 768 entry bytes.
    bool LoadPAL(const char* path);
    bool LoadPALAt(HANDLE file);
    bool Save(const char* path) const;
    // Writes 256 entries; missing entries are written black.
    bool SaveAt(HANDLE file) const;

    static constexpr uint32_t FileEntries = 256;
    static constexpr uint32_t FileEntryBytes = FileEntries * 3;

private:
    bool ReadEntries(HANDLE file);
    bool LoadFromHeader(HANDLE file);

    uint8_t* m_entries = nullptr;
    uint32_t m_count = 0;
};
