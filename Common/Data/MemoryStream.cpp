/*
 * Reads from a borrowed block of bytes, or writes by appending to a ByteBuffer that is either one
 * the caller attached or the stream's own. Modes 1 and 5 read (mode 5 only through a constant
 * buffer) and mode 2 writes. Reading keeps a block pointer, a size and a position that ReadBlock,
 * SetPosition and CurrentData use. An Open is refused while a block is set, until Close clears it.
 */
#include "Data/MemoryStream.h"

#include <algorithm>
#include <cstring>

MemoryStream::MemoryStream(const void* bytes, uint32_t length, int32_t mode)
{
    Open(bytes, length, mode);
}

MemoryStream::MemoryStream(ByteBuffer& buffer, int32_t mode)
{
    Open(buffer, mode);
}

MemoryStream::MemoryStream(const ByteBuffer& buffer, int32_t mode)
{
    Open(buffer, mode);
}

bool MemoryStream::Open(int32_t mode)
{
    if (mode != 2)
        return false;
    // Writing then goes into the stream's own buffer, emptied first.
    return Open(static_cast<const void*>(nullptr), 0, 2);
}

bool MemoryStream::Open(ByteBuffer& buffer, int32_t mode)
{
    if (m_block)
        return false;
    m_mode = mode;
    if (mode == 1)
        return OpenReading(buffer);
    if (mode != 2)
        return false;
    // The attached buffer keeps its contents; writes append after them, and from the first write
    // on the size is that of the whole buffer.
    m_attached = &buffer;
    m_size = 0;
    m_position = 0;
    m_open = true;
    return true;
}

bool MemoryStream::Open(const ByteBuffer& buffer, int32_t mode)
{
    if (m_block || (mode != 1 && mode != 5))
        return false;
    m_mode = mode;
    return OpenReading(buffer);
}

bool MemoryStream::OpenReading(const ByteBuffer& buffer)
{
    m_block = buffer.Data();
    m_size = buffer.Size();
    m_position = 0;
    // Also open with a null data pointer when a buffer was attached earlier.
    m_open = m_block || m_attached;
    return m_open;
}

bool MemoryStream::Open(const void* bytes, uint32_t length, int32_t mode)
{
    if (m_block)
        return false;
    m_mode = mode;
    if (mode == 1)
    {
        // The bytes are not copied and must outlive the reading.
        m_block = static_cast<const uint8_t*>(bytes);
        m_size = length;
        m_position = 0;
        m_open = bytes != nullptr;
        return m_open;
    }
    if (mode != 2)
        return false;
    m_owned.Clear();
    m_size = 0;
    m_position = 0;
    m_open = true;
    return true;
}

void MemoryStream::Close()
{
    m_block = nullptr;
    m_size = 0;
    m_position = 0;
    m_open = false;
    m_mode = 0;
}

bool MemoryStream::Flush()
{
    return true;
}

bool MemoryStream::IsGood() const
{
    return Writing() || m_mode == 1 || m_mode == 5 || m_block || m_attached;
}

uint64_t MemoryStream::GetSize()
{
    return m_size;
}

uint32_t MemoryStream::ReadBlock(void* buffer, uint32_t count)
{
    if (!m_block || !m_open || (m_mode != 1 && m_mode != 5))
    {
        m_failed = true;
        return 0;
    }
    // Summed in 64 bits so a large count cannot wrap. With size 10, position 8 and count 4, two
    // bytes are copied, the position moves to 10, 2 is returned and the stream is marked failed.
    if (static_cast<uint64_t>(m_position) + count > m_size)
    {
        uint32_t left = m_position < m_size ? m_size - m_position : 0;
        if (left > 0)
            std::memcpy(buffer, m_block + m_position, left);
        m_position = m_size;
        m_failed = true;
        return left;
    }
    if (count > 0)
        std::memcpy(buffer, m_block + m_position, count);
    m_position += count;
    // A whole read clears the failure of an earlier short one.
    m_failed = false;
    return count;
}

uint32_t MemoryStream::WriteBlock(const void* data, uint32_t count)
{
    if (m_mode != 2)
        return 0;
    ByteBuffer& target = m_attached ? *m_attached : m_owned;
    // The buffer keeps no spare room of its own; a stream written piece by
    // piece doubles it, so that the appends stay linear.
    uint64_t needed = uint64_t(target.Size()) + count;
    // Grows to the larger of the need and twice the capacity, at most UINT32_MAX: 16 full bytes
    // plus 4 more reserve 32. A need beyond UINT32_MAX reserves nothing before the append.
    if (needed > target.Capacity() && needed <= UINT32_MAX)
    {
        uint64_t doubled = 2 * uint64_t(target.Capacity());
        target.Reserve(uint32_t(std::min<uint64_t>(UINT32_MAX, std::max(needed, doubled))));
    }
    target.AppendData(data, count);
    m_size = target.Size();
    return count;
}

int32_t MemoryStream::SetPosition(int64_t offset, int32_t origin)
{
    // Only a stream reading a block can move; writing and closed streams give -1.
    if (!m_block)
        return -1;
    int64_t target;
    bool overflow = false;
    // Origin 2 counts back from the end, so size 100 and offset 10 give 90; origin 1 adds to the
    // position, and any other origin is absolute.
    if (origin == 2)
        overflow = __builtin_sub_overflow(static_cast<int64_t>(m_size), offset, &target);
    else if (origin == 1)
        overflow = __builtin_add_overflow(static_cast<int64_t>(m_position), offset, &target);
    else
        target = offset;
    // The end itself is a valid position.
    if (overflow || target < 0 || target > m_size)
        return -1;
    m_position = static_cast<uint32_t>(target);
    return static_cast<int32_t>(target);
}

uint64_t MemoryStream::GetPosition()
{
    if (Writing())
        return Target().Size();
    if (m_block)
        return m_position;
    // Neither writing nor reading a block.
    return UINT64_MAX;
}

const uint8_t* MemoryStream::Data() const
{
    if (Writing())
        return Target().Data();
    return m_block;
}

const uint8_t* MemoryStream::CurrentData() const
{
    if (Writing() || !m_block)
        return nullptr;
    return m_block + m_position;
}

ByteBuffer MemoryStream::ToByteBuffer() const
{
    if (!m_open)
        return ByteBuffer();
    if (Writing())
        return Target();
    return ByteBuffer(m_block, m_size);
}
