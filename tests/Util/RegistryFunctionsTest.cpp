/*
 * Exercises the Win::Registry helpers against a real per-process key under HKEY_CURRENT_USER. The
 * fixture deletes that key tree before and after each test, and also deletes the key the counter
 * helpers use, so every test starts empty. SetRaw writes values of any type straight through the
 * Windows API, which lets the read helpers see data the write helpers never produce. The
 * expectations fix the contract: reads return success as a bool and clear their output on failure,
 * the char buffer form holds 259 characters plus a terminator, REG_EXPAND_SZ comes back expanded,
 * and text stops at the first zero.
 */
#include "Util/RegistryFunctions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A key of the test's own under HKEY_CURRENT_USER, removed with everything below it.
class RegistryFunctionsTest : public ::testing::Test
{
protected:
    // Clears anything left from an earlier run that had the same process id.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }
    void TearDown() override
    {
        RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
        // The counters live under Software\<application>, a separate key from the "-values" key.
        RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\" + application).c_str());
    }

    // Opens the key for reading only to learn whether it exists, then closes the handle at once.
    bool KeyExists(const std::string& path) const
    {
        HKEY opened;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
            return false;
        RegCloseKey(opened);
        return true;
    }
    // The ASSERT_EQ macros need a void function, and a failed one returns only from this helper,
    // so the calling test keeps running.
    void SetRaw(const char* name, DWORD type, const void* bytes, DWORD size) const
    {
        HKEY opened;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                                  nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
        RegCloseKey(opened);
    }
    // Expands through the process environment into a 2000-byte buffer, giving the reference result
    // for expandable values.
    static std::string Expanded(const char* text)
    {
        char buffer[2000];
        ExpandEnvironmentStringsA(text, buffer, sizeof buffer);
        return buffer;
    }

    // The process id in the name keeps runs in different processes on separate keys.
    std::string application = "QZ-registry-test-" + std::to_string(GetCurrentProcessId());
    std::string key = "Software\\" + application + "-values";
};
}

TEST_F(RegistryFunctionsTest, WriteStringWithoutTextOnlyCreatesTheKey)
{
    // A null text writes no value but still creates the key. Reading the missing value then fails
    // and empties the string.
    EXPECT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, key.c_str(), "Name", nullptr));
    EXPECT_TRUE(KeyExists(key));
    EXPECT_TRUE(Win::Registry::IsKeyEmpty(HKEY_CURRENT_USER, key.c_str()));
    std::string text = "before";
    EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Name", text));
    EXPECT_EQ(text, "");
}

TEST_F(RegistryFunctionsTest, StringsRoundTripInEveryReadForm)
{
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, key.c_str(), "Name", "abc"));
    // A null value name writes the key's default value. It is read back below under the name ""
    // and, in the wide form, under nullptr.
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, key.c_str(), nullptr, "default"));

    char buffer[260];
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Name", buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "", buffer));
    EXPECT_STREQ(buffer, "default");

    std::string text;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Name", text));
    EXPECT_EQ(text, "abc");
    // A size of 3 shows that the stored terminator is not kept in the std::string.
    EXPECT_EQ(text.size(), 3u);

    std::wstring wide;
    // Widens the key by copying each char, which is enough for this ASCII name.
    std::wstring wideKey(key.begin(), key.end());
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, wideKey.c_str(), L"Name", wide));
    EXPECT_EQ(wide, L"abc");
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, wideKey.c_str(), nullptr, wide));
    EXPECT_EQ(wide, L"default");
}

TEST_F(RegistryFunctionsTest, TheBufferFormTakesAtMost259Characters)
{
    const struct
    {
        size_t length;
        bool terminated;
        bool fits;
    } cases[] = {{259, true, true}, {260, false, false}, {260, true, false}, {300, true, false}, {0, true, true}};
    for (const auto& c : cases)
    {
        std::string value(c.length, 'v');
        // The byte size includes the terminator only when the case stores one.
        SetRaw("Long", REG_SZ, value.c_str(), static_cast<DWORD>(c.length + (c.terminated ? 1 : 0)));
        char buffer[260];
        // The 'x' fill shows whether the read wrote a terminator, and strnlen keeps the check
        // inside the buffer. A failed read must leave an empty string.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Long", buffer), c.fits) << c.length;
        EXPECT_EQ(std::string(buffer, strnlen(buffer, sizeof buffer)), c.fits ? value : "") << c.length;

        std::string text;
        // The std::string form reads every one of these lengths.
        EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Long", text));
        EXPECT_EQ(text, value);
    }
}

TEST_F(RegistryFunctionsTest, ExpandableStringsAreExpanded)
{
    const char value[] = "%SystemRoot%\\x";
    SetRaw("Expand", REG_EXPAND_SZ, value, sizeof value);
    std::string expected = Expanded(value);
    // This guard ensures that the expansion actually changed something, so the checks below mean
    // something.
    ASSERT_EQ(expected.find('%'), std::string::npos);

    char buffer[260];
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Expand", buffer));
    EXPECT_EQ(std::string(buffer), expected);
    std::string text;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Expand", text));
    EXPECT_EQ(text, expected);
    std::wstring wide;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, std::wstring(key.begin(), key.end()).c_str(),
                                          L"Expand", wide));
    EXPECT_EQ(wide, std::wstring(expected.begin(), expected.end()));

    // Expanding beyond 260 characters does not fit the buffer form.
    std::string longValue = "%SystemRoot%" + std::string(255, 'y');
    // The +1 stores the terminator, so only the expanded length makes the read fail.
    SetRaw("Expand", REG_EXPAND_SZ, longValue.c_str(), static_cast<DWORD>(longValue.size() + 1));
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Expand", buffer));
    // A failed read still leaves the buffer holding an empty string.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Expand", text));
    EXPECT_EQ(text, Expanded(longValue.c_str()));
}

TEST_F(RegistryFunctionsTest, TextFormsEndAtTheFirstZero)
{
    const char value[] = "ab\0cd";
    // REG_BINARY bytes are still read as text, and sizeof counts all 6 bytes, including the
    // embedded zero.
    SetRaw("Zero", REG_BINARY, value, sizeof value);
    std::string text;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, key.c_str(), "Zero", text));
    EXPECT_EQ(text, "ab");
    // An odd number of bytes and no terminator in the wide form: the last byte
    // becomes a character of its own.
    SetRaw("Odd", REG_BINARY, "abc", 3);
    std::wstring wide;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, std::wstring(key.begin(), key.end()).c_str(), L"Odd",
                                          wide));
    // The first two bytes form one wide character, and the lone third byte becomes L'c'.
    EXPECT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[1], L'c');
}

TEST_F(RegistryFunctionsTest, ReadsOfMissingKeysAndValuesFail)
{
    std::string missingKey = key + "\\missing";
    char buffer[260];
    std::memset(buffer, 'x', sizeof buffer);
    // Every read form clears its output on failure: the buffer's first char, the std::string and
    // the std::wstring.
    EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, missingKey.c_str(), "Name", buffer));
    EXPECT_EQ(buffer[0], 0);
    std::string text = "x";
    EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, missingKey.c_str(), "Name", text));
    EXPECT_EQ(text, "");
    std::wstring wide = L"x";
    EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, L"Software\\QZ-registry-missing", L"Name", wide));
    EXPECT_EQ(wide, L"");

    // The key now exists with a different value, so the failures below come from the missing value
    // alone.
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, key.c_str(), "Other", "1"));
    int32_t number = 5;
    EXPECT_FALSE(Win::Registry::ReadInt(HKEY_CURRENT_USER, key.c_str(), "Name", number));
    // A failed ReadInt zeroes the number, and a failed ReadBinary zeroes the whole buffer.
    EXPECT_EQ(number, 0);
    uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_FALSE(Win::Registry::ReadBinary(HKEY_CURRENT_USER, key.c_str(), "Name", bytes, 4));
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    EXPECT_FALSE(Win::Registry::DeleteValue(HKEY_CURRENT_USER, key.c_str(), "Name"));
    // DeleteValue fails both for a missing value and for a missing key.
    EXPECT_FALSE(Win::Registry::DeleteValue(HKEY_CURRENT_USER, missingKey.c_str(), "Name"));
}

TEST_F(RegistryFunctionsTest, IntegersAndBinaryValues)
{
    DWORD dword = 0x12345678;
    SetRaw("Int", REG_DWORD, &dword, sizeof dword);
    int32_t number = 0;
    EXPECT_TRUE(Win::Registry::ReadInt(HKEY_CURRENT_USER, key.c_str(), "Int", number));
    EXPECT_EQ(number, 0x12345678);

    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(Win::Registry::WriteBinary(HKEY_CURRENT_USER, key.c_str(), "Bin", eight, sizeof eight));
    // An 8-byte value does not fit an int, so the read fails and the number is zeroed.
    EXPECT_FALSE(Win::Registry::ReadInt(HKEY_CURRENT_USER, key.c_str(), "Bin", number));
    EXPECT_EQ(number, 0);
    ASSERT_TRUE(Win::Registry::WriteBinary(HKEY_CURRENT_USER, key.c_str(), "Short", eight, 2));
    EXPECT_TRUE(Win::Registry::ReadInt(HKEY_CURRENT_USER, key.c_str(), "Short", number));
    // Bytes 1 and 2 fill the low end of the int and the rest stays zero, giving 0x0201.
    EXPECT_EQ(number, 0x0201);

    uint8_t read[10];
    std::memset(read, 0xEE, sizeof read);
    // The 0xEE fill shows that a larger buffer gets the 8 bytes and zeros in the rest. A smaller
    // buffer fails and is zeroed.
    EXPECT_TRUE(Win::Registry::ReadBinary(HKEY_CURRENT_USER, key.c_str(), "Bin", read, sizeof read));
    EXPECT_EQ(std::memcmp(read, eight, 8), 0);
    EXPECT_EQ(read[8] | read[9], 0);
    uint8_t small[4];
    EXPECT_FALSE(Win::Registry::ReadBinary(HKEY_CURRENT_USER, key.c_str(), "Bin", small, sizeof small));
    EXPECT_EQ(small[0] | small[1] | small[2] | small[3], 0);
}

TEST_F(RegistryFunctionsTest, DeletingValuesAndKeys)
{
    std::string sub = key + "\\sub";
    EXPECT_TRUE(Win::Registry::IsKeyEmpty(HKEY_CURRENT_USER, key.c_str()));
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, key.c_str(), "Name", "x"));
    EXPECT_FALSE(Win::Registry::IsKeyEmpty(HKEY_CURRENT_USER, key.c_str()));
    // A null name and a null text only create the subkey. The key still counts as non-empty
    // afterwards, so IsKeyEmpty looks at subkeys as well as values.
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, sub.c_str(), nullptr, nullptr));
    EXPECT_TRUE(Win::Registry::DeleteValue(HKEY_CURRENT_USER, key.c_str(), "Name"));
    EXPECT_FALSE(Win::Registry::IsKeyEmpty(HKEY_CURRENT_USER, key.c_str()));

    // DeleteKey refuses a key that still has a subkey, succeeds once it is bare, and fails on a
    // key that is already gone.
    EXPECT_FALSE(Win::Registry::DeleteKey(HKEY_CURRENT_USER, key.c_str()));
    EXPECT_TRUE(KeyExists(key));
    EXPECT_TRUE(Win::Registry::DeleteKey(HKEY_CURRENT_USER, sub.c_str()));
    EXPECT_TRUE(Win::Registry::IsKeyEmpty(HKEY_CURRENT_USER, key.c_str()));
    EXPECT_TRUE(Win::Registry::DeleteKey(HKEY_CURRENT_USER, key.c_str()));
    EXPECT_FALSE(KeyExists(key));
    EXPECT_FALSE(Win::Registry::DeleteKey(HKEY_CURRENT_USER, key.c_str()));
}

TEST_F(RegistryFunctionsTest, DeleteKeyFailsWhenTheRootCannotBeOpened)
{
    HKEY closedRoot;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &closedRoot,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(closedRoot);
    // With a closed handle as the root, writing and deleting fail, while IsKeyEmpty reports true
    // when it cannot open the key.
    EXPECT_FALSE(Win::Registry::DeleteKey(closedRoot, "anything"));
    EXPECT_FALSE(Win::Registry::WriteString(closedRoot, "anything", "Name", "x"));
    EXPECT_TRUE(Win::Registry::IsKeyEmpty(closedRoot, "anything"));
}

TEST_F(RegistryFunctionsTest, CountersCountUpAndDownAndRemoveTheirKey)
{
    const char* app = application.c_str();
    std::string counterKey = "Software\\" + application;
    // Each increment stores the new count as decimal text and returns it.
    EXPECT_EQ(Win::Registry::IncrementCounter(app, "Uses", true), 1);
    EXPECT_EQ(Win::Registry::IncrementCounter(app, "Uses", true), 2);
    std::string text;
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, counterKey.c_str(), "Uses", text));
    EXPECT_EQ(text, "2");

    // Decrementing from 2 leaves "1" and returns false.
    EXPECT_FALSE(Win::Registry::DecrementCounter(app, "Uses", true));
    EXPECT_TRUE(Win::Registry::ReadString(HKEY_CURRENT_USER, counterKey.c_str(), "Uses", text));
    EXPECT_EQ(text, "1");
    // Decrementing from 1 removes the value, and with it the key that held only that value, then
    // returns true. A further decrement on the missing key also returns true.
    EXPECT_TRUE(Win::Registry::DecrementCounter(app, "Uses", true));
    EXPECT_FALSE(KeyExists(counterKey));
    EXPECT_TRUE(Win::Registry::DecrementCounter(app, "Uses", true));
}

// Stored counts at or below 1 end the counter; other values of the key stay.
TEST_F(RegistryFunctionsTest, DecrementCounterCountsSigned)
{
    const char* app = application.c_str();
    std::string counterKey = "Software\\" + application;
    // "junk" and "" count as at or below 1 too. The "Other" value keeps the key alive, so only
    // "Uses" disappears.
    for (const char* stored : {"0", "1", "-5", "junk", ""})
    {
        ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, counterKey.c_str(), "Other", "kept"));
        ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, counterKey.c_str(), "Uses", stored));
        EXPECT_TRUE(Win::Registry::DecrementCounter(app, "Uses", true)) << stored;
        std::string text;
        EXPECT_FALSE(Win::Registry::ReadString(HKEY_CURRENT_USER, counterKey.c_str(), "Uses", text)) << stored;
        EXPECT_TRUE(KeyExists(counterKey));
    }
    ASSERT_TRUE(Win::Registry::WriteString(HKEY_CURRENT_USER, counterKey.c_str(), "Uses", "41"));
    // The stored text "41" is read as a number, so the increment returns 42.
    EXPECT_EQ(Win::Registry::IncrementCounter(app, "Uses", true), 42);
}
