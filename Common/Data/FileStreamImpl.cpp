/*
 * Constructs and tears down the file state that FileStream copies share. The destructor goes
 * through Close, which acts only while the handle is open and then releases the cache and zeroes
 * the position.
 */
#include "Data/FileStream.h"

#include <windows.h>

namespace QZ::IO
{
FileStream::FileStreamImpl::FileStreamImpl(void* fileHandle) : handle(fileHandle)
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
    EmptyCache();
    filePosition = 0;
}

void FileStream::FileStreamImpl::EmptyCache()
{
    next = nullptr;
    end = nullptr;
}
}
