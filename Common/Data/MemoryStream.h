#pragma once
#include "Data/IIOStream.h"
#include "Util/ByteBuffer.h"

// IIOStream over memory. Modes 1 and 5 read from a block of bytes that
// somebody else owns (it must outlive the stream); mode 2 appends to an
// attached ByteBuffer, or to the stream's own one when none is attached.
class MemoryStream : public IIOStream
{
public:
    MemoryStream() = default;
    MemoryStream(const void* bytes, uint32_t length, int32_t mode);
    MemoryStream(ByteBuffer& buffer, int32_t mode);
    MemoryStream(const ByteBuffer& buffer, int32_t mode);

    using IIOStream::Open;
    // Mode 2 only: write into the stream's own buffer.
    bool Open(int32_t mode);
    // Every open fails while a block is set; close first.
    // Mode 1 reads the buffer's bytes; mode 2 appends after its content.
    virtual bool Open(ByteBuffer& buffer, int32_t mode);
    // Modes 1 and 5 read the buffer's bytes.
    virtual bool Open(const ByteBuffer& buffer, int32_t mode);
    // Mode 1 reads the bytes; mode 2 writes into the stream's own buffer.
    virtual bool Open(const void* bytes, uint32_t length, int32_t mode);

    void Close() override;
    bool Flush() override;
    bool IsGood() const override;
    uint64_t GetSize() override;
    uint32_t ReadBlock(void* buffer, uint32_t count) override;
    uint32_t WriteBlock(const void* data, uint32_t count) override;
    // Origin 2 counts back from the end: (3, 2) on 10 bytes gives 7.
    int32_t SetPosition(int64_t offset, int32_t origin) override;
    uint64_t GetPosition() override;

    // In write mode the first byte of the target buffer, else the block.
    const uint8_t* Data() const;
    // The block at the read position; null in write mode or without a block.
    const uint8_t* CurrentData() const;
    // The written bytes in write mode, else the whole block.
    ByteBuffer ToByteBuffer() const;

private:
    bool Writing() const { return m_open && m_mode == 2; }
    const ByteBuffer& Target() const { return m_attached ? *m_attached : m_owned; }
    bool OpenReading(const ByteBuffer& buffer);

    const uint8_t* m_block = nullptr;
    uint32_t m_size = 0;
    uint32_t m_position = 0;
    ByteBuffer m_owned;
    ByteBuffer* m_attached = nullptr;
};
