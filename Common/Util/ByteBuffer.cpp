/*
 * Owns a heap block of m_capacity bytes, of which the first m_size are content. Appends grow the
 * block to exactly the new size when it is short, while Reserve and Grow enlarge it ahead, so the
 * network-order, hex and digit appends reserve first to avoid one reallocation per byte. Offset
 * reads and writes check the range in 64 bits first; failed writes log and return false, failed
 * reads log and return 0. Plain integer forms are little-endian, with separate network-order
 * variants. Copies are deep, and moves hand over the block, leaving the source empty.
 */
#include "Util/ByteBuffer.h"

#include "Util/DebugLog.h"
#include "Util/TextConversions.h"

#include <cstring>
#include <utility>

namespace
{
// True when a + b still fits into 32 bits.
bool FitsU32(uint32_t a, uint32_t b)
{
    // The 64-bit sum cannot wrap: 0xFFFFFFFF + 1 is 0x100000000, above the limit.
    return uint64_t(a) + b <= UINT32_MAX;
}
}

ByteBuffer::ByteBuffer(uint32_t size)
{
    if (size == 0)
        return;
    // Value-initialised, so a sized buffer starts as zeros; size 0 leaves no block.
    m_data = new uint8_t[size]();
    m_size = size;
    m_capacity = size;
}

ByteBuffer::ByteBuffer(const void* bytes, uint32_t length)
{
    Assign(bytes, length);
}

ByteBuffer::ByteBuffer(std::string_view hexText)
{
    FromHexString(hexText);
}

ByteBuffer::ByteBuffer(const ByteBuffer& other)
{
    Assign(other.m_data, other.m_size);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0))
{
}

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other)
{
    if (this != &other)
    {
        // Copy first, then move-assign, so a failed allocation in the copy leaves this buffer
        // unchanged.
        ByteBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_data;
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
    }
    return *this;
}

ByteBuffer::~ByteBuffer()
{
    delete[] m_data;
}

void ByteBuffer::Assign(const void* bytes, uint32_t length)
{
    // Clear first, so a null pointer or zero length leaves an empty buffer; afterwards capacity
    // equals length.
    Clear();
    if (!bytes || length == 0)
        return;
    m_data = new uint8_t[length];
    std::memcpy(m_data, bytes, length);
    m_size = length;
    m_capacity = length;
}

void ByteBuffer::Clear()
{
    delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

uint8_t* ByteBuffer::DataAt(uint32_t offset)
{
    // Null for an empty buffer and for offsets at or past the size, even where the capacity covers
    // them.
    return m_data && offset < m_size ? m_data + offset : nullptr;
}

const uint8_t* ByteBuffer::DataAt(uint32_t offset) const
{
    return m_data && offset < m_size ? m_data + offset : nullptr;
}

void ByteBuffer::Reallocate(uint32_t capacity)
{
    // Zero-filled, with only the m_size content bytes copied, so everything past the size becomes
    // zero; callers pass a capacity of at least m_size.
    uint8_t* block = new uint8_t[capacity]();
    if (m_size)
        std::memcpy(block, m_data, m_size);
    delete[] m_data;
    m_data = block;
    m_capacity = capacity;
}

void ByteBuffer::Reserve(uint32_t n)
{
    if (n > m_capacity)
        Reallocate(n);
}

// Shrinking keeps capacity and bytes; growing past the capacity zero-fills the new tail, while
// growing within it exposes whatever the block held there.
void ByteBuffer::Resize(uint32_t n)
{
    if (n < m_size)
    {
        Truncate(m_size - n);
    }
    else if (n > m_size)
    {
        Reserve(n);
        m_size = n;
    }
}

void ByteBuffer::Grow(uint32_t n, bool setSize)
{
    // Logs and leaves the buffer as it is when the new capacity would pass 32 bits; an empty
    // buffer grown by 0 allocates nothing.
    if (!FitsU32(m_capacity, n))
    {
        DebugLog("ByteBuffer::Grow Trying to grow %u bytes by %u", m_capacity, n);
        return;
    }
    if (m_capacity + n == 0)
        return;
    // With setSize all capacity becomes content: size 3, capacity 8, Grow(4,true) gives size and
    // capacity 12 with bytes 3-11 zero.
    Reallocate(m_capacity + n);
    if (setSize)
        m_size = m_capacity;
}

bool ByteBuffer::TruncateFront(uint32_t n)
{
    if (n > m_size)
    {
        DebugLog("ByteBuffer::TruncateFront Trying to trunc %u bytes of %u", n, m_size);
        return false;
    }
    // memmove because source and target overlap; removing all bytes or none needs no move, and the
    // capacity stays.
    if (n < m_size && n > 0)
        std::memmove(m_data, m_data + n, m_size - n);
    m_size -= n;
    return true;
}

bool ByteBuffer::Truncate(uint32_t n)
{
    if (n > m_size)
    {
        DebugLog("ByteBuffer::Truncate Trying to trunc %u bytes of %u", n, m_size);
        return false;
    }
    m_size -= n;
    return true;
}

bool ByteBuffer::TruncateAt(uint32_t n)
{
    if (n > m_size)
    {
        DebugLog("ByteBuffer::TruncateAt Trying to trunc %u to %u bytes", m_size, n);
        return false;
    }
    // Sets the new length, where Truncate removes n bytes from the end.
    m_size = n;
    return true;
}

void ByteBuffer::AppendData(const void* bytes, uint32_t length)
{
    if (!bytes || length == 0)
        return;
    if (!FitsU32(m_size, length))
    {
        DebugLog("ByteBuffer::AppendData Trying to append %u bytes to %u", length, m_size);
        return;
    }
    // The source is copied into the new block before the old one is freed.
    if (m_capacity - m_size < length)
    {
        uint8_t* block = new uint8_t[m_size + length];
        if (m_size)
            std::memcpy(block, m_data, m_size);
        std::memcpy(block + m_size, bytes, length);
        delete[] m_data;
        m_data = block;
        m_capacity = m_size + length;
    }
    else
    {
        std::memcpy(m_data + m_size, bytes, length);
    }
    m_size += length;
}

void ByteBuffer::Append(const ByteBuffer& other)
{
    // Self-append goes through a copy and doubles the content.
    if (&other == this)
    {
        ByteBuffer copy(other);
        AppendData(copy.m_data, copy.m_size);
        return;
    }
    AppendData(other.m_data, other.m_size);
}

void ByteBuffer::AppendU8(uint8_t value)
{
    AppendData(&value, 1);
}

// Low byte first: 0x1234 appends 34 12.
void ByteBuffer::AppendU16(uint16_t value)
{
    AppendU8(uint8_t(value));
    AppendU8(uint8_t(value >> 8));
}

void ByteBuffer::AppendU16NetworkOrder(uint16_t value)
{
    // Reserving both bytes means at most one reallocation; near the 32-bit limit the reserve is
    // skipped and the appends log.
    if (FitsU32(m_size, 2))
        Reserve(m_size + 2);
    AppendU8(uint8_t(value >> 8));
    AppendU8(uint8_t(value));
}

void ByteBuffer::AppendU32(uint32_t value)
{
    // 0x11223344 appends 44 33 22 11.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    AppendData(bytes, 4);
}

void ByteBuffer::AppendU32(int32_t value)
{
    AppendU32(uint32_t(value));
}

void ByteBuffer::AppendU32NetworkOrder(uint32_t value)
{
    if (FitsU32(m_size, 4))
        Reserve(m_size + 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        AppendU8(uint8_t(value >> shift));
}

void ByteBuffer::AppendU64(uint64_t value)
{
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    AppendData(bytes, 8);
}

void ByteBuffer::AppendString(std::string_view text)
{
    // Little-endian U32 length, then the raw bytes with no terminator; lengths past 32 bits are
    // cut by the cast.
    AppendU32(uint32_t(text.size()));
    AppendData(text.data(), uint32_t(text.size()));
}

void ByteBuffer::AppendWString(std::wstring_view text)
{
    // Count of units, then each unit's low 16 bits as two little-endian bytes.
    AppendU32(uint32_t(text.size()));
    for (wchar_t unit : text)
        AppendU16(uint16_t(unit));
}

bool ByteBuffer::Holds(uint32_t offset, uint32_t w) const
{
    // Offset 0xFFFFFFFF with w 2 sums to 0x100000001 in 64 bits instead of wrapping to 1.
    return uint64_t(offset) + w <= m_size;
}

bool ByteBuffer::SetDataAt(uint32_t offset, const void* bytes, uint32_t length)
{
    if (!Holds(offset, length))
    {
        DebugLog("ByteBuffer::SetDataAt Index zu hoch (%u > %u)", offset, m_size);
        return false;
    }
    // A null source or zero length inside the range succeeds and writes nothing.
    if (bytes && length)
        std::memcpy(m_data + offset, bytes, length);
    return true;
}

bool ByteBuffer::SetByteAt(uint32_t offset, uint8_t value)
{
    if (!Holds(offset, 1))
    {
        DebugLog("ByteBuffer::SetByteAt Index zu hoch (%u > %u)", offset, m_size);
        return false;
    }
    m_data[offset] = value;
    return true;
}

bool ByteBuffer::SetU16At(uint32_t offset, uint16_t value)
{
    if (!Holds(offset, 2))
    {
        DebugLog("ByteBuffer::SetU16At Index zu hoch (%u > %u)", offset, m_size);
        return false;
    }
    m_data[offset] = uint8_t(value);
    m_data[offset + 1] = uint8_t(value >> 8);
    return true;
}

bool ByteBuffer::SetU16NetworkOrderAt(uint32_t offset, uint16_t value)
{
    if (!Holds(offset, 2))
    {
        DebugLog("ByteBuffer::SetU16At Index zu hoch (%u > %u)", offset, m_size);
        return false;
    }
    m_data[offset] = uint8_t(value >> 8);
    m_data[offset + 1] = uint8_t(value);
    return true;
}

bool ByteBuffer::SetU32At(uint32_t offset, uint32_t value)
{
    if (!Holds(offset, 4))
    {
        DebugLog("ByteBuffer::SetU32At Index zu hoch (%u > %u)", offset, m_size);
        return false;
    }
    for (int i = 0; i < 4; ++i)
        m_data[offset + i] = uint8_t(value >> (8 * i));
    return true;
}

uint8_t ByteBuffer::ByteAt(uint32_t offset) const
{
    if (!Holds(offset, 1))
    {
        DebugLog("ByteBuffer::ByteAt Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    return m_data[offset];
}

uint16_t ByteBuffer::U16At(uint32_t offset) const
{
    if (!Holds(offset, 2))
    {
        DebugLog("ByteBuffer::U16At Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    return uint16_t(m_data[offset] | m_data[offset + 1] << 8);
}

uint16_t ByteBuffer::U16NetworkOrderAt(uint32_t offset) const
{
    if (!Holds(offset, 2))
    {
        DebugLog("ByteBuffer::U16NetworkOrderAt Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    return uint16_t(m_data[offset] << 8 | m_data[offset + 1]);
}

uint32_t ByteBuffer::U32At(uint32_t offset) const
{
    if (!Holds(offset, 4))
    {
        DebugLog("ByteBuffer::U32At Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    uint32_t value = 0;
    // Highest byte first into the value: bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | m_data[offset + i];
    return value;
}

uint32_t ByteBuffer::U32NetworkOrderAt(uint32_t offset) const
{
    if (!Holds(offset, 4))
    {
        DebugLog("ByteBuffer::U32At Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    uint32_t value = 0;
    // Bytes 01 02 03 04 give 0x01020304.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | m_data[offset + i];
    return value;
}

uint64_t ByteBuffer::U64At(uint32_t offset) const
{
    if (!Holds(offset, 8))
    {
        DebugLog("ByteBuffer::U64At Index zu hoch (%u > %u)", offset, m_size);
        return 0;
    }
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | m_data[offset + i];
    return value;
}

int ByteBuffer::Compare(const void* bytes, uint32_t length) const
{
    if (!bytes)
        length = 0;
    // Length decides first, so "b" against "ab" gives -1 whatever the content; a null pointer
    // counts as empty, and only equal lengths reach memcmp, reduced to -1, 0 or 1.
    if (m_size != length)
        return m_size < length ? -1 : 1;
    if (length == 0)
        return 0;
    int order = std::memcmp(m_data, bytes, length);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int ByteBuffer::Compare(const ByteBuffer& other) const
{
    return Compare(other.m_data, other.m_size);
}

int64_t ByteBuffer::Find(uint8_t value, uint32_t from) const
{
    if (!m_data || from >= m_size)
        return -1;
    const void* hit = std::memchr(m_data + from, value, m_size - from);
    // The offset counts from the buffer start, not from 'from'.
    return hit ? static_cast<const uint8_t*>(hit) - m_data : -1;
}

int64_t ByteBuffer::Find(const ByteBuffer& pattern) const
{
    if (m_size < pattern.m_size)
        return -1;
    // An empty pattern is found at 0, even in an empty buffer.
    if (pattern.m_size == 0)
        return 0;
    // The guard above keeps m_size - pattern.m_size from wrapping.
    for (uint32_t offset = 0; offset <= m_size - pattern.m_size; ++offset)
    {
        if (std::memcmp(m_data + offset, pattern.m_data, pattern.m_size) == 0)
            return offset;
    }
    return -1;
}

ByteBuffer ByteBuffer::SubBuffer(uint32_t offset) const
{
    if (offset >= m_size)
        return ByteBuffer();
    return ByteBuffer(m_data + offset, m_size - offset);
}

ByteBuffer ByteBuffer::SubBuffer(uint32_t offset, uint32_t length) const
{
    // A zero length gives an empty buffer.
    if (offset >= m_size || !Holds(offset, length))
        return ByteBuffer();
    return ByteBuffer(m_data + offset, length);
}

ByteBuffer ByteBuffer::operator+(const ByteBuffer& other) const
{
    ByteBuffer sum(*this);
    sum.Append(other);
    return sum;
}

ByteBuffer& ByteBuffer::operator+=(const ByteBuffer& other)
{
    Append(other);
    return *this;
}

std::string ByteBuffer::ToString() const
{
    return m_size ? std::string(reinterpret_cast<const char*>(m_data), m_size) : std::string();
}

bool ByteBuffer::FromString(std::string_view text)
{
    // Appends to the existing content instead of replacing it.
    AppendData(text.data(), uint32_t(text.size()));
    return true;
}

std::string ByteBuffer::ToHexString(uint32_t offset, int64_t count) const
{
    if (offset >= m_size)
        return std::string();
    uint32_t left = m_size - offset;
    // A negative or too large count means the rest; an offset at or past the end gives empty text.
    uint32_t n = count < 0 || count > left ? left : uint32_t(count);
    return BytesToHexString(m_data + offset, n);
}

bool ByteBuffer::FromHexString(std::string_view text)
{
    // An odd length fails before anything is appended; a bad digit returns false with the pairs
    // before it already appended.
    if (text.size() % 2 != 0)
        return false;
    uint32_t pairs = uint32_t(text.size() / 2);
    if (FitsU32(m_size, pairs))
        Reserve(m_size + pairs);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int high = HexValue(text[i]);
        int low = HexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        AppendU8(uint8_t(high << 4 | low));
    }
    return true;
}

std::string ByteBuffer::ToDigitString() const
{
    std::string text(size_t(m_size) * 2, '0');
    for (uint32_t i = 0; i < m_size; ++i)
    {
        // Each nibble becomes 0x30 | nibble: byte 0x47 gives "47".
        text[2 * i] = char(0x30 | m_data[i] >> 4);
        text[2 * i + 1] = char(0x30 | (m_data[i] & 15));
    }
    return text;
}

bool ByteBuffer::FromDigitString(std::string_view text)
{
    if (FitsU32(m_size, uint32_t(text.size())))
        Reserve(m_size + uint32_t(text.size()));
    // One byte per character: the digit's value, or 0 for any other character.
    for (char c : text)
        AppendU8(c >= '0' && c <= '9' ? uint8_t(c - '0') : 0);
    return true;
}
