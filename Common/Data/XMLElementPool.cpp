#include "Data/XMLElementPool.h"

#include "Data/XMLElement.h"

#include <new>

namespace QZ::Strings
{
namespace
{
constexpr size_t BlockSize = (sizeof(XMLElement) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) *
    alignof(std::max_align_t);
constexpr size_t SlabBlocks = 512;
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
    if (size != sizeof(XMLElement))
        return ::operator new(size);
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_free == nullptr)
        AddSlab();
    FreeBlock* block = m_free;
    m_free = block->next;
    return block;
}

void XMLElementPool::Release(void* block, size_t size)
{
    if (block == nullptr)
        return;
    if (size != sizeof(XMLElement))
    {
        ::operator delete(block);
        return;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free;
    m_free = freed;
}

void XMLElementPool::AddSlab()
{
    auto* slab = static_cast<char*>(::operator new(BlockSize * SlabBlocks));
    for (size_t i = SlabBlocks; i-- > 0;)
    {
        auto* block = reinterpret_cast<FreeBlock*>(slab + i * BlockSize);
        block->next = m_free;
        m_free = block;
    }
}
}
