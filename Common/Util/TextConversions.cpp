/*
 * Converts numbers to text and back, and narrow text to wide and back, with the work done by
 * unnamed-namespace helpers that the public overloads only wrap. Wide printers widen the narrow
 * result one byte per unit. One parser template serves narrow and wide input and stops silently at
 * the first character it cannot use. The 32-bit parsers truncate the 64-bit result.
 */
#include "Util/TextConversions.h"

#include "Util/DebugLog.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
const char kHexDigits[] = "0123456789ABCDEF";

template <typename Char>
bool IsDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char>
std::basic_string<Char> Widen(std::string_view text)
{
    std::basic_string<Char> result(text.size(), Char());
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = Char(static_cast<unsigned char>(text[i]));
    return result;
}

std::string DecimalText(int64_t value)
{
    if (value == 0)
        return "0";
    // Negating in unsigned arithmetic also covers the most negative value, whose magnitude
    // 9223372036854775808 has no positive int64_t form; 24 bytes hold its 19 digits and the sign.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    char digits[24];
    char* start = digits + sizeof digits;
    while (magnitude)
    {
        *--start = char('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (value < 0)
        *--start = '-';
    return std::string(start, digits + sizeof digits);
}

std::string DoubleText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    double magnitude = std::fabs(value);
    double whole = std::trunc(magnitude);
    char digits[400];
    // The buffer holds every digit of the largest double's integer part, which has 309.
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    std::string text = value < 0 ? "-" : "";
    text += digits;
    text += '.';
    // The fraction is rounded to millionths and its trailing zeros dropped: 2.5 gives micros
    // 500000, text "500000", then "2.5".
    double micros = std::round((magnitude - whole) * 1e6);
    // A fraction that rounds up to a whole million is held at 999999 rather than carried, so
    // 1.9999999 gives "1.999999".
    if (micros >= 1e6)
        micros = 999999;
    // A zero fraction adds no digits, so 3.0 gives "3.".
    if (micros > 0)
    {
        std::snprintf(digits, sizeof digits, "%06d", int(micros));
        std::string fraction = digits;
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += fraction;
    }
    return text;
}

std::string HexText(uint64_t value, uint32_t minWidth)
{
    std::string text;
    // Digits come in pairs per byte, so even 0 yields "00" before the width rules apply.
    do
    {
        text.insert(text.begin(), kHexDigits[value & 15]);
        text.insert(text.begin(), kHexDigits[(value >> 4) & 15]);
        value >>= 8;
    } while (value);
    if (minWidth == 0)
    {
        size_t first = text.find_first_not_of('0');
        // When every digit is 0 one is kept, so "00" becomes "0"; otherwise all leading zeros go,
        // so "0A" becomes "A".
        text.erase(0, first == std::string::npos ? text.size() - 1 : first);
    }
    else if (text.size() < minWidth)
    {
        // Padding only widens, so minWidth 1 still leaves 5 as "05".
        text.insert(0, minWidth - text.size(), '0');
    }
    return text;
}

std::string BytesHexText(const void* bytes, uint32_t length)
{
    std::string text;
    // A null pointer gives empty text whatever the length.
    if (!bytes)
        return text;
    text.reserve(size_t(length) * 2);
    const uint8_t* byte = static_cast<const uint8_t*>(bytes);
    for (uint32_t i = 0; i < length; ++i)
    {
        text += kHexDigits[byte[i] >> 4];
        text += kHexDigits[byte[i] & 15];
    }
    return text;
}

template <typename Char>
double ParseDouble(std::basic_string_view<Char> text)
{
    // Digits beyond what a double holds only move the decimal point.
    const double kMantissaLimit = 1e18;
    // The result is mantissa times ten to the power scale plus exponent; scale counts fraction
    // digits taken (down) and whole digits dropped past the limit (up).
    double mantissa = 0;
    int64_t scale = 0;
    bool started = false;
    bool negative = false;
    bool inFraction = false;
    bool inExponent = false;
    bool exponentStarted = false;
    bool exponentNegative = false;
    double exponent = 0;
    for (Char c : text)
    {
        // Blanks are skipped even between digits, so "1 000" reads as 1000.
        if (c == ' ')
            continue;
        if (inExponent)
        {
            if (IsDigit(c))
                exponent = exponent * 10 + int(c - '0');
            else if ((c == '-' || c == '+') && !exponentStarted)
                exponentNegative = c == '-';
            else
                break;
            // Set after a sign too, so only one sign is accepted and only before the exponent's
            // digits.
            exponentStarted = true;
            continue;
        }
        // Only a '-' before any other character is a sign; a later one, or a leading '+', ends the
        // number.
        if (c == '-' && !started)
        {
            negative = true;
            started = true;
            continue;
        }
        started = true;
        if (c == '.')
        {
            inFraction = true;
        }
        else if (c == 'e' || c == 'E')
        {
            inExponent = true;
        }
        else if (IsDigit(c))
        {
            // Once the mantissa is full, further whole digits only shift it by ten and further
            // fraction digits are ignored.
            if (mantissa < kMantissaLimit)
            {
                mantissa = mantissa * 10 + int(c - '0');
                if (inFraction)
                    --scale;
            }
            else if (!inFraction)
            {
                ++scale;
            }
        }
        else
        {
            break;
        }
    }
    double value = 0;
    // A zero mantissa skips the power, so "0e999" gives 0.
    if (mantissa != 0)
    {
        double power = double(scale) + (exponentNegative ? -exponent : exponent);
        // For "1.25e2": mantissa 125, scale -2, exponent 2, power 0, value 125; a negative power
        // divides by the positive one, so "1.25" is 125 / 100.
        value = power >= 0 ? mantissa * std::pow(10.0, power) : mantissa / std::pow(10.0, -power);
    }
    return negative ? -value : value;
}

float ToFloat(double value)
{
    // Doubles beyond float range become infinity of their sign instead of being converted out of
    // range.
    if (value > FLT_MAX)
        return HUGE_VALF;
    if (value < -FLT_MAX)
        return -HUGE_VALF;
    return float(value);
}

template <typename Char>
uint64_t ParseInteger(std::basic_string_view<Char> text, int base)
{
    size_t pos = 0;
    // Prefixes are checked before blanks are skipped and only with a lower-case x, so " 0x1F"
    // stops at the x and gives 0.
    if (text.size() >= 2 && text[0] == '0' && text[1] == 'x')
    {
        pos = 2;
        base = 16;
    }
    else if (!text.empty() && text[0] == '#')
    {
        pos = 1;
        base = 16;
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    uint64_t value = 0;
    if (base == 16)
    {
        // Hexadecimal takes no sign and stops at the first non-hex character.
        for (; pos < text.size(); ++pos)
        {
            int digit = HexValue(text[pos]);
            if (digit < 0)
                break;
            value = value * 16 + uint64_t(digit);
        }
        return value;
    }
    bool negative = pos < text.size() && text[pos] == '-';
    if (negative)
        ++pos;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = value * 10 + uint64_t(text[pos] - '0');
    // Negation wraps, so "-5" gives 2^64 - 5, which StringToI64 turns back into -5.
    return negative ? 0 - value : value;
}
}

std::string ToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string ToString(std::string_view text)
{
    return std::string(text);
}

std::string ToString(int64_t value)
{
    return DecimalText(value);
}

std::string ToString(double value)
{
    return DoubleText(value);
}

std::string ToNarrowString(const char* text)
{
    return ToString(text);
}

std::string ToNarrowString(std::string_view text)
{
    return std::string(text);
}

std::string ToNarrowString(std::wstring_view text)
{
    std::string result(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = char(text[i] & 0xFF);
    return result;
}

std::wstring ToWideString(const char* text)
{
    return text ? Widen<wchar_t>(text) : std::wstring();
}

std::wstring ToWideString(std::string_view text)
{
    return Widen<wchar_t>(text);
}

std::wstring ToWideString(std::wstring_view text)
{
    return std::wstring(text);
}

std::wstring ToWideString(int64_t value)
{
    return Widen<wchar_t>(DecimalText(value));
}

std::wstring ToWideString(double value)
{
    return Widen<wchar_t>(DoubleText(value));
}

std::string ToHexString(uint64_t value, uint32_t minWidth)
{
    return HexText(value, minWidth);
}

std::wstring ToHexWideString(uint64_t value, uint32_t minWidth)
{
    return Widen<wchar_t>(HexText(value, minWidth));
}

std::string BytesToHexString(const void* bytes, uint32_t length)
{
    return BytesHexText(bytes, length);
}

std::wstring BytesToHexWideString(const void* bytes, uint32_t length)
{
    return Widen<wchar_t>(BytesHexText(bytes, length));
}

double StringToDouble(std::string_view text)
{
    return ParseDouble(text);
}

double StringToDouble(std::wstring_view text)
{
    return ParseDouble(text);
}

float StringToFloat(std::string_view text)
{
    return ToFloat(ParseDouble(text));
}

float StringToFloat(std::wstring_view text)
{
    return ToFloat(ParseDouble(text));
}

int64_t StringToI64(std::string_view text, int base)
{
    return int64_t(ParseInteger(text, base));
}

int64_t StringToI64(std::wstring_view text, int base)
{
    return int64_t(ParseInteger(text, base));
}

uint64_t StringToU64(std::string_view text, int base)
{
    return ParseInteger(text, base);
}

uint64_t StringToU64(std::wstring_view text, int base)
{
    return ParseInteger(text, base);
}

int32_t StringToInt(std::string_view text, int base)
{
    // Going through uint32_t keeps the low 32 bits: "4294967295" gives -1.
    return int32_t(uint32_t(ParseInteger(text, base)));
}

int32_t StringToInt(std::wstring_view text, int base)
{
    return int32_t(uint32_t(ParseInteger(text, base)));
}

long StringToLong(std::string_view text, int base)
{
    // The long forms share the int32_t range of StringToInt, whatever the width of long.
    return StringToInt(text, base);
}

long StringToLong(std::wstring_view text, int base)
{
    return StringToInt(text, base);
}

uint32_t StringToUInt(std::string_view text, int base)
{
    return uint32_t(ParseInteger(text, base));
}

uint32_t StringToUInt(std::wstring_view text, int base)
{
    return uint32_t(ParseInteger(text, base));
}

unsigned long StringToULong(std::string_view text, int base)
{
    return StringToUInt(text, base);
}

unsigned long StringToULong(std::wstring_view text, int base)
{
    return StringToUInt(text, base);
}

std::string SubStr(std::string_view text, uint32_t offset, uint32_t length)
{
    if (offset >= text.size())
        DebugLog("SubStr Offset zu gross!");
    if (length >= 1000000)
        DebugLog("L\xE4" "nge zu gross");
    // The sum is taken in 64 bits so that a large offset plus length cannot wrap around and slip
    // past the check.
    if (uint64_t(offset) + length > text.size())
        DebugLog("L\xE4" "nge \xFC" "ber den Originalstring raus!");
    // Returning here is needed because substr throws when the offset exceeds the size; a too-long
    // length is cut by substr itself.
    if (offset >= text.size())
        return std::string();
    return std::string(text.substr(offset, length));
}

int HexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}
