#pragma once
#include <atomic>
#include <cstddef>

namespace QZ::Strings
{
// The process-wide store of small blocks for elements and the attribute and
// child lists they hold, in size classes of 16 bytes up to 256. A document of
// many small elements would otherwise cost heap blocks each, and the heap
// hands the pages of a freed tree back to the system, so the next tree pays
// for fresh pages again. Freed blocks are kept for the next element instead;
// the memory is never returned, so the pool has nothing to do at exit.
class XMLElementPool
{
public:
    static XMLElementPool& Instance();

    // Larger sizes go to the heap.
    void* Allocate(size_t size);
    void Release(void* block, size_t size);

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    static constexpr size_t ClassStep = 16;
    static constexpr size_t ClassCount = 16;

    XMLElementPool() = default;
    void AddSlab(size_t sizeClass);

    // A spin lock: it is held for a few instructions, a mutex costs more
    // than the allocation it guards.
    std::atomic_flag m_busy;
    FreeBlock* m_free[ClassCount] = {};
};

// Takes a container's storage from the pool.
template <typename T>
struct XMLPoolAllocator
{
    using value_type = T;

    XMLPoolAllocator() = default;
    template <typename U>
    XMLPoolAllocator(const XMLPoolAllocator<U>&)
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(XMLElementPool::Instance().Allocate(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { XMLElementPool::Instance().Release(block, count * sizeof(T)); }
    template <typename U>
    bool operator==(const XMLPoolAllocator<U>&) const
    {
        return true;
    }
};
}
