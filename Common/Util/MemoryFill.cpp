/*
 * Fills raw bytes with a repeated 1-, 2-, 3- or 4-byte value. Each unit is written through memset
 * or memcpy, so the destination needs no alignment.
 */
#include "Util/MemoryFill.h"

#include <cstring>

void Fill8(void* destination, size_t byteCount, uint32_t value)
{
    std::memset(destination, static_cast<unsigned char>(value), byteCount);
}

void Fill16(void* destination, size_t byteCount, uint32_t value)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    uint16_t word = static_cast<uint16_t>(value);
    // i + 2 <= byteCount stops before an odd last byte and cannot underflow for counts below 2.
    for (size_t i = 0; i + 2 <= byteCount; i += 2)
        std::memcpy(bytes + i, &word, 2);
}

void Fill24(void* destination, size_t byteCount, uint32_t value)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    const unsigned char b0 = static_cast<unsigned char>(value);
    const unsigned char b1 = static_cast<unsigned char>(value >> 8);
    const unsigned char b2 = static_cast<unsigned char>(value >> 16);
    // Four pixels in three words: b0 b1 b2 b0 | b1 b2 b0 b1 | b2 b0 b1 b2.
    const unsigned char block[12] = {b0, b1, b2, b0, b1, b2, b0, b1, b2, b0, b1, b2};
    uint32_t words[3];
    // Held as words so that four pixels go out in one 12-byte copy.
    std::memcpy(words, block, sizeof block);
    while (byteCount >= 12)
    {
        std::memcpy(bytes, words, 12);
        bytes += 12;
        byteCount -= 12;
    }
    // Whole pixels left over go byte by byte: 17 bytes take one block and one pixel, leaving 2
    // bytes untouched.
    for (; byteCount >= 3; byteCount -= 3)
    {
        bytes[0] = b0;
        bytes[1] = b1;
        bytes[2] = b2;
        bytes += 3;
    }
}

void Fill32(void* destination, size_t byteCount, uint32_t value)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    for (size_t i = 0; i + 4 <= byteCount; i += 4)
        std::memcpy(bytes + i, &value, 4);
}
