/*
 * Replaces the global operator new and delete so that tests can count live blocks, track the
 * largest request on one thread, and make one numbered allocation fail. FailingAllocation and
 * LargestAllocation each set the shared globals when built and clear their thread when destroyed.
 * FailEachAllocation builds a FailingAllocation with failing = 0, 1, 2 and so on, running the
 * attempt each time until the numbered allocation is no longer reached.
 */
#include "FailingAllocation.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<DWORD> g_thread{0};
uint64_t g_count = 0;
uint64_t g_failing = 0;
bool g_reached = false;
std::atomic<int64_t> g_live{0};
std::atomic<DWORD> g_measuredThread{0};
size_t g_largest = 0;

// True when this allocation is the one to fail.
bool FailsNow()
{
    // Only the thread stored by FailingAllocation counts allocations; allocations on any other
    // thread always succeed.
    if (g_thread.load(std::memory_order_relaxed) != GetCurrentThreadId())
        return false;
    // The count is read before it is incremented. With failing = 2, calls 0 and 1 pass and call 2
    // throws.
    if (g_count++ != g_failing)
        return false;
    g_reached = true;
    return true;
}
}

void* operator new(size_t size)
{
    if (g_measuredThread.load(std::memory_order_relaxed) == GetCurrentThreadId() && size > g_largest)
        g_largest = size;
    if (FailsNow())
        throw std::bad_alloc();
    for (;;)
    {
        // A request of 0 bytes asks malloc for 1, so new still returns a distinct non-null block.
        if (void* memory = std::malloc(size ? size : 1))
        {
            g_live.fetch_add(1, std::memory_order_relaxed);
            return memory;
        }
        // This is the standard new-handler loop: it throws when no handler is set, and otherwise
        // calls the handler and tries malloc again.
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* memory) noexcept
{
    // Null is not counted, because new never counted it.
    if (memory != nullptr)
        g_live.fetch_sub(1, std::memory_order_relaxed);
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

FailingAllocation::FailingAllocation(uint64_t failing)
{
    g_count = 0;
    g_failing = failing;
    g_reached = false;
    g_thread.store(GetCurrentThreadId());
}

FailingAllocation::~FailingAllocation()
{
    g_thread.store(0);
}

bool FailingAllocation::Reached() const
{
    return g_reached;
}

int64_t LiveAllocations()
{
    return g_live.load(std::memory_order_relaxed);
}

LargestAllocation::LargestAllocation()
{
    g_largest = 0;
    g_measuredThread.store(GetCurrentThreadId());
}

LargestAllocation::~LargestAllocation()
{
    g_measuredThread.store(0);
}

size_t LargestAllocation::Bytes() const
{
    return g_largest;
}

AllocationSweep FailEachAllocation(const std::function<bool()>& attempt)
{
    AllocationSweep sweep;
    // With an attempt that makes 3 allocations, failing 0, 1 and 2 are each reached. Failing 3 is
    // not reached, so that run fails nothing, and allocations becomes 3.
    for (uint64_t failing = 0;; ++failing)
    {
        bool succeeded = false;
        bool reached = false;
        int64_t live = LiveAllocations();
        try
        {
            FailingAllocation fail(failing);
            succeeded = attempt();
            reached = fail.Reached();
        }
        catch (...)
        {
            sweep.escaped = true;
            // An escaping exception counts as reached, so the sweep goes on to the next number.
            reached = true;
        }
        // A leak is any growth of live blocks across one attempt, on any thread.
        sweep.leaking += LiveAllocations() > live ? 1 : 0;
        if (!reached)
        {
            sweep.allocations = int(failing);
            sweep.finalSucceeded = succeeded;
            return sweep;
        }
        sweep.failures += succeeded ? 0 : 1;
    }
}
