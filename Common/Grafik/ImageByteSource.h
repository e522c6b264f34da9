#pragma once
#include "Data/IIOStream.h"

#include <windows.h>

#include <cstdint>

// Where an Image reads its file from: an open Win32 handle or a stream.
class ImageByteSource
{
public:
    virtual ~ImageByteSource() = default;
    // True when all size bytes were read.
    virtual bool Read(void* target, uint32_t size) = 0;
    // Bytes between the current position and the end.
    virtual uint64_t Left() = 0;
};

class HandleByteSource : public ImageByteSource
{
public:
    explicit HandleByteSource(HANDLE file) : m_file(file) {}

    bool Read(void* target, uint32_t size) override
    {
        DWORD read = 0;
        return size == 0 || (::ReadFile(m_file, target, size, &read, nullptr) && read == size);
    }

    uint64_t Left() override
    {
        LARGE_INTEGER size{};
        LARGE_INTEGER position{};
        LARGE_INTEGER zero{};
        if (!GetFileSizeEx(m_file, &size) || !SetFilePointerEx(m_file, zero, &position, FILE_CURRENT))
            return 0;
        return size.QuadPart > position.QuadPart ? uint64_t(size.QuadPart - position.QuadPart) : 0;
    }

private:
    HANDLE m_file;
};

class StreamByteSource : public ImageByteSource
{
public:
    explicit StreamByteSource(IIOStream& stream) : m_stream(stream) {}

    bool Read(void* target, uint32_t size) override { return size == 0 || m_stream.ReadBlock(target, size) == size; }

    uint64_t Left() override
    {
        uint64_t size = m_stream.GetSize();
        uint64_t position = m_stream.GetPosition();
        return size > position ? size - position : 0;
    }

private:
    IIOStream& m_stream;
};
