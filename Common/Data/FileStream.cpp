/*
 * Implements FileStream over Win32 file calls. Open maps a mode to CreateFile flags, and Adopt
 * puts the new handle into a fresh shared state. Reads go through a read-ahead cache in that
 * state; its unread range [next, end) makes the logical position lag behind the file pointer's
 * position. A write over unread bytes, a seek or a cache resize first brings the file pointer back
 * to the logical position or empties the cache, so the next read or write starts where the caller
 * expects.
 */
#include "Data/FileStream.h"

#include <emmintrin.h>
#include <windows.h>

#include <climits>
#include <cstring>

namespace QZ::IO
{
namespace
{
// CreateFile's desired access, share mode and creation disposition for one stream mode.
struct OpenFlags
{
    DWORD access;
    DWORD share;
    DWORD creation;
};

// False for a mode that is not one of the five.
bool FlagsOfMode(int32_t mode, OpenFlags& flags)
{
    // Modes 1, 3 and 5 need an existing file; 2 creates or empties one; 4 opens or creates without
    // emptying, and Adopt then seeks to the end. Only mode 5 lets other handles write to the file
    // meanwhile.
    switch (mode)
    {
    case 1:
        flags = {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING};
        return true;
    case 2:
        flags = {GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS};
        return true;
    case 3:
        flags = {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING};
        return true;
    case 4:
        flags = {GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS};
        return true;
    case 5:
        flags = {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING};
        return true;
    default:
        return false;
    }
}

// A sequential-scan hint to the system cache, matching the forward reads that fill the read-ahead
// cache.
constexpr DWORD OpenAttributes = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL;

// The first line feed in bytes, sixteen bytes a step; null when there is none.
const char* FindLineFeed(const char* bytes, size_t count)
{
    const __m128i feed = _mm_set1_epi8('\n');
    size_t i = 0;
    // Compares sixteen bytes at once. The mask has one bit per byte, so its lowest set bit is the
    // first line feed: a line feed at offset 5 of a block gives 0x20, whose bit index is 5.
    for (; i + 16 <= count; i += 16)
    {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)))
            return bytes + i + __builtin_ctz(unsigned(hits));
    }
    // The last count % 16 bytes are too few for a whole block, so they are checked one at a time.
    for (; i < count; ++i)
        if (bytes[i] == '\n')
            return bytes + i;
    return nullptr;
}
}

// Starts with a closed shared state rather than none, so every method may dereference m_state
// without a null check.
FileStream::FileStream() : m_state(new FileStreamImpl(INVALID_HANDLE_VALUE))
{
}

FileStream::FileStream(const char* name, int32_t mode) : FileStream()
{
    Open(name, mode);
}

FileStream::FileStream(const wchar_t* name, int32_t mode) : FileStream()
{
    Open(name, mode);
}

FileStream::FileStream(const FileStream& other) = default;

FileStream& FileStream::operator=(const FileStream& other) = default;

FileStream::~FileStream() = default;

bool FileStream::Open(const char* name, int32_t mode)
{
    if (m_state->handle != INVALID_HANDLE_VALUE)
        return false;
    m_mode = mode;
    OpenFlags flags;
    if (!name || !FlagsOfMode(mode, flags))
        return false;
    return Adopt(CreateFileA(name, flags.access, flags.share, nullptr, flags.creation, OpenAttributes, nullptr));
}

bool FileStream::Open(const wchar_t* name, int32_t mode)
{
    if (m_state->handle != INVALID_HANDLE_VALUE)
        return false;
    m_mode = mode;
    OpenFlags flags;
    if (!name || !FlagsOfMode(mode, flags))
        return false;
    return Adopt(CreateFileW(name, flags.access, flags.share, nullptr, flags.creation, OpenAttributes, nullptr));
}

bool FileStream::Adopt(void* handle)
{
    // The failed CreateFile's error is kept for LastError, and the stream stays closed.
    if (handle == INVALID_HANDLE_VALUE)
    {
        m_lastError = GetLastError();
        return false;
    }
    // A fresh shared state replaces the old one. Copies made before the open keep the old, closed
    // state and do not see this file.
    m_state = RefPtr<FileStreamImpl>(new FileStreamImpl(handle));
    m_open = true;
    // OPEN_ALWAYS leaves the pointer at the start, so append mode seeks to the end here.
    if (m_mode == 4)
        SetPosition(0, 2);
    return true;
}

void FileStream::Close()
{
    // Closes the handle for every copy sharing this state, not only for this one.
    m_state->Close();
    m_open = false;
    m_mode = 0;
}

bool FileStream::Flush()
{
    if (m_state->handle == INVALID_HANDLE_VALUE)
        return false;
    return FlushFileBuffers(m_state->handle) != 0;
}

bool FileStream::IsGood() const
{
    return m_state->handle != INVALID_HANDLE_VALUE;
}

uint64_t FileStream::GetSize()
{
    if (m_state->handle == INVALID_HANDLE_VALUE)
        return 0;
    DWORD size = GetFileSize(m_state->handle, nullptr);
    // INVALID_FILE_SIZE is also a real size when GetLastError reports no error, so only that pair
    // means failure. Only the low 32 bits are requested.
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        return 0;
    return size;
}

uint32_t FileStream::ReadBlock(void* buffer, uint32_t count)
{
    FileStreamImpl& state = *m_state;
    // Write-only modes 2 and 4 and a closed stream read nothing and set the fail flag.
    if (!m_open || m_mode == 2 || m_mode == 4 || state.handle == INVALID_HANDLE_VALUE)
    {
        m_failed = true;
        return 0;
    }
    m_failed = false;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t available = state.Unread();
    // The whole request lies in the cache. This includes a request of 0 bytes, which succeeds
    // without touching the file.
    if (available >= count)
    {
        if (count > 0)
            std::memcpy(out, state.next, count);
        state.next += count;
        return count;
    }

    uint32_t done = available;
    if (available > 0)
        std::memcpy(out, state.next, available);
    state.EmptyCache();
    uint32_t rest = count - done;

    // A remainder larger than the cache is read straight into the caller's buffer, which spares a
    // copy; the emptied cache stays empty.
    if (rest > m_cacheSize)
    {
        uint32_t read = 0;
        if (!ReadExact(out + done, rest, read))
            m_failed = true;
        state.filePosition += read;
        return done + read;
    }

    // Otherwise one system read fills the cache with up to m_cacheSize bytes. Example: cache size
    // 32768, 10 bytes unread, count 100. The 10 come from the old cache, 32768 are fetched, 90 are
    // copied, and 32678 stay unread, so the logical position is filePosition - 32678.
    state.cache.Resize(m_cacheSize);
    DWORD delivered = 0;
    if (!ReadFile(state.handle, state.cache.Data(), m_cacheSize, &delivered, nullptr))
    {
        m_lastError = GetLastError();
        delivered = 0;
    }
    if (delivered == 0)
        m_failed = true;
    state.filePosition += delivered;
    if (done + delivered < count)
        m_failed = true;

    // Fewer bytes arrived than the remainder needs, so all of them go to the caller and the cache
    // stays empty.
    if (rest > delivered)
    {
        if (delivered > 0)
            std::memcpy(out + done, state.cache.Data(), delivered);
        return done + delivered;
    }
    std::memcpy(out + done, state.cache.Data(), rest);
    state.next = state.cache.Data() + rest;
    state.end = state.cache.Data() + delivered;
    return count;
}

// A line wholly in the cache is taken in one piece: every carriage return
// but the one before the line feed is kept, as the byte-wise read does.
bool FileStream::ReadLine(std::string& line)
{
    FileStreamImpl& state = *m_state;
    if (m_open && state.Unread() > 0)
    {
        const char* start = reinterpret_cast<const char*>(state.next);
        size_t available = state.Unread();
        if (const char* feed = FindLineFeed(start, available))
        {
            size_t length = size_t(feed - start);
            // Only the carriage return right before the line feed is dropped; the line feed is
            // consumed but not stored.
            line.assign(start, length > 0 && start[length - 1] == '\r' ? length - 1 : length);
            state.next += length + 1;
            m_failed = false;
            return true;
        }
    }
    // With no line feed in the cache, or nothing cached, the byte-wise read crosses refills
    // through ReadU8.
    return IIOStream::ReadLine(line);
}

bool FileStream::ReadExact(void* buffer, uint32_t count, uint32_t& read)
{
    DWORD got = 0;
    if (!ReadFile(m_state->handle, buffer, count, &got, nullptr))
    {
        m_lastError = GetLastError();
        read = 0;
        return false;
    }
    read = got;
    // A short read without a system error still returns false, with read holding the byte count
    // that arrived.
    return got == count;
}

uint32_t FileStream::WriteBlock(const void* data, uint32_t count)
{
    FileStreamImpl& state = *m_state;
    if (state.handle == INVALID_HANDLE_VALUE || m_mode == 1)
        return 0;
    // Unread cached bytes put the file pointer ahead of the logical position. Resync moves it back
    // so the write lands where reading stopped, and drops the cache.
    if (state.Unread() > 0)
        Resync();
    DWORD written = 0;
    // A successful write resets LastError to ERROR_SUCCESS.
    m_lastError = WriteFile(state.handle, data, count, &written, nullptr) ? ERROR_SUCCESS : GetLastError();
    state.filePosition += written;
    return written;
}

int32_t FileStream::SetPosition(int64_t offset, int32_t origin)
{
    FileStreamImpl& state = *m_state;
    if (state.handle == INVALID_HANDLE_VALUE)
        return -1;
    int64_t base;
    switch (origin)
    {
    case 0:
        base = 0;
        break;
    case 1:
        // A query for the current position does no seek, so the cache survives.
        if (offset == 0)
            return static_cast<int32_t>(static_cast<uint32_t>(state.LogicalPosition()));
        base = static_cast<int64_t>(state.LogicalPosition());
        break;
    case 2:
        base = static_cast<int64_t>(GetSize());
        break;
    default:
        return -1;
    }
    int64_t target;
    // The result is returned as int32_t, so the target must lie in 0 to INT32_MAX. Example: size
    // 1000, offset -10, origin 2 gives 990; offset -1001 gives -1 and leaves the position.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > INT32_MAX)
        return -1;

    LARGE_INTEGER to;
    to.QuadPart = target;
    if (!SetFilePointerEx(state.handle, to, nullptr, FILE_BEGIN))
    {
        m_lastError = GetLastError();
        // After a failed seek the file pointer's place is uncertain, so Resync re-seeks to the
        // logical position and drops the cache.
        Resync();
        return -1;
    }
    // The cache holds bytes from the old position, so it is emptied and filePosition becomes the
    // target.
    state.EmptyCache();
    state.filePosition = static_cast<uint64_t>(target);
    return static_cast<int32_t>(target);
}

void FileStream::Resync()
{
    FileStreamImpl& state = *m_state;
    // Taken before EmptyCache, which would make LogicalPosition equal filePosition and lose the
    // unread count.
    uint64_t position = state.LogicalPosition();
    state.EmptyCache();
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    // The result is not checked; filePosition takes the logical position either way.
    SetFilePointerEx(state.handle, to, nullptr, FILE_BEGIN);
    state.filePosition = position;
}

uint64_t FileStream::GetPosition()
{
    if (m_state->handle == INVALID_HANDLE_VALUE)
        return UINT64_MAX;
    return m_state->LogicalPosition();
}

void* FileStream::Handle() const
{
    return m_state->handle;
}

void FileStream::SetCacheSize(uint32_t size)
{
    m_cacheSize = size;
    // Drops the unread bytes and rewinds the file pointer so the next refill uses the new size.
    if (m_state->handle != INVALID_HANDLE_VALUE)
        Resync();
}

uint32_t FileStream::LastError() const
{
    return m_lastError;
}
}
