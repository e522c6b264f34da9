/*
 * Forwards to GlobalAlloc and GlobalFree; a GMEM_FIXED block is used directly through the returned
 * pointer.
 */
#include "Util/GlobalAllocator.h"

#include <windows.h>

void* GlobalHeapAllocate(size_t bytes)
{
    return GlobalAlloc(GMEM_FIXED, bytes);
}

void GlobalHeapFree(void* memory)
{
    if (memory)
        GlobalFree(memory);
}
