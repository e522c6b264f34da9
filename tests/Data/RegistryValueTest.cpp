/*
 * Tests RegistryValue, a proxy for one key of a LocalRegistry that reads and writes the key's
 * text. Each operator stores its result as text through the registry. Floats are written with six
 * decimals, and integer operators parse the current text the way atoi does. Copies of a proxy
 * write to the same key, while postfix operators return a detached value.
 */
#include "Data/LocalRegistry.h"
#include "Data/RegistryValue.h"

#include "RegistryRecorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

using Change = RegistryRecorder::Change;

TEST(RegistryValue, OperatorsStoreTheirTexts)
{
    struct Case
    {
        const char* name;
        const char* start;
        std::function<void(RegistryValue&)> apply;
        const char* text;
    };
    // Integer arithmetic wraps at 32 bits: 65536*65536 is 2^32 and becomes 0. Division by 0 leaves
    // the text unchanged, and INT_MIN / -1 yields INT_MIN.
    const Case cases[] = {
        {"text", "1", [](RegistryValue& v) { v = std::string("abc"); }, "abc"},
        {"float", "1", [](RegistryValue& v) { v = 2.5f; }, "2.500000"},
        {"integer", "1", [](RegistryValue& v) { v = -7; }, "-7"},
        {"append text", "ab", [](RegistryValue& v) { v += std::string("cd"); }, "abcd"},
        {"float +=", "1.5", [](RegistryValue& v) { v += 0.25f; }, "1.750000"},
        {"float -=", "1.5", [](RegistryValue& v) { v -= 0.25f; }, "1.250000"},
        {"float *=", "1.5", [](RegistryValue& v) { v *= 2.0f; }, "3.000000"},
        {"float /=", "1.5", [](RegistryValue& v) { v /= 2.0f; }, "0.750000"},
        {"integer +=", "7", [](RegistryValue& v) { v += 5; }, "12"},
        {"integer -=", "7", [](RegistryValue& v) { v -= 10; }, "-3"},
        {"integer *=", "7", [](RegistryValue& v) { v *= 3; }, "21"},
        {"integer /=", "7", [](RegistryValue& v) { v /= 2; }, "3"},
        {"integer += wraps", "2147483647", [](RegistryValue& v) { v += 1; }, "-2147483648"},
        {"integer *= wraps", "65536", [](RegistryValue& v) { v *= 65536; }, "0"},
        {"divide by 0 keeps the value", "7", [](RegistryValue& v) { v /= 0; }, "7"},
        {"INT_MIN / -1 wraps", "-2147483648", [](RegistryValue& v) { v /= -1; }, "-2147483648"},
        {"prefix ++", "7", [](RegistryValue& v) { ++v; }, "8"},
        {"prefix --", "7", [](RegistryValue& v) { --v; }, "6"},
        {"integer ops read with atoi", "12abc", [](RegistryValue& v) { v += 1; }, "13"},
    };
    for (const Case& c : cases)
    {
        LocalRegistry registry;
        // Constructing with a start value writes it to the key.
        RegistryValue value(&registry, "K", c.start);
        c.apply(value);
        EXPECT_EQ(registry.GetString("K"), c.text) << c.name;
        EXPECT_EQ(value.ToString(), c.text) << c.name;
    }
}

TEST(RegistryValue, PostfixReturnsADetachedCopyOfTheValueBefore)
{
    LocalRegistry registry;
    RegistryValue value(&registry, "K", "7");
    RegistryValue before = value++;
    EXPECT_EQ(static_cast<int32_t>(before), 7);
    EXPECT_EQ(registry.GetString("K"), "8");
    // After this outside change, the postfix result still holds 7, while the proxy sees the
    // registry's new text.
    registry.SetString("K", "20");
    EXPECT_EQ(before.ToString(), "7") << "the copy holds its own value";
    EXPECT_EQ(value.ToString(), "20") << "the proxy reads the registry";

    RegistryValue down = value--;
    EXPECT_EQ(static_cast<float>(down), 20.0f);
    EXPECT_EQ(registry.GetInt("K"), 19);
}

TEST(RegistryValue, ConvertsAndWritesThroughSetString)
{
    LocalRegistry registry;
    RegistryRecorder recorder(registry);
    RegistryValue value(&registry, "Speed", "2.75");
    // "2.75" converts to 2 as an integer and 2.75 as a float.
    EXPECT_EQ(static_cast<int32_t>(value), 2);
    EXPECT_EQ(static_cast<float>(value), 2.75f);
    value = 3;
    RegistryValue copy(value);
    ++copy;
    EXPECT_EQ(registry.GetString("Speed"), "4");
    // The constructor reports a new key (kind 0). The assignment and ++copy each report a change
    // to an existing key (kind 1). Copying the proxy itself reports nothing.
    EXPECT_EQ(recorder.Take(), (std::vector<Change>{{0, "Speed", true}, {1, "Speed", true}, {1, "Speed", true}}));
}
