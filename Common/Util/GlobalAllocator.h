#pragma once
#include <cstddef>
#include <limits>
#include <new>

// Fixed memory from the Win32 global heap; null when the system has none left.
void* GlobalHeapAllocate(size_t bytes);
// Releases a block of GlobalHeapAllocate; null is ignored.
void GlobalHeapFree(void* memory);

// Allocator of the texts and containers shared with the plug-in modules: any
// module may free what another allocated. Stateless: every instance frees what
// any other took. Running out of memory raises std::bad_alloc, as containers
// expect of an allocator.
template <typename T>
class GlobalAllocator
{
public:
    using value_type = T;

    GlobalAllocator() = default;
    template <typename U>
    GlobalAllocator(const GlobalAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t count)
    {
        if (count > std::numeric_limits<size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        void* memory = GlobalHeapAllocate(count * sizeof(T));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* memory, size_t) noexcept { GlobalHeapFree(memory); }

    template <typename U>
    bool operator==(const GlobalAllocator<U>&) const noexcept
    {
        return true;
    }
};
