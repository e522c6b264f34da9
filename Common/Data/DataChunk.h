#pragma once
#include "Data/MemoryStream.h"
#include "Util/ByteBuffer.h"

#include <cstdint>

// One typed chunk of a chunked file, stored as u16 type, u32 length n and
// n payload bytes, little-endian, with nothing between chunks. Writers
// append the payload to data directly.
class DataChunk
{
public:
    DataChunk() = default;
    explicit DataChunk(uint16_t type) : m_type(type) {}

    uint16_t Type() const { return m_type; }

    // False when the header is cut short (how a reader finds the end of a
    // chunked file). A payload cut short keeps the full length with zeros
    // where data was missing, and the stream's fail flag stays set.
    bool Read(IIOStream& stream);
    bool Write(IIOStream& stream) const;
    // The stored form from offset 0; the buffer ends after it.
    bool ToByteBuffer(ByteBuffer& buffer) const;
    // The stored form after the buffer's content.
    void AppendTo(ByteBuffer& buffer) const;
    // A read stream over data itself, valid while data is left unchanged;
    // every read fails for a chunk without data.
    MemoryStream OpenStream() const;

    ByteBuffer data;

private:
    uint16_t m_type = 0;
};
