#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian writers for the bytes of test files and pixels.

// The count low bytes of value, least significant first, from at on.
inline void PutLittleEndian(uint8_t* at, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The same at an offset of bytes that already holds them.
inline void PutLittleEndian(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.at(offset + size_t(i)) = static_cast<uint8_t>(value >> (8 * i));
}

inline void PutU16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value)
{
    PutLittleEndian(bytes, offset, value, 2);
}

inline void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    PutLittleEndian(bytes, offset, value, 4);
}
