/*
 * Tests Fill8, Fill16, Fill24 and Fill32, which repeat the low 1, 2, 3 or 4 bytes of a value, low
 * byte first, over a byte count. Each fill writes at offset 1 of a buffer preset to 0xEE.
 * FillGuarded returns the range with one guard byte on each side, so comparing with Guarded shows
 * both the bytes written and that nothing spills past either end.
 */
#include "Util/MemoryFill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using FillFunction = void (*)(void*, size_t, uint32_t);

// Fills byteCount bytes at an odd offset inside a guarded buffer and returns
// the written range plus one guard byte on each side.
std::vector<uint8_t> FillGuarded(FillFunction fill, size_t byteCount, uint32_t value)
{
    // Offset 1 keeps the fill unaligned, and two bytes beyond the range stay untouched.
    std::vector<uint8_t> buffer(byteCount + 3, 0xEE);
    fill(buffer.data() + 1, byteCount, value);
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(byteCount + 2));
}

std::vector<uint8_t> Guarded(std::vector<uint8_t> bytes)
{
    bytes.insert(bytes.begin(), 0xEE);
    bytes.push_back(0xEE);
    return bytes;
}
}

TEST(MemoryFillTest, FillsWholeValuesAndLeavesTheRest)
{
    const struct
    {
        const char* name;
        FillFunction fill;
        size_t byteCount;
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"Fill8", Fill8, 5, 0x123456AB, {0xAB, 0xAB, 0xAB, 0xAB, 0xAB}},
        {"Fill8 none", Fill8, 0, 0xAB, {}},
        {"Fill16 odd", Fill16, 5, 0x12343412, {0x12, 0x34, 0x12, 0x34, 0xEE}},
        {"Fill16 one byte", Fill16, 1, 0x1234, {0xEE}},
        {"Fill24 15", Fill24, 15, 0x112233,
         {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0x33, 0x22, 0x11}},
        {"Fill24 3", Fill24, 3, 0xFF112233, {0x33, 0x22, 0x11}},
        {"Fill24 0", Fill24, 0, 0x112233, {}},
        {"Fill24 12", Fill24, 12, 0x010203,
         {0x03, 0x02, 0x01, 0x03, 0x02, 0x01, 0x03, 0x02, 0x01, 0x03, 0x02, 0x01}},
        {"Fill24 uneven", Fill24, 8, 0x112233, {0x33, 0x22, 0x11, 0x33, 0x22, 0x11, 0xEE, 0xEE}},
        {"Fill32 7", Fill32, 7, 0x11223344, {0x44, 0x33, 0x22, 0x11, 0xEE, 0xEE, 0xEE}},
        {"Fill32 8", Fill32, 8, 0x11223344, {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11}},
    };
    // Only whole values are written: Fill16 over 5 bytes writes two pairs and leaves the fifth
    // byte at 0xEE, Fill24 over 8 writes two triples, and Fill32 over 7 writes one word.
    for (const auto& c : cases)
        EXPECT_EQ(FillGuarded(c.fill, c.byteCount, c.value), Guarded(c.bytes)) << c.name;
}

TEST(MemoryFillTest, LongTwentyFourBitSpansRepeatThePixel)
{
    // Byte i of each longer run must equal byte i mod 3 of 0xABCDEF, low byte first.
    for (size_t pixels : {size_t(4), size_t(5), size_t(7), size_t(100), size_t(101)})
    {
        std::vector<uint8_t> span = FillGuarded(Fill24, pixels * 3, 0xABCDEF);
        ASSERT_EQ(span.size(), pixels * 3 + 2);
        EXPECT_EQ(span.front(), 0xEE);
        EXPECT_EQ(span.back(), 0xEE);
        for (size_t i = 0; i < pixels * 3; ++i)
            ASSERT_EQ(span[i + 1], (0xABCDEF >> (8 * (i % 3))) & 0xFF) << pixels << " pixels, byte " << i;
    }
}
