#include "Data/DataChunk.h"

#include <algorithm>

namespace
{
// A stream that cannot tell its size is read in pieces of this size, so a
// damaged length never reserves much more than arrives.
constexpr uint32_t PayloadPiece = 64 * 1024;
}

bool DataChunk::Read(IIOStream& stream)
{
    data.Clear();
    m_type = stream.ReadU16();
    uint32_t length = stream.ReadU32();
    if (stream.IsFailed())
        return false;

    uint32_t got = 0;
    while (got < length)
    {
        // What the stream says it holds; past that, one byte to see the
        // end (or pieces when the stream cannot tell its size).
        uint64_t left = stream.BytesLeft();
        uint64_t step = left > 0 ? left : stream.GetSize() > 0 ? 1 : PayloadPiece;
        uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(length - got, step));
        data.Resize(got + piece);
        uint32_t read = stream.ReadBlock(data.Data() + got, piece);
        got += read;
        if (read < piece)
            break;
    }
    // A payload cut short keeps the bytes that arrived; the stream's fail
    // flag tells the caller.
    data.Resize(got);
    return true;
}

bool DataChunk::Write(IIOStream& stream) const
{
    stream.WriteU16(m_type);
    stream.WriteU32(data.Size());
    if (data.Size() != 0)
        stream.WriteBlock(data.Data(), data.Size());
    return true;
}

bool DataChunk::ToByteBuffer(ByteBuffer& buffer) const
{
    buffer.Resize(data.Size() + 6);
    buffer.SetU16At(0, m_type);
    buffer.SetU32At(2, data.Size());
    if (data.Size() != 0)
        buffer.SetDataAt(6, data.Data(), data.Size());
    return true;
}

void DataChunk::AppendTo(ByteBuffer& buffer) const
{
    buffer.AppendU16(m_type);
    buffer.AppendU32(data.Size());
    buffer.AppendData(data.Data(), data.Size());
}

MemoryStream DataChunk::OpenStream() const
{
    return MemoryStream(data, 1);
}
