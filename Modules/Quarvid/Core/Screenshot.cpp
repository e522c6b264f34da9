/*
 * Writes a TGA file by hand: an 18-byte header, then each row reduced from 32-bit pixels to 3
 * bytes, with source rows walked from the bottom up to match the bottom-up order that a zero image
 * descriptor gives.
 */
#include "Core/Screenshot.h"

#include <windows.h>

#include <vector>

namespace Quarvid
{
bool WriteScreenshot(const char* fileName, const uint32_t* pixels, int width, int height, int pitch)
{
    // Sizes are capped at 0xFFFF because the header stores each one in two little-endian bytes.
    if (!fileName || !*fileName || !pixels || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    uint8_t header[18] = {};
    header[2] = 2; // uncompressed true-colour
    header[12] = uint8_t(width);
    header[13] = uint8_t(width >> 8);
    header[14] = uint8_t(height);
    header[15] = uint8_t(height >> 8);
    header[16] = 24;
    HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, header, sizeof(header), &written, nullptr) && written == sizeof(header);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = height - 1; ok && y >= 0; --y)
    {
        const uint32_t* source = pixels + size_t(y) * size_t(pitch);
        for (int x = 0; x < width; ++x)
        {
            // Taking the low byte first writes blue, green and red, the byte order TGA uses; the
            // top byte is dropped.
            row[size_t(x) * 3] = uint8_t(source[x]);
            row[size_t(x) * 3 + 1] = uint8_t(source[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(source[x] >> 16);
        }
        ok = WriteFile(file, row.data(), DWORD(row.size()), &written, nullptr) && written == row.size();
    }
    // The handle is closed even after a failed write, and any failure deletes the partly written
    // file.
    ok = CloseHandle(file) && ok;
    if (!ok)
        DeleteFileA(fileName);
    return ok;
}
}
