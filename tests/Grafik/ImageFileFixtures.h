/*
 * Shared helpers for the image file tests. Bytes builds file contents with chained little-endian
 * writes. TempFile gives each test a file in the temp folder that is deleted with the object.
 * LoadSet loads through the format manager and can report which format took the file. Pattern and
 * SamePixels build and compare image data, and MutationRun feeds corrupted copies of a good file
 * to the manager.
 */
#pragma once
#include "Grafik/CAbstractFormatInterface.h"
#include "Grafik/ImageData.h"
#include "Grafik/ImageFormatManager.h"
#include "Grafik/ImageSet.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Byte-level helpers shared by the image file tests.
namespace fixtures
{
struct Bytes : std::vector<uint8_t>
{
    // Each writer returns the same object, so calls chain. U8 keeps only the low 8 bits.
    Bytes& U8(uint32_t v)
    {
        push_back(uint8_t(v));
        return *this;
    }
    // Low byte first: U16(0x1234) appends 0x34 and then 0x12.
    Bytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v).U16(v >> 16); }
    // High byte first, unlike U32.
    Bytes& BigU32(uint32_t v) { return U8(v >> 24).U8(v >> 16).U8(v >> 8).U8(v); }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        insert(end(), more.begin(), more.end());
        return *this;
    }
    // Appends the characters without a terminating zero.
    Bytes& Text(const char* text)
    {
        while (*text)
            U8(uint8_t(*text++));
        return *this;
    }
};

// A file in the temporary folder, removed when the object goes.
class TempFile
{
public:
    // The process id keeps files of parallel test processes apart. Within one process the same
    // name gives the same path.
    explicit TempFile(const std::string& name)
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        m_path = std::string(folder) + "qz_img_" + std::to_string(GetCurrentProcessId()) + "_" + name;
    }
    ~TempFile() { DeleteFileA(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const char* Path() const { return m_path.c_str(); }

    void Write(const std::vector<uint8_t>& bytes) const
    {
        // CREATE_ALWAYS truncates an existing file, so an empty vector leaves an empty file.
        HANDLE file = CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        if (!bytes.empty())
            WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

    std::vector<uint8_t> Read() const
    {
        std::vector<uint8_t> bytes;
        HANDLE file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return bytes;
        // Sized from the file, then trimmed to what was actually read. A file that cannot be
        // opened gives an empty vector.
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        if (!bytes.empty())
            ReadFile(file, bytes.data(), DWORD(bytes.size()), &read, nullptr);
        CloseHandle(file);
        bytes.resize(read);
        return bytes;
    }

private:
    std::string m_path;
};

inline std::unique_ptr<ImageSet> LoadSet(const TempFile& file, std::string* format = nullptr)
{
    CAbstractFormatInterface* used = nullptr;
    // The returned set is owned by the unique_ptr. The format text is empty when no interface was
    // reported.
    std::unique_ptr<ImageSet> set(ImageFormatManager::Instance().LoadSet(file.Path(), &used));
    if (format)
        *format = used ? used->GetDescription() : "";
    return set;
}

// Image data whose pixel bytes follow a simple pattern.
inline std::unique_ptr<QZ::Graphic::ImageData> Pattern(int width, int height, uint32_t format)
{
    auto image = std::make_unique<QZ::Graphic::ImageData>();
    image->CreateData(width, height, format, 0);
    for (int y = 0; y < height; ++y)
        for (int i = 0; i < image->GetLineBytes(); ++i)
            image->GetRow(y)[i] = uint8_t(y * 37 + i * 11 + 5);
    return image;
}

inline bool SamePixels(const QZ::Graphic::ImageData& a, const QZ::Graphic::ImageData& b)
{
    // Size and format are checked first, so each row's memcmp length, GetLineBytes of a, holds for
    // b too.
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetFormat() != b.GetFormat())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        if (memcmp(a.GetRow(y), b.GetRow(y), size_t(a.GetLineBytes())) != 0)
            return false;
    return true;
}

// Loads many mutated copies of good through the manager: each must load or
// fail without a crash. Returns how many loaded.
inline int MutationRun(const std::vector<uint8_t>& good, const char* name, int rounds)
{
    TempFile file(name);
    // The fixed seed makes every run produce the same mutations.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    int loaded = 0;
    for (int round = 0; round < rounds; ++round)
    {
        std::vector<uint8_t> bytes = good;
        int changes = 1 + int(next() % 4);
        for (int i = 0; i < changes; ++i)
        {
            // good must not be empty. Truncation keeps at + 1 bytes, so the vector never empties
            // and the modulo stays defined.
            size_t at = next() % bytes.size();
            switch (next() % 4)
            {
            case 0:
                bytes[at] = uint8_t(next());
                break;
            case 1:
                bytes[at] ^= uint8_t(1u << (next() % 8));
                break;
            case 2:
                bytes[at] = next() % 2 ? 0xFF : 0x00;
                break;
            default:
                bytes.resize(at + 1);
                break;
            }
        }
        file.Write(bytes);
        std::unique_ptr<ImageSet> set = LoadSet(file);
        if (set)
        {
            ++loaded;
            QZ::Graphic::ImageData* image = set->GetImage(0, 0);
            // Reads the last pixel, which touches the far end of the buffer of whatever loaded.
            if (image && image->GetBuffer() && image->GetWidth() > 0 && image->GetHeight() > 0)
                image->GetPixelARGB(image->GetWidth() - 1, image->GetHeight() - 1);
        }
    }
    return loaded;
}
}
