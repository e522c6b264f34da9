#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// A growable block of bytes that owns its storage. Appends grow the block to
// exactly the new size (no spare room); reads and writes at byte offsets are
// bounds-checked, and every rejected access writes one debug-log line and
// leaves the buffer unchanged. Multi-byte values are little-endian except in
// the NetworkOrder operations, which are big-endian.
class ByteBuffer
{
public:
    ByteBuffer() = default;
    // size zero bytes
    explicit ByteBuffer(uint32_t size);
    // a copy of the block; empty when bytes is null or length is 0
    ByteBuffer(const void* bytes, uint32_t length);
    // the bytes of a hexadecimal text (see FromHexString)
    explicit ByteBuffer(std::string_view hexText);
    ByteBuffer(const ByteBuffer& other);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(const ByteBuffer& other);
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ~ByteBuffer();

    void Assign(const void* bytes, uint32_t length);
    void Clear();

    uint32_t Size() const { return m_size; }
    uint32_t Capacity() const { return m_capacity; }
    bool Empty() const { return m_size == 0; }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }
    // Null when offset is not inside the content.
    uint8_t* DataAt(uint32_t offset);
    const uint8_t* DataAt(uint32_t offset) const;

    // Makes the block at least n bytes large; new bytes are zero.
    void Reserve(uint32_t n);
    // Within the capacity the bytes between the old size and n become
    // content as they are; only a newly allocated block brings zeros.
    void Resize(uint32_t n);
    // Enlarges the block by n zero bytes; setSize makes them content.
    void Grow(uint32_t n, bool setSize);

    // Remove the first n, remove the last n, keep the first n bytes.
    bool TruncateFront(uint32_t n);
    bool Truncate(uint32_t n);
    bool TruncateAt(uint32_t n);

    void AppendData(const void* bytes, uint32_t length);
    void Append(const ByteBuffer& other);
    void AppendU8(uint8_t value);
    void AppendU16(uint16_t value);
    void AppendU16NetworkOrder(uint16_t value);
    void AppendU32(uint32_t value);
    void AppendU32(int32_t value);
    void AppendU32NetworkOrder(uint32_t value);
    void AppendU64(uint64_t value);
    // u32 length, then the characters (no terminator)
    void AppendString(std::string_view text);
    // u32 count of 16-bit units, then the units little-endian
    void AppendWString(std::wstring_view text);

    bool SetDataAt(uint32_t offset, const void* bytes, uint32_t length);
    bool SetByteAt(uint32_t offset, uint8_t value);
    bool SetU16At(uint32_t offset, uint16_t value);
    bool SetU16NetworkOrderAt(uint32_t offset, uint16_t value);
    bool SetU32At(uint32_t offset, uint32_t value);

    // A rejected read returns 0.
    uint8_t ByteAt(uint32_t offset) const;
    uint16_t U16At(uint32_t offset) const;
    uint16_t U16NetworkOrderAt(uint32_t offset) const;
    uint32_t U32At(uint32_t offset) const;
    uint32_t U32NetworkOrderAt(uint32_t offset) const;
    uint64_t U64At(uint32_t offset) const;

    // -1, 0 or 1: the shorter orders first, equal lengths byte by byte.
    int Compare(const void* bytes, uint32_t length) const;
    int Compare(const ByteBuffer& other) const;
    bool operator==(const ByteBuffer& other) const { return Compare(other) == 0; }
    bool operator!=(const ByteBuffer& other) const { return Compare(other) != 0; }

    // The first matching offset at or after from, or -1.
    int64_t Find(uint8_t value, uint32_t from) const;
    // The first offset where the pattern's bytes occur, or -1.
    int64_t Find(const ByteBuffer& pattern) const;

    // The bytes from offset to the end; empty when offset is past the content.
    ByteBuffer SubBuffer(uint32_t offset) const;
    // length bytes from offset; empty unless they all lie inside the content.
    ByteBuffer SubBuffer(uint32_t offset, uint32_t length) const;

    ByteBuffer operator+(const ByteBuffer& other) const;
    ByteBuffer& operator+=(const ByteBuffer& other);

    // One character per byte, zero bytes included.
    std::string ToString() const;
    bool FromString(std::string_view text);
    // Two upper-case digits per byte; a negative count means to the end.
    std::string ToHexString(uint32_t offset = 0, int64_t count = -1) const;
    // Appends one byte per digit pair; false for an odd length (nothing
    // appended) or at the first non-digit (the bytes before it stay).
    bool FromHexString(std::string_view text);
    // Two characters per byte, each nibble ORed with '0'.
    std::string ToDigitString() const;
    // Appends one byte per character: its digit value, 0 for a non-digit.
    bool FromDigitString(std::string_view text);

private:
    // True when w bytes at offset lie inside the content.
    bool Holds(uint32_t offset, uint32_t w) const;
    // Moves the content into a new block of exactly capacity bytes whose
    // bytes behind the content are zero.
    void Reallocate(uint32_t capacity);

    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};
