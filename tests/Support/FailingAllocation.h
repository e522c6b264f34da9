#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// Replaces the test program's global operator new. While a FailingAllocation
// lives, the allocation numbered failing (from 0, counted on the thread that
// made it) fails as when memory is short: new throws std::bad_alloc, new
// (std::nothrow) gives null. Every other allocation succeeds.
class FailingAllocation
{
public:
    explicit FailingAllocation(uint64_t failing);
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;

    // True once the failing allocation was asked for.
    bool Reached() const;
};

// Blocks from the replaced operator new not yet given back, on any thread.
int64_t LiveAllocations();

// While a LargestAllocation lives, it keeps the size of the largest
// allocation made on the thread that made it.
class LargestAllocation
{
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    size_t Bytes() const;
};

struct AllocationSweep
{
    int allocations = 0;    // of one attempt with nothing failing
    int failures = 0;       // attempts that reported failure
    bool escaped = false;   // an exception left an attempt
    int leaking = 0;        // attempts that left more blocks live than they found
    bool finalSucceeded = false;
};

// Runs attempt once with each of its allocations failing in turn, then once
// with none failing. attempt returns whether it succeeded.
AllocationSweep FailEachAllocation(const std::function<bool()>& attempt);
