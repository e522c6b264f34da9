/*
 * Exercises GlobalAllocator, a standard allocator that draws on the Windows global heap. A block
 * it returns is fixed, so its pointer is also its handle, and it serves a string-keyed map and a
 * growing vector. Byte counts that cannot be met throw std::bad_alloc.
 */
#include "Util/GlobalAllocator.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
using GlobalText = std::basic_string<char, std::char_traits<char>, GlobalAllocator<char>>;
}

TEST(GlobalAllocatorTest, TakesFixedGlobalMemory)
{
    GlobalAllocator<uint32_t> allocator;
    uint32_t* block = allocator.allocate(5);
    ASSERT_NE(block, nullptr);
    // Five uint32_t need 20 bytes, and GlobalSize may report more.
    EXPECT_GE(GlobalSize(block), 20u);
    // A fixed block is its own handle.
    EXPECT_EQ(GlobalHandle(block), static_cast<HGLOBAL>(block));
    block[4] = 7;

    // Any instance, of any element type, releases it.
    GlobalAllocator<char> other(allocator);
    // deallocate ignores its count and accepts a null pointer.
    other.deallocate(reinterpret_cast<char*>(block), 0);
    EXPECT_TRUE(allocator == other);
    other.deallocate(nullptr, 3);
}

TEST(GlobalAllocatorTest, ServesContainersAndTexts)
{
    std::map<GlobalText, int, std::less<GlobalText>, GlobalAllocator<std::pair<const GlobalText, int>>> channels;
    for (int i = 0; i < 50; ++i)
        channels[GlobalText("Input.Channel.With.A.Long.Name.") + std::to_string(i).c_str()] = i;
    EXPECT_EQ(channels.size(), 50u);
    EXPECT_EQ(channels["Input.Channel.With.A.Long.Name.7"], 7);

    std::vector<int, GlobalAllocator<int>> values(1000, 3);
    values.resize(5000, 4);
    EXPECT_EQ(values[999], 3);
    EXPECT_EQ(values[4999], 4);
}

TEST(GlobalAllocatorTest, ImpossibleSizesFailWithBadAlloc)
{
    GlobalAllocator<uint64_t> allocator;
    // max/4 elements of 8 bytes overflow size_t when multiplied; max/16 fits in size_t but is far
    // beyond any heap, and both must throw.
    EXPECT_THROW(allocator.allocate(std::numeric_limits<size_t>::max() / 4), std::bad_alloc);
    EXPECT_THROW(allocator.allocate(std::numeric_limits<size_t>::max() / 16), std::bad_alloc);
}
