/*
 * Supplies the IIOStream base behaviour. Typed values are assembled in little-endian order from
 * ReadBlock and written through WriteBlock, so results do not depend on the host's byte order.
 * Lines and zero-terminated strings are read one value at a time through the virtual ReadU8 and
 * ReadU16 and stop on the fail flag, while counted strings are read in StringPiece chunks.
 * Operations that need a device, such as Open, Flush, IsGood, GetSize, SetPosition, GetPosition
 * and WriteBlock, report nothing or failure here.
 */
#include "Data/IIOStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Pieces in which counted strings are read, so that a lying count costs no
// more memory than the data that is really there.
constexpr uint32_t StringPiece = 4096;

// Builds the value from the highest byte down: bytes {0x34, 0x12} with width 2 give 0x1234.
uint64_t LittleEndian(const uint8_t* bytes, int width)
{
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// The inverse of LittleEndian: 0x1234 with width 2 stores {0x34, 0x12}.
void StoreLittleEndian(uint8_t* bytes, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
}

bool IIOStream::Open(const char*, int32_t)
{
    return false;
}

// Clears only the open flag; the fail flag keeps describing the last read.
void IIOStream::Close()
{
    m_open = false;
}

bool IIOStream::IsFailed() const
{
    return m_failed;
}

bool IIOStream::Flush()
{
    return false;
}

bool IIOStream::IsGood() const
{
    return false;
}

uint64_t IIOStream::GetSize()
{
    return 0;
}

uint8_t IIOStream::ReadU8()
{
    uint8_t bytes[1];
    return ReadBlock(bytes, 1) == 1 ? bytes[0] : 0;
}

uint16_t IIOStream::ReadU16()
{
    uint8_t bytes[2];
    return ReadBlock(bytes, 2) == 2 ? static_cast<uint16_t>(LittleEndian(bytes, 2)) : 0;
}

uint32_t IIOStream::ReadU32()
{
    uint8_t bytes[4];
    return ReadBlock(bytes, 4) == 4 ? static_cast<uint32_t>(LittleEndian(bytes, 4)) : 0;
}

uint64_t IIOStream::ReadU64()
{
    uint8_t bytes[8];
    return ReadBlock(bytes, 8) == 8 ? LittleEndian(bytes, 8) : 0;
}

// Reinterprets the bits as two's complement, so 0xFFFFFFFF reads as -1.
int32_t IIOStream::ReadI32()
{
    return static_cast<int32_t>(ReadU32());
}

uint32_t IIOStream::ReadDWord()
{
    return ReadU32();
}

float IIOStream::ReadF32()
{
    uint8_t bytes[4];
    if (ReadBlock(bytes, 4) != 4)
        return 0.0f;
    // bit_cast keeps the exact bit pattern, NaN payloads included.
    return std::bit_cast<float>(static_cast<uint32_t>(LittleEndian(bytes, 4)));
}

bool IIOStream::ReadLine(std::wstring& line)
{
    line.clear();
    for (;;)
    {
        uint16_t unit = ReadU16();
        // The flag is tested rather than the value, because a real unit of 0 and a failed read
        // both return 0.
        if (IsFailed())
            return !line.empty();
        if (unit == 10)
            return true;
        if (unit != 13)
            line += static_cast<wchar_t>(unit);
    }
}

bool IIOStream::ReadLine(std::string& line)
{
    line.clear();
    // Each carriage return is held until the next byte is known. A line feed drops it, any other
    // byte appends it first, and end of data returns before it is added. Example: "a\r\rb\n" gives
    // "a\r\rb", and "a\r\n" gives "a".
    bool heldReturn = false;
    for (;;)
    {
        uint8_t byte = ReadU8();
        if (IsFailed())
            return !line.empty();
        if (byte == 10)
            return true;
        if (heldReturn)
            line += '\r';
        heldReturn = byte == 13;
        if (!heldReturn)
            line += static_cast<char>(byte);
    }
}

bool IIOStream::ReadLine(char* buffer, uint32_t size)
{
    if (size == 0)
        return true;
    uint32_t stored = 0;
    for (;;)
    {
        uint8_t byte = ReadU8();
        if (IsFailed() || byte == 10)
            break;
        if (byte == 13)
            continue;
        // A full buffer ends the call mid-line; the rest of the line stays unread. Example: size 4
        // and "abcdef\n" give "abc", consume d, and leave "ef\n".
        if (stored + 1 == size)
            break;
        buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = '\0';
    return true;
}

uint32_t IIOStream::ReadString(std::string& text)
{
    text.clear();
    uint32_t count = ReadU32();
    if (IsFailed())
        return 0;
    // The reservation is capped by the bytes left, so a count of 0xFFFFFFFF with 100 bytes
    // remaining reserves only 100. An unknown size reserves nothing, and appends grow the string.
    text.reserve(static_cast<size_t>(std::min<uint64_t>(count, BytesLeft())));
    char piece[StringPiece];
    while (text.size() < count)
    {
        uint32_t wanted = std::min<uint32_t>(count - static_cast<uint32_t>(text.size()), StringPiece);
        uint32_t got = ReadBlock(piece, wanted);
        text.append(piece, got);
        // A short piece ends the loop, leaving the fail flag that ReadBlock set.
        if (got < wanted)
            break;
    }
    return static_cast<uint32_t>(text.size());
}

std::string IIOStream::ReadString()
{
    std::string text;
    ReadString(text);
    return text;
}

uint32_t IIOStream::ReadCString(char* buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    uint32_t stored = 0;
    while (stored + 1 < size)
    {
        uint8_t byte = ReadU8();
        if (IsFailed() || byte == 0)
            break;
        buffer[stored++] = static_cast<char>(byte);
    }
    buffer[stored] = '\0';
    return stored + 1;
}

uint32_t IIOStream::ReadWString(std::wstring& text)
{
    text.clear();
    uint32_t count = ReadU32();
    if (IsFailed())
        return 0;
    // Each unit takes two bytes, so the reservation cap is half the bytes left.
    text.reserve(static_cast<size_t>(std::min<uint64_t>(count, BytesLeft() / 2)));
    uint8_t piece[StringPiece];
    while (text.size() < count)
    {
        uint32_t wantedUnits = std::min<uint32_t>(count - static_cast<uint32_t>(text.size()), StringPiece / 2);
        uint32_t got = ReadBlock(piece, wantedUnits * 2);
        // The odd last byte of a short read cannot form a unit and is dropped.
        for (uint32_t i = 0; i + 1 < got; i += 2)
            text += static_cast<wchar_t>(LittleEndian(piece + i, 2));
        if (got < wantedUnits * 2)
            break;
    }
    return static_cast<uint32_t>(text.size());
}

std::wstring IIOStream::ReadWString()
{
    std::wstring text;
    ReadWString(text);
    return text;
}

uint32_t IIOStream::WriteU8(uint8_t value)
{
    return WriteBlock(&value, 1);
}

uint32_t IIOStream::WriteU16(uint16_t value)
{
    uint8_t bytes[2];
    StoreLittleEndian(bytes, value, 2);
    return WriteBlock(bytes, 2);
}

uint32_t IIOStream::WriteU32(uint32_t value)
{
    uint8_t bytes[4];
    StoreLittleEndian(bytes, value, 4);
    return WriteBlock(bytes, 4);
}

uint32_t IIOStream::WriteU64(uint64_t value)
{
    uint8_t bytes[8];
    StoreLittleEndian(bytes, value, 8);
    return WriteBlock(bytes, 8);
}

uint32_t IIOStream::WriteI32(int32_t value)
{
    return WriteU32(static_cast<uint32_t>(value));
}

uint32_t IIOStream::WriteDWord(uint32_t value)
{
    return WriteU32(value);
}

uint32_t IIOStream::WriteF32(float value)
{
    return WriteU32(std::bit_cast<uint32_t>(value));
}

uint32_t IIOStream::WriteBlock(const void*, uint32_t)
{
    return 0;
}

uint32_t IIOStream::WriteLine(const std::string& text)
{
    uint32_t written = WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
    // 0x0A0D stored little-endian gives the bytes 13 10, a carriage return and line feed.
    return written + WriteU16(0x0A0D);
}

uint32_t IIOStream::WriteLine(const char* text)
{
    return WriteLine(std::string(text ? text : ""));
}

uint32_t IIOStream::WriteString(const std::string& text)
{
    uint32_t written = WriteU32(static_cast<uint32_t>(text.size()));
    return written + WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
}

uint32_t IIOStream::WriteCString(const char* text)
{
    uint32_t written = 0;
    if (text && *text)
        written = WriteBlock(text, static_cast<uint32_t>(std::strlen(text)));
    return written + WriteU8(0);
}

uint32_t IIOStream::WriteWString(const std::wstring& text)
{
    uint32_t units = static_cast<uint32_t>(text.size());
    uint32_t written = WriteU32(units);
    // All units are encoded first so the text goes out in one WriteBlock; each wchar_t is cut to
    // its low 16 bits.
    std::string bytes(static_cast<size_t>(units) * 2, '\0');
    for (uint32_t i = 0; i < units; ++i)
        StoreLittleEndian(reinterpret_cast<uint8_t*>(bytes.data()) + 2 * i, static_cast<uint16_t>(text[i]), 2);
    return written + WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

int32_t IIOStream::SetPosition(int64_t, int32_t)
{
    return 0;
}

uint64_t IIOStream::GetPosition()
{
    return 0;
}

uint64_t IIOStream::BytesLeft()
{
    uint64_t size = GetSize();
    uint64_t position = GetPosition();
    // A position past the end, which a seek may set, yields 0 rather than a wrapped-around count.
    return position < size ? size - position : 0;
}
