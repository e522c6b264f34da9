#pragma once
#include "Data/FileStream.h"
#include "Util/ByteBuffer.h"
#include "Util/CRefCountObject.h"

#include <windows.h>

namespace QZ::IO
{
// The state that copies of one FileStream share. While the handle is open,
// filePosition = logicalPosition + (cache.Size() - cacheOffset).
class FileStream::FileStreamImpl : public CRefCountObject
{
public:
    explicit FileStreamImpl(HANDLE fileHandle);
    ~FileStreamImpl() override;

    // Closes the handle, frees the cache and resets both positions.
    void Close();
    // Forgets the cached bytes; the caller puts the positions right.
    void EmptyCache();

    ByteBuffer cache;
    uint64_t cacheOffset = 0;
    uint64_t filePosition = 0;
    uint64_t logicalPosition = 0;
    HANDLE handle;
};
}
