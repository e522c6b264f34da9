/*
 * Checks the text conversion helpers with table-driven cases. Each row feeds both the narrow and
 * the wide overload, and the expected values pin down how the parsers treat spaces, signs, hex
 * prefixes and overflow. The SubStr test checks, through a ViewerRecorder, which of three messages
 * each call produced.
 */
#include "Util/TextConversions.h"

#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace std::string_literals;

TEST(TextConversions, IntegersPrintAsDecimal)
{
    struct Case
    {
        int64_t value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {7, "7"},
        {-45, "-45"},
        {1000000, "1000000"},
        {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToString(c.value), c.text);
        // The wide result is compared with the widened expected text, so both overloads must print
        // identical digits.
        EXPECT_EQ(ToWideString(c.value), ToWideString(c.text));
    }
    // Other integer widths also print in decimal: a plain int, an unsigned 32-bit value above the
    // signed maximum, and the largest 16-bit value.
    EXPECT_EQ(ToString(-3), "-3");
    EXPECT_EQ(ToString(4000000000u), "4000000000");
    EXPECT_EQ(ToWideString(uint16_t(65535)), L"65535");
}

TEST(TextConversions, HexTextComesInPairsOrWithoutLeadingZeros)
{
    struct Case
    {
        uint64_t value;
        uint32_t minWidth;
        const char* text;
    };
    // Width 0 prints no leading zeros. A nonzero width first rounds the digit count up to an even
    // number and then pads to the width: 0xABC with width 2 gives 0ABC, and 5 with width 3 gives
    // 005.
    const Case cases[] = {
        {0, 0, "0"},
        {0, 1, "00"},
        {0, 2, "00"},
        {5, 0, "5"},
        {5, 1, "05"},
        {5, 3, "005"},
        {0xABC, 0, "ABC"},
        {0xABC, 2, "0ABC"},
        {0xABC, 6, "000ABC"},
        {0x100, 0, "100"},
        {255, 0, "FF"},
        {uint64_t(-1), 0, "FFFFFFFFFFFFFFFF"},
        {uint64_t(-1), 20, "0000FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToHexString(c.value, c.minWidth), c.text) << c.value << "," << c.minWidth;
        EXPECT_EQ(ToHexWideString(c.value, c.minWidth), ToWideString(c.text));
    }

    // Each byte gives exactly two digits in order, so 0x00 still prints as 00; the wide call with
    // count 2 reads only the first two bytes.
    const uint8_t bytes[] = {0x01, 0xAB, 0x00, 0xF0};
    EXPECT_EQ(BytesToHexString(bytes, 4), "01AB00F0");
    EXPECT_EQ(BytesToHexWideString(bytes, 2), L"01AB");
    // A count of zero and a null buffer both give empty text.
    EXPECT_EQ(BytesToHexString(bytes, 0), "");
    EXPECT_EQ(BytesToHexString(nullptr, 3), "");
}

TEST(TextConversions, DoublesPrintTheTruncatedIntegerPartAndThePoint)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Integral values print with a trailing point and no fraction, so 3.0 gives "3." and 1e20
    // prints all 21 digits; other values print as written in the table.
    const Case cases[] = {
        {3.0, "3."},
        {0.0, "0."},
        {-2.0, "-2."},
        {3.25, "3.25"},
        {-0.5, "-0.5"},
        {2.3, "2.3"},
        {-7.999, "-7.999"},
        {1e20, "100000000000000000000."},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ToString(c.value), c.text);
        EXPECT_EQ(ToWideString(c.value), ToWideString(c.text));
    }
    // NaN and negative infinity are only required to produce some text.
    EXPECT_FALSE(ToString(std::nan("")).empty());
    EXPECT_FALSE(ToString(-std::numeric_limits<double>::infinity()).empty());
}

TEST(TextConversions, NarrowAndWideConvertByteForUnit)
{
    // Narrowing keeps the low byte of each wide unit, so U+20AC becomes 0xAC, and widening maps
    // each byte to the unit of the same value, which lets all 256 bytes round-trip below. Embedded
    // NULs are kept; the s literals carry them.
    EXPECT_EQ(ToNarrowString(L"\u00FC"), "\xFC");
    EXPECT_EQ(ToNarrowString(L"a\u20ACb"), "a\xAC" "b");
    EXPECT_EQ(ToNarrowString(L"x\0y"s), "x\0y"s);
    EXPECT_EQ(ToWideString("\xE4"), L"\u00E4");
    EXPECT_EQ(ToWideString("\xFF\x80 "s), L"\u00FF\u0080 ");
    EXPECT_EQ(ToWideString("a\0b"s).size(), 3u);
    EXPECT_EQ(ToWideString(L"wide"), L"wide");
    EXPECT_EQ(ToNarrowString("narrow"), "narrow");
    // A null narrow pointer gives empty text in both conversions.
    EXPECT_EQ(ToString(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(ToWideString(static_cast<const char*>(nullptr)), L"");

    std::string all;
    for (int c = 0; c < 256; ++c)
        all += char(c);
    EXPECT_EQ(ToNarrowString(ToWideString(all)), all);
}

TEST(TextConversions, TextToDouble)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Spaces are skipped before and after the sign and between digits ("1 000.5" gives 1000.5). A
    // second point is ignored but its digits still count as fraction ("1.2.3" gives 1.23). The
    // exponent is optional ("5e" gives 5). Parsing stops at the first other character, including a
    // byte above 0x7F. Overflow gives infinity and underflow gives 0.
    const Case cases[] = {
        {"3.25", 3.25},
        {"-1.5", -1.5},
        {"  -7", -7},
        {"- 7", -7},
        {"--2", 0},
        {"3-4", 3},
        {"1 000.5", 1000.5},
        {"1.2.3", 1.23},
        {".5", 0.5},
        {"0.1", 0.1},
        {"2.5e2", 250},
        {"2.5E2", 250},
        {"1e-3", 0.001},
        {"1e+3", 1000},
        {"-2.5E-1", -0.25},
        {"5e", 5},
        {"e5", 0},
        {"1e2-3", 100},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"\xE4" "5", 0},
        {"0e999", 0},
        {"123456789012345678901234567890", 1.2345678901234568e29},
        {"0.000000000000000000000000000001", 1e-30},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"1e-400", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Infinite expectations are checked only through the narrow double parser, using exact
        // equality.
        if (std::isinf(c.value))
        {
            EXPECT_EQ(StringToDouble(c.text), c.value);
            continue;
        }
        EXPECT_DOUBLE_EQ(StringToDouble(c.text), c.value);
        EXPECT_DOUBLE_EQ(StringToDouble(ToWideString(c.text)), c.value);
        // The float parsers must agree with the double result rounded to float.
        EXPECT_FLOAT_EQ(StringToFloat(c.text), float(c.value));
        EXPECT_FLOAT_EQ(StringToFloat(ToWideString(c.text)), float(c.value));
    }
    // Values beyond float range give signed float infinity.
    EXPECT_EQ(StringToFloat("1e50"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(StringToFloat("-1e50"), -std::numeric_limits<float>::infinity());
    // A wide unit above 0xFF stops the parse. Its low byte is the digit 5, so a result of 2 shows
    // the text is not narrowed before parsing.
    EXPECT_DOUBLE_EQ(StringToDouble(L"2\u01355"), 2);
}

TEST(TextConversions, TextToInteger)
{
    struct Case
    {
        const char* text;
        int64_t signedValue;
        uint64_t unsignedValue;
    };
    const uint64_t minus5 = uint64_t(-5);
    // Unlike the double parser, no space is allowed after a minus sign. A lowercase 0x prefix or a
    // # switches to hex even in base 10, but only at the very start. After #, spaces are skipped.
    // Overflow wraps modulo 2^64: 2^64 + 1 gives 1, and 2^63 gives the signed minimum.
    const Case cases[] = {
        {"123", 123, 123},
        {"-123", -123, uint64_t(-123)},
        {"  42", 42, 42},
        {" -5", -5, minus5},
        {"-", 0, 0},
        {"- 5", 0, 0},
        {"--5", 0, 0},
        {"1-2", 1, 1},
        {"0x1F", 31, 31},
        {"0xff", 255, 255},
        {"0x", 0, 0},
        {"0x-1", 0, 0},
        {"#ff", 255, 255},
        {"# 1F", 31, 31},
        {"#-1", 0, 0},
        {"0X1F", 0, 0},
        {" 0x1F", 0, 0},
        {"12abc", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"007", 7, 7},
        {"18446744073709551617", 1, 1},
        {"0xFFFFFFFFFFFFFFFF", -1, uint64_t(-1)},
        {"0x1FFFFFFFFFFFFFFFF", -1, uint64_t(-1)},
        {"9223372036854775808", std::numeric_limits<int64_t>::min(), 9223372036854775808ull},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToI64(c.text, 10), c.signedValue);
        EXPECT_EQ(StringToU64(c.text, 10), c.unsignedValue);
        EXPECT_EQ(StringToI64(ToWideString(c.text), 10), c.signedValue);
        EXPECT_EQ(StringToU64(ToWideString(c.text), 10), c.unsignedValue);
        // The 32-bit variants return the 64-bit result cut to 32 bits; long is compared through
        // int32_t, so it is treated as 32 bits wide.
        EXPECT_EQ(StringToInt(c.text, 10), int32_t(c.signedValue));
        EXPECT_EQ(StringToLong(ToWideString(c.text), 10), long(int32_t(c.signedValue)));
        EXPECT_EQ(StringToUInt(c.text, 10), uint32_t(c.unsignedValue));
        EXPECT_EQ(StringToULong(ToWideString(c.text), 10), uint32_t(c.unsignedValue));
    }
}

TEST(TextConversions, TheCallersBaseSelectsHexadecimal)
{
    struct Case
    {
        const char* text;
        int base;
        int64_t value;
    };
    // Base 16 takes hex digits with or without 0x but no sign, so "-1" gives 0. Bases 8 and 0 read
    // "17" as decimal 17.
    const Case cases[] = {
        {"1f", 16, 31},
        {"1F", 16, 31},
        {"-1", 16, 0},
        {"0x10", 16, 16},
        {"  ff", 16, 255},
        {"FF00FF80", 16, 0xFF00FF80},
        {"1f", 10, 1},
        {"17", 8, 17},
        {"17", 0, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringToI64(c.text, c.base), c.value);
        EXPECT_EQ(StringToI64(ToWideString(c.text), c.base), c.value);
    }
    // The 32-bit parsers keep these rules: # and 0x select hex in either base, 4294967297 (2^32 +
    // 1) truncates to 1, and unsigned -1 wraps to all ones.
    EXPECT_EQ(StringToInt("#FF00FF80", 16), int32_t(0xFF00FF80));
    EXPECT_EQ(StringToUInt("0xFF00FF80", 10), 0xFF00FF80u);
    EXPECT_EQ(StringToInt("4294967297", 10), 1);
    EXPECT_EQ(StringToUInt("-1", 10), 0xFFFFFFFFu);
}

TEST(TextConversions, SubStrCutsAtTheEndAndLogsOutOfRangeRequests)
{
    // The expected messages end in a newline and a NUL; the s suffix keeps the NUL in the string,
    // so a received message must match it too.
    const std::string offsetLine = "SubStr Offset zu gross!\n\0"s;
    const std::string lengthLine = "L\xE4" "nge zu gross\n\0"s;
    const std::string beyondLine = "L\xE4" "nge \xFC" "ber den Originalstring raus!\n\0"s;
    struct Case
    {
        const char* text;
        uint32_t offset;
        uint32_t length;
        const char* result;
        bool offsetLogged;
        bool lengthLogged;
        bool beyondLogged;
    };
    // The result is cut at the end of the text. An offset at or past the end logs the first
    // message, even with length 0 or empty text. A range that reaches past the end logs the third,
    // as with offset 2 and length 10 on six characters. Only the very large lengths here also log
    // the second.
    const Case cases[] = {
        {"abc", 1, 1, "b", false, false, false},
        {"abc", 0, 3, "abc", false, false, false},
        {"abc", 3, 0, "", true, false, false},
        {"abc", 3, 1, "", true, false, true},
        {"abc", 7, 1, "", true, false, true},
        {"abcdef", 2, 10, "cdef", false, false, true},
        {"abc", 0, 1000000, "abc", false, true, true},
        {"abc", 1, 0xFFFFFFFFu, "bc", false, true, true},
        {"", 0, 0, "", true, false, false},
    };
    ViewerRecorder viewer;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.offset) + " " +
                     std::to_string(c.length));
        // Clearing before each call lets the expectations see only that call's messages.
        viewer.Clear();
        EXPECT_EQ(SubStr(c.text, c.offset, c.length), c.result);
        EXPECT_EQ(viewer.Received(offsetLine), c.offsetLogged);
        EXPECT_EQ(viewer.Received(lengthLine), c.lengthLogged);
        EXPECT_EQ(viewer.Received(beyondLine), c.beyondLogged);
    }
}
