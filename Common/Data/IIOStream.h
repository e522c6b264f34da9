#pragma once
#include <cstdint>
#include <string>

// The byte stream every loader and saver reads and writes through: typed
// little-endian values, raw blocks, lines, counted strings and 64-bit
// positions. A read that comes up short yields 0 (or a partial result) and
// sets the fail flag; every read clears or sets it anew, so the flag always
// describes the most recent read. Writes, position changes and opens leave
// it alone.
//
// Modes: 1 read, 2 write (create or empty), 3 read and write an existing
// file, 4 append, 5 read while others may write.
class IIOStream
{
public:
    IIOStream() = default;
    IIOStream(const IIOStream&) = default;
    IIOStream& operator=(const IIOStream&) = default;
    virtual ~IIOStream() = default;

    virtual bool Open(const char* name, int32_t mode);
    virtual void Close();
    virtual bool IsFailed() const;
    virtual bool Flush();
    virtual bool IsGood() const;
    virtual uint64_t GetSize();

    virtual uint8_t ReadU8();
    virtual uint16_t ReadU16();
    virtual uint32_t ReadU32();
    virtual uint64_t ReadU64();
    virtual int32_t ReadI32();
    virtual uint32_t ReadDWord();
    virtual float ReadF32();
    // Returns the bytes delivered; fewer than count sets the fail flag.
    virtual uint32_t ReadBlock(void* buffer, uint32_t count) = 0;

    // A line of 16-bit units up to the unit 10; every unit 13 is skipped.
    // False only when nothing was read before the data ended.
    virtual bool ReadLine(std::wstring& line);
    // A line up to the line feed; a carriage return right before the line
    // feed or at the end of the data is dropped, one elsewhere is kept.
    // False only when nothing was read before the data ended.
    virtual bool ReadLine(std::string& line);
    // At most size - 1 bytes of a line, zero-terminated, carriage returns
    // skipped; the byte that would overflow the buffer is consumed. A size
    // of 0 reads and writes nothing.
    virtual bool ReadLine(char* buffer, uint32_t size);
    // A u32 byte count, then the bytes; returns the bytes appended.
    virtual uint32_t ReadString(std::string& text);
    virtual std::string ReadString();
    // Bytes up to a zero byte, at most size - 1 of them, zero-terminated;
    // returns the bytes stored plus 1 (0 for a size of 0, nothing written).
    virtual uint32_t ReadCString(char* buffer, uint32_t size);
    // A u32 unit count, then the 16-bit units; returns the units appended.
    virtual uint32_t ReadWString(std::wstring& text);
    virtual std::wstring ReadWString();

    virtual uint32_t WriteU8(uint8_t value);
    virtual uint32_t WriteU16(uint16_t value);
    virtual uint32_t WriteU32(uint32_t value);
    virtual uint32_t WriteU64(uint64_t value);
    virtual uint32_t WriteI32(int32_t value);
    virtual uint32_t WriteDWord(uint32_t value);
    virtual uint32_t WriteF32(float value);
    // Returns the bytes written.
    virtual uint32_t WriteBlock(const void* data, uint32_t count);

    // The text's bytes followed by 13 10.
    virtual uint32_t WriteLine(const std::string& text);
    virtual uint32_t WriteLine(const char* text);
    // A u32 byte count, then the bytes.
    virtual uint32_t WriteString(const std::string& text);
    // The text's bytes and one zero byte; a null text writes only the zero.
    virtual uint32_t WriteCString(const char* text);
    // A u32 unit count, then the 16-bit units.
    virtual uint32_t WriteWString(const std::wstring& text);

    // origin 0 begin, 1 current, 2 end; returns the new position or -1.
    virtual int32_t SetPosition(int64_t offset, int32_t origin);
    virtual uint64_t GetPosition();

    // Bytes between the position and the end, 0 when the size is unknown;
    // bounds what a count read from the data may reserve.
    uint64_t BytesLeft();

protected:
    bool m_open = false;
    bool m_failed = false;
    int32_t m_mode = 0;
};
