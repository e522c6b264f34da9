/*
 * Hands out small blocks from one singly linked free list per size class, each refilled by carving
 * a 64 KiB slab, under a spin lock shared by all classes. Sizes of zero or beyond the largest
 * class go straight to the global operator new and delete. Release must therefore get the same
 * size that Allocate got, to take the same path and list.
 */
#include "Data/XMLElementPool.h"

#include <new>
#include <thread>

namespace QZ::Strings
{
namespace
{
constexpr size_t SlabBytes = 64 * 1024;

// Holds the spin lock for its scope.
class Guard
{
public:
    explicit Guard(std::atomic_flag& busy) : m_busy(busy)
    {
        // The thread yields while another holds the flag, instead of spinning on the core.
        while (m_busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~Guard() { m_busy.clear(std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    std::atomic_flag& m_busy;
};
}

XMLElementPool& XMLElementPool::Instance()
{
    // Never destroyed: elements held by other statics are freed after the
    // end of this one's scope at exit.
    static XMLElementPool& pool = *new XMLElementPool;
    return pool;
}

void* XMLElementPool::Allocate(size_t size)
{
    if (size == 0 || size > ClassStep * ClassCount)
        return ::operator new(size);
    // Sizes 1 to ClassStep fall in class 0, ClassStep + 1 to twice that in class 1, and so on.
    size_t sizeClass = (size - 1) / ClassStep;
    Guard guard(m_busy);
    if (m_free[sizeClass] == nullptr)
        AddSlab(sizeClass);
    FreeBlock* block = m_free[sizeClass];
    m_free[sizeClass] = block->next;
    return block;
}

void XMLElementPool::Release(void* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size == 0 || size > ClassStep * ClassCount)
    {
        ::operator delete(block);
        return;
    }
    size_t sizeClass = (size - 1) / ClassStep;
    Guard guard(m_busy);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[sizeClass];
    m_free[sizeClass] = freed;
}

void XMLElementPool::AddSlab(size_t sizeClass)
{
    size_t blockSize = (sizeClass + 1) * ClassStep;
    size_t blocks = SlabBytes / blockSize;
    auto* slab = static_cast<char*>(::operator new(blockSize * blocks));
    // Pushing from the last block to the first leaves the list in address order, so successive
    // allocations go up through the slab.
    for (size_t i = blocks; i-- > 0;)
    {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * blockSize);
        block->next = m_free[sizeClass];
        m_free[sizeClass] = block;
    }
}
}
