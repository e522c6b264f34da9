#pragma once
#include <cstddef>
#include <mutex>

namespace QZ::Strings
{
// The process-wide store of element-sized blocks. A document of many small
// elements would otherwise cost one heap block each, and the heap hands the
// pages of a freed tree back to the system, so the next tree pays for fresh
// pages again. Freed blocks are kept for the next element instead; the
// memory is never returned, so the pool has nothing to do at exit.
class XMLElementPool
{
public:
    static XMLElementPool& Instance();

    void* Allocate(size_t size);
    void Release(void* block, size_t size);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    XMLElementPool() = default;
    void AddSlab();

    std::mutex m_lock;
    FreeBlock* m_free = nullptr;
};
}
