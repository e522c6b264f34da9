#pragma once
#include "Data/IIOStream.h"
#include "Util/RefPtr.h"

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
    static constexpr uint32_t DefaultCacheSize = 16384;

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
    // Takes count bytes from the cache when it holds them all.
    bool FromCache(void* target, uint32_t count);
    // Forgets the cache and moves the file to the logical position.
    void Resync();

    uint32_t m_cacheSize = DefaultCacheSize;
    uint32_t m_lastError = 0;
    RefPtr<FileStreamImpl> m_state;
};
}
