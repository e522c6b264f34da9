/*
 * Pins down how the placeholder formatter expands text in its narrow and wide forms. Each Example
 * pairs a format and the expected narrow text with one generic lambda that feeds arguments through
 * operator %. ExpectExpansions runs that lambda on a FormatString and on a WideFormatString built
 * from the widened format, so each row checks both widths against the same expected text.
 */
#include "Util/FormatString.h"

#include "Util/TextConversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace
{
// A text argument of the formatter's own width.
template <typename Formatter>
typename Formatter::Text Txt(const char* text)
{
    // Going through unsigned char first maps bytes above 127 to units 128 to 255 rather than
    // sign-extending them into the wide type.
    typename Formatter::Text result;
    for (const char* c = text; *c; ++c)
        result += static_cast<typename Formatter::Text::value_type>(static_cast<unsigned char>(*c));
    return result;
}

// One format with its arguments, expanded by the narrow and the wide formatter.
struct Example
{
    // Each std::function instantiates the same generic lambda for its own formatter type, which is
    // why rows take auto and build text arguments with Txt<decltype(f)>.
    template <typename AddArguments>
    Example(const char* format, AddArguments add, std::string expected)
        : format(format), expected(std::move(expected)), narrow(add), wide(add)
    {
    }

    const char* format;
    std::string expected;
    std::function<FormatString(FormatString)> narrow;
    std::function<WideFormatString(WideFormatString)> wide;
};

void ExpectExpansions(const std::vector<Example>& examples)
{
    for (const Example& e : examples)
    {
        SCOPED_TRACE(e.format);
        EXPECT_EQ(e.narrow(FormatString::Create(e.format)).Result(), e.expected);
        EXPECT_EQ(e.wide(WideFormatString::Create(ToWideString(e.format))).Result(),
                  ToWideString(e.expected));
    }
}

auto None = [](auto f) { return f; };
}

TEST(FormatString, WorkedExamples)
{
    // In these rows %N% takes argument N, and a missing one expands to nothing. A leading 0 or *
    // sets the fill, :W pads text on the right and :-W keeps its last W characters. x prints
    // upper-case hex of two digits or more, and a second field gives decimal places. With both a
    // width and places only the integer part is padded: %1:6:2% gives 3, five spaces, then .25.
    ExpectExpansions({
        {"level%1%", [](auto f) { return f % 3; }, "level3"},
        {"Humans to save %1%/%2%", [](auto f) { return f % 4 % 10; }, "Humans to save 4/10"},
        {"Humans to save %1%/%2%", [](auto f) { return f % 4; }, "Humans to save 4/"},
        {"FX Volume %1%%%", [](auto f) { return f % 80; }, "FX Volume 80%"},
        {"%01:2%", [](auto f) { return f % 7; }, "07"},
        {"%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%",
         [](auto f) { return f % 2013 % 8 % 23 % 16 % 5 % 9; }, "2013-08-23T16:05:09"},
        {"+%01:2%:%02:2%", [](auto f) { return f % 1 % 0; }, "+01:00"},
        {"TempThreadFunc_%1%%2%", [](auto f) { return f % 4u % 7u; }, "TempThreadFunc_47"},
        {"<%0%|%3%>", [](auto f) { return f % 1 % 2; }, "<|>"},
        {"ab%1", [](auto f) { return f % 1; }, "ab"},
        {"%*1:5%", [](auto f) { return f % Txt<decltype(f)>("abc"); }, "**abc"},
        {"%1:5%", [](auto f) { return f % Txt<decltype(f)>("abc"); }, "abc  "},
        {"%1:-3%", [](auto f) { return f % Txt<decltype(f)>("abcdef"); }, "def"},
        {"%1:-3%", [](auto f) { return f % Txt<decltype(f)>("ab"); }, "ab "},
        {"%01:4%", [](auto f) { return f % -7; }, "-007"},
        {"%1x%", [](auto f) { return f % 255; }, "FF"},
        {"%1:4x%", [](auto f) { return f % 255; }, "00FF"},
        {"%1:1x%", [](auto f) { return f % 5; }, "05"},
        {"%1x%", [](auto f) { return f % Txt<decltype(f)>("abc"); }, "0"},
        {"%1x%", [](auto f) { return f % -1; }, "FFFFFFFFFFFFFFFF"},
        {"%1:5:2%", [](auto f) { return f % Txt<decltype(f)>("abc"); }, "abc  "},
        {"%1%", [](auto f) { return f % true; }, "1"},
        {"%1%", [](auto f) { return f % false; }, "0"},
        {"%1%", [](auto f) { return f % 2.5; }, "2"},
        {"%1:0:2%", [](auto f) { return f % 3.25; }, "3.25"},
        {"%1:0:2%", [](auto f) { return f % -3.25; }, "-3.25"},
        {"%1:0:1%", [](auto f) { return f % -0.5; }, "-0.5"},
        {"%01:6:2%", [](auto f) { return f % 3.25; }, "000003.25"},
        {"%1:6:2%", [](auto f) { return f % 3.25; }, "3     .25"},
    });
}

TEST(FormatString, ScanningAndPlaceholderFields)
{
    // A lone % at the end is dropped, and index 0, negative or too large indices expand to
    // nothing. The field 1.2 reads as width 12, and fields after the second are ignored. Zero
    // padding goes after a minus sign but star padding before it, and text holding a number is
    // printed in hex as that number.
    ExpectExpansions({
        {"%%", None, "%"},
        {"100%", None, "100"},
        {"a%%b%%%%", None, "a%b%%"},
        {"%1% %1%", [](auto f) { return f % Txt<decltype(f)>("x"); }, "x x"},
        {"%2%%1%", [](auto f) { return f % 1 % 2; }, "21"},
        {"%-1%", [](auto f) { return f % 1; }, ""},
        {"%10%", [](auto f) { return f % 1 % 2 % 3 % 4 % 5 % 6 % 7 % 8 % 9 % 10; }, "10"},
        {"%1:1.2%", [](auto f) { return f % Txt<decltype(f)>("ab"); }, "ab          "},
        {"%1:2:3:40%", [](auto f) { return f % Txt<decltype(f)>("a"); }, "a "},
        {"%1:--3%", [](auto f) { return f % Txt<decltype(f)>("ab"); }, "ab "},
        {"%:%", [](auto f) { return f % 1; }, ""},
        {"%99999999999%", [](auto f) { return f % 1; }, ""},
        {"%1:-5%", [](auto f) { return f % Txt<decltype(f)>("abc"); }, "abc  "},
        {"%01:-2%", [](auto f) { return f % 12345; }, "45"},
        {"%*1:4%", [](auto f) { return f % -7; }, "**-7"},
        {"%01:2%", [](auto f) { return f % -7; }, "-7"},
        {"%*1:4x%", [](auto f) { return f % 5; }, "0005"},
        {"%1:3x%", [](auto f) { return f % Txt<decltype(f)>("-2"); }, "FFFFFFFFFFFFFFFE"},
        {"%1%", [](auto f) { return f % 4000000000u; }, "4000000000"},
        {"%1%", [](auto f) { return f % std::numeric_limits<long long>::min(); },
         "-9223372036854775808"},
        {"%1%", [](auto f) { return f % std::numeric_limits<unsigned long long>::max(); }, "-1"},
        {"%1%", [](auto f) { return f % 'A'; }, "65"},
    });
}

TEST(FormatString, NumberArguments)
{
    const double nan = std::nan("");
    // Doubles are cut toward zero and keep a minus sign on a zero result, so -0.5 gives -0. Places
    // cut rather than round (1.9999 gives 1.999), and hex is ignored for doubles. Star padding
    // here goes after the sign, and :-3 on -1234 keeps the sign and two digits, giving -34.
    ExpectExpansions({
        {"%1%", [](auto f) { return f % 3.99; }, "3"},
        {"%1%", [](auto f) { return f % -3.99; }, "-3"},
        {"%1%", [](auto f) { return f % -0.0; }, "0"},
        {"%1%", [](auto f) { return f % -0.5; }, "-0"},
        {"%1:0:3%", [](auto f) { return f % 0.1; }, "0.100"},
        {"%1:0:3%", [](auto f) { return f % 1.9999; }, "1.999"},
        {"%1:0:-2%", [](auto f) { return f % 3.25; }, "3"},
        {"%1x%", [](auto f) { return f % 255.0; }, "255"},
        {"%01:5%", [](auto f) { return f % -3.0; }, "-0003"},
        {"%01:5:1%", [](auto f) { return f % -0.5; }, "-0000.5"},
        {"%1:5%", [](auto f) { return f % -3.0; }, "-3   "},
        {"%*1:4%", [](auto f) { return f % -3.0; }, "-**3"},
        {"%1:-2%", [](auto f) { return f % 1234.0; }, "34"},
        {"%1:-3%", [](auto f) { return f % -1234.0; }, "-34"},
        {"%1%", [](auto f) { return f % 1e20; }, "100000000000000000000"},
        {"%1%", [=](auto f) { return f % nan; }, "nan"},
        {"%1:0:2%", [](auto f) { return f % -std::numeric_limits<double>::infinity(); },
         "-inf.00"},
    });

    // 1e300 has 301 integer digits, so the text is those 301 digits, the point and 400 places.
    std::string big = (FormatString::Create("%1:0:400%") % 1e300).Result();
    EXPECT_EQ(big.size(), 301u + 1 + 400);
}

TEST(FormatString, WidthAndPrecisionStopAt1024)
{
    auto abc = [](auto f) { return f % Txt<decltype(f)>("abc"); };
    // Every width, however large, overflowing or negative, stops at 1024. With zero padding the
    // sign counts toward it: a minus, 1022 zeros, then 7. With a star and width -3000 the integer
    // part is padded to 1024 before the fraction is added. Index 4294967297 does not wrap round to
    // 1.
    ExpectExpansions({
        {"%1:1024%", abc, "abc" + std::string(1021, ' ')},
        {"%1:1025%", abc, "abc" + std::string(1021, ' ')},
        {"%1:2147483647%", abc, "abc" + std::string(1021, ' ')},
        {"%1:4294967299%", abc, "abc" + std::string(1021, ' ')},
        {"%1:99999999999999999999%", abc, "abc" + std::string(1021, ' ')},
        {"%1:-2147483648%", abc, "abc" + std::string(1021, ' ')},
        {"%01:5000%", [](auto f) { return f % -7; }, "-" + std::string(1022, '0') + "7"},
        {"%1:2147483647x%", [](auto f) { return f % 255; }, std::string(1022, '0') + "FF"},
        {"%1:0:2147483647%", [](auto f) { return f % 0.0; }, "0." + std::string(1024, '0')},
        {"%*1:-3000:3000%", [](auto f) { return f % 0.0; },
         std::string(1023, '*') + "0." + std::string(1024, '0')},
        {"%4294967297%", [](auto f) { return f % 1; }, ""},
    });
}

TEST(FormatString, FormattersAreValues)
{
    // Each % on base builds a new formatter, so two and three each see only their own second
    // argument, and base still expands to 1-.
    const FormatString base = FormatString::Create("%1%-%2%") % 1;
    FormatString two = base % 2;
    FormatString three = base % 3;
    EXPECT_EQ(two.Result(), "1-2");
    EXPECT_EQ(three.Result(), "1-3");
    EXPECT_EQ(two.Result(), "1-2");
    EXPECT_EQ(base.Result(), "1-");

    std::string text = "from a string";
    EXPECT_EQ((FormatString::Create("<%1%>") % text).Result(), "<from a string>");
    EXPECT_EQ((FormatString::Create("<%1%>") % static_cast<const char*>(nullptr)).Result(), "<>");
}

TEST(WideFormatString, KeepsUnitsAboveTheByteRange)
{
    // Units above the byte range pass through the format, the arguments and the fill, and the
    // argument 2, having no placeholder, is dropped.
    EXPECT_EQ((WideFormatString::Create(L"\u20AC%1%") % L"\u0100" % 2).Result(), L"\u20AC\u0100");
    EXPECT_EQ((WideFormatString::Create(L"%\u00B71:4%") % 5).Result(), L"\u00B7\u00B7\u00B75");
    EXPECT_EQ((WideFormatString::Create(L"%01:4%") % std::wstring(L"-7")).Result(), L"-007");
}
