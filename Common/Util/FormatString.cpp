/*
 * Collects arguments and expands a format whose placeholders sit between two percent signs. Each
 * placeholder names a 1-based argument, then optional width and precision fields separated by
 * colons. Texts and integers are stored as text when added, while numbers keep their double value.
 * All formatting happens in Result, which yields an empty text when memory runs out. The code is
 * built for char and wchar_t through the explicit instantiations at the end.
 */
#include "Util/FormatString.h"

#include "Util/TextConversions.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <type_traits>

namespace
{
// Widths and precisions come from outside texts; larger ones are cut to this.
constexpr int32_t FieldLimit = 1024;

template <typename Char>
std::basic_string<Char> DecimalText(int64_t value)
{
    if constexpr (std::is_same_v<Char, char>)
        return ToString(value);
    else
        return ToWideString(value);
}

template <typename Char>
std::basic_string<Char> HexText(uint64_t value, uint32_t minWidth)
{
    if constexpr (std::is_same_v<Char, char>)
        return ToHexString(value, minWidth);
    else
        return ToHexWideString(value, minWidth);
}

// Decimal digits of the integer part of a non-negative value.
template <typename Char>
std::basic_string<Char> IntegerDigits(double magnitude)
{
    if (std::isnan(magnitude))
        return {Char('n'), Char('a'), Char('n')};
    if (std::isinf(magnitude))
        return {Char('i'), Char('n'), Char('f')};
    double whole = std::trunc(magnitude);
    // This is 2^63 as a double: anything smaller fits int64_t, and larger values go through %.0f,
    // whose at most 309 digits fit the 400-byte buffer.
    if (whole < 9223372036854775808.0)
        return DecimalText<Char>(int64_t(whole));
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", whole);
    std::basic_string<Char> text;
    for (const char* c = digits; *c; ++c)
        text += Char(*c);
    return text;
}

// Pads text to width with the fill in front, or with blanks behind when no
// fill is set; keepEnd then cuts it to its last width characters. With
// zeroAfterSign a '0' fill goes behind a leading '-'.
template <typename Char>
void Pad(std::basic_string<Char>& text, int64_t width, bool keepEnd, Char fill, bool hasFill,
         bool zeroAfterSign)
{
    size_t w = size_t(width);
    if (w != 0 && text.size() < w)
    {
        size_t missing = w - text.size();
        if (!hasFill)
            text.append(missing, Char(' '));
        else if (zeroAfterSign && fill == Char('0') && !text.empty() && text[0] == Char('-'))
            text.insert(1, missing, fill);
        else
            text.insert(0, missing, fill);
    }
    // Example: 12345 with width -3 keeps 345.
    if (keepEnd && text.size() > w)
        text.erase(0, text.size() - w);
}
}

template <typename Char>
struct BasicFormatString<Char>::Placeholder
{
    // 1-based index into the arguments; 0 or an index past the end expands to nothing.
    int32_t argument = 0;
    int32_t width = 0;
    int32_t precision = 0;
    Char fill = 0;
    bool hasFill = false;
    bool hex = false;

    // A negative width keeps the end; the magnitude is the width.
    int64_t WidthMagnitude() const { return width < 0 ? -int64_t(width) : int64_t(width); }
};

template <typename Char>
BasicFormatString<Char> BasicFormatString<Char>::Create(TextView format)
{
    BasicFormatString formatter;
    formatter.m_format = Text(format);
    return formatter;
}

template <typename Char>
void BasicFormatString<Char>::AddText(TextView text)
{
    Argument argument;
    argument.text = Text(text);
    m_arguments.push_back(std::move(argument));
}

template <typename Char>
void BasicFormatString<Char>::AddInteger(int64_t value)
{
    Argument argument;
    // Kept as decimal text, so a hex placeholder has to parse it back.
    argument.text = DecimalText<Char>(value);
    m_arguments.push_back(std::move(argument));
}

template <typename Char>
void BasicFormatString<Char>::AddNumber(double value)
{
    Argument argument;
    argument.value = value;
    argument.kind = Argument::KindNumber;
    m_arguments.push_back(std::move(argument));
}

template <typename Char>
typename BasicFormatString<Char>::Text BasicFormatString<Char>::Result() const
{
    try
    {
        return Expand();
    }
    catch (const std::bad_alloc&)
    {
        return Text();
    }
}

template <typename Char>
typename BasicFormatString<Char>::Text BasicFormatString<Char>::Expand() const
{
    Text result;
    Text buffer;
    bool inside = false;
    for (Char c : m_format)
    {
        if (c == Char('%'))
        {
            if (inside)
            {
                // An empty pair, %%, yields one percent sign; a placeholder still open at the end
                // of the format is dropped.
                if (buffer.empty())
                    result += c;
                else
                    result += ExpandPlaceholder(buffer);
            }
            buffer.clear();
            inside = !inside;
        }
        else if (inside)
        {
            buffer += c;
        }
        else
        {
            result += c;
        }
    }
    return result;
}

template <typename Char>
typename BasicFormatString<Char>::Text BasicFormatString<Char>::ExpandPlaceholder(
    const Text& buffer) const
{
    Placeholder placeholder;
    // Each colon moves on to the next of these three fields; a fourth field or later is parsed but
    // dropped.
    int32_t* fields[] = {&placeholder.argument, &placeholder.width, &placeholder.precision};
    size_t fieldsEnded = 0;
    uint32_t number = 0;
    bool minus = false;
    auto endField = [&] {
        if (fieldsEnded < 3)
        {
            int32_t value = int32_t(number);
            // The argument index is not capped; width and precision are limited to FieldLimit in
            // magnitude and keep their sign.
            if (fieldsEnded > 0 && value > FieldLimit)
                value = FieldLimit;
            *fields[fieldsEnded++] = minus ? -value : value;
        }
        number = 0;
        minus = false;
    };
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        Char c = buffer[i];
        // A first character 0 is the fill, not a digit. Any other first character with no meaning
        // of its own is also the fill, so *1:5 pads with stars.
        if (c == Char('0') && i == 0)
        {
            placeholder.fill = c;
            placeholder.hasFill = true;
        }
        else if (c >= Char('0') && c <= Char('9'))
        {
            uint32_t digit = uint32_t(c - Char('0'));
            // Saturates at INT32_MAX instead of overflowing.
            number = number > (uint32_t(INT32_MAX) - digit) / 10 ? uint32_t(INT32_MAX)
                                                                 : number * 10 + digit;
        }
        else if (c == Char('-'))
        {
            // A minus anywhere in a field makes that field negative.
            minus = true;
        }
        else if (c == Char(':'))
        {
            endField();
        }
        else if (c == Char('x'))
        {
            placeholder.hex = true;
        }
        else if (i == 0)
        {
            placeholder.fill = c;
            placeholder.hasFill = true;
        }
    }
    endField();

    if (placeholder.argument <= 0 || size_t(placeholder.argument) > m_arguments.size())
        return Text();
    const Argument& argument = m_arguments[size_t(placeholder.argument) - 1];
    if (argument.kind == Argument::KindNumber)
        return ExpandNumber(argument, placeholder);
    return ExpandText(argument, placeholder);
}

template <typename Char>
typename BasicFormatString<Char>::Text BasicFormatString<Char>::ExpandText(
    const Argument& argument, const Placeholder& placeholder) const
{
    int64_t width = placeholder.WidthMagnitude();
    Text text = argument.text;
    if (placeholder.hex)
        text = HexText<Char>(uint64_t(StringToI64(text, 10)), uint32_t(width));
    // Example: text 42 with %01:5% becomes 00042; without a fill, as in %1:5%, the blanks go
    // behind.
    Pad(text, width, placeholder.width < 0, placeholder.fill, placeholder.hasFill, true);
    return text;
}

template <typename Char>
typename BasicFormatString<Char>::Text BasicFormatString<Char>::ExpandNumber(
    const Argument& argument, const Placeholder& placeholder) const
{
    double magnitude = std::fabs(argument.value);
    bool negative = argument.value < 0;
    int64_t width = placeholder.WidthMagnitude();
    // The sign takes one place of the width.
    if (negative && width != 0)
        --width;
    Text digits = IntegerDigits<Char>(magnitude);
    Pad(digits, width, placeholder.width < 0, placeholder.fill, placeholder.hasFill, false);
    // The sign is added after padding, so a fill never lands in front of it here.
    Text text = negative ? Text(1, Char('-')) + digits : digits;
    if (placeholder.precision > 0)
    {
        text += Char('.');
        double shifted = magnitude;
        // Each decimal is cut from the shifted value, not rounded, and non-finite values give
        // zeros.
        for (int32_t i = 0; i < placeholder.precision; ++i)
        {
            shifted *= 10;
            int digit = std::isfinite(shifted) ? int(std::fmod(std::trunc(shifted), 10.0)) : 0;
            text += Char('0' + digit);
        }
    }
    return text;
}

template class BasicFormatString<char>;
template class BasicFormatString<wchar_t>;
