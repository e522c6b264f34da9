#include "Data/FileStreamImpl.h"

namespace QZ::IO
{
FileStream::FileStreamImpl::FileStreamImpl(HANDLE fileHandle) : handle(fileHandle)
{
}

FileStream::FileStreamImpl::~FileStreamImpl()
{
    Close();
}

void FileStream::FileStreamImpl::Close()
{
    if (handle == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
    cache.Clear();
    cacheOffset = 0;
    filePosition = 0;
    logicalPosition = 0;
}

void FileStream::FileStreamImpl::EmptyCache()
{
    cache.Resize(0);
    cacheOffset = 0;
}
}
