#pragma once
#include "Data/IIOStream.h"
#include "Util/ByteBuffer.h"
#include "Util/CRefCountObject.h"
#include "Util/RefPtr.h"

#include <cstring>

namespace QZ::IO
{
// IIOStream over a Win32 file, for files below 2 GB. Reads of up to the cache
// size (DefaultCacheSize unless set) are served from a read-ahead cache
// filled by one system read; larger reads go straight to the file; writes are
// not buffered.
// Copies share one file state (handle, cache and positions); the handle
// closes when the last copy goes or when any copy calls Close.
class FileStream : public IIOStream
{
public:
    class FileStreamImpl;
    static constexpr uint32_t DefaultCacheSize = 32768;

    FileStream();
    // Open at construction; test IsGood for the result.
    FileStream(const char* name, int32_t mode);
    FileStream(const wchar_t* name, int32_t mode);
    FileStream(const FileStream& other);
    FileStream& operator=(const FileStream& other);
    ~FileStream() override;

    // Fails when the stream is already open; close it first.
    bool Open(const char* name, int32_t mode) override;
    virtual bool Open(const wchar_t* name, int32_t mode);
    void Close() override;
    bool Flush() override;
    bool IsGood() const override;
    uint64_t GetSize() override;
    uint32_t ReadBlock(void* buffer, uint32_t count) override;
    // Served straight from the cache when it holds the bytes; the same
    // results as the reads built on ReadBlock.
    uint8_t ReadU8() override;
    uint16_t ReadU16() override;
    uint32_t ReadU32() override;
    uint64_t ReadU64() override;
    float ReadF32() override;
    using IIOStream::ReadLine;
    bool ReadLine(std::string& line) override;
    uint32_t WriteBlock(const void* data, uint32_t count) override;
    // A target before the start or past 2 GB returns -1 and keeps the
    // position; a target past the end of the file is allowed.
    int32_t SetPosition(int64_t offset, int32_t origin) override;
    uint64_t GetPosition() override;
    // The Win32 file handle (a HANDLE), INVALID_HANDLE_VALUE when closed.
    virtual void* Handle() const;

    // Bytes fetched by one refill; larger reads bypass the cache.
    void SetCacheSize(uint32_t size);
    // The system error code of the last failed open or read, or of the last write.
    uint32_t LastError() const;

private:
    bool Adopt(void* handle);
    bool ReadExact(void* buffer, uint32_t count, uint32_t& read);
    // Takes a value from the cache when it holds all its bytes.
    template <typename T>
    bool FromCache(T& value);
    // Forgets the cache and moves the file to the logical position.
    void Resync();

    uint32_t m_cacheSize = DefaultCacheSize;
    uint32_t m_lastError = 0;
    RefPtr<FileStreamImpl> m_state;
};

// The state that copies of one FileStream share: the handle (a HANDLE), the
// cache with its unread bytes [next, end), and the file pointer's position,
// from which the logical position follows.
class FileStream::FileStreamImpl : public CRefCountObject
{
public:
    explicit FileStreamImpl(void* fileHandle);
    ~FileStreamImpl() override;

    // Closes the handle, frees the cache and resets the position.
    void Close();
    // Forgets the cached bytes; the caller puts the file position right.
    void EmptyCache();
    uint32_t Unread() const { return static_cast<uint32_t>(end - next); }
    // Where the next read starts: the file position less the unread bytes.
    uint64_t LogicalPosition() const { return filePosition - Unread(); }

    ByteBuffer cache;
    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint64_t filePosition = 0;
    void* handle;
};

// The typed reads' common case, inline: the value lies wholly in the cache
// and the last read did not fail (the full path clears the flag). A closed
// stream's cache is empty, so it always takes the full path.
template <typename T>
inline bool FileStream::FromCache(T& value)
{
    FileStreamImpl& state = *m_state;
    if (m_failed || static_cast<size_t>(state.end - state.next) < sizeof(T))
        return false;
    std::memcpy(&value, state.next, sizeof(T));
    state.next += sizeof(T);
    return true;
}

inline uint8_t FileStream::ReadU8()
{
    uint8_t value;
    return FromCache(value) ? value : IIOStream::ReadU8();
}

inline uint16_t FileStream::ReadU16()
{
    uint16_t value;
    return FromCache(value) ? value : IIOStream::ReadU16();
}

inline uint32_t FileStream::ReadU32()
{
    uint32_t value;
    return FromCache(value) ? value : IIOStream::ReadU32();
}

inline uint64_t FileStream::ReadU64()
{
    uint64_t value;
    return FromCache(value) ? value : IIOStream::ReadU64();
}

inline float FileStream::ReadF32()
{
    float value;
    return FromCache(value) ? value : IIOStream::ReadF32();
}
}
