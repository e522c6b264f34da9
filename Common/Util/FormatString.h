#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Texts with numbered placeholders: "level%1%" % 3 gives level3, "%%" is a
// percent sign. A placeholder holds up to three fields separated by ':':
// argument number, width and precision. A '0' or any other non-digit as its
// first character is the fill character, a '-' makes its field negative
// and an 'x' asks for hexadecimal. Without a fill a positive width pads with
// blanks at the end; a negative width keeps only the last characters.
// Numbers saturate instead of wrapping; width and precision stop at 1024.
// Arguments are converted to text when added, so a placeholder may use one
// any number of times and in any order; only doubles stay numbers, whose
// precision gives the count of fraction digits (cut, not rounded).
template <typename Char>
class BasicFormatString
{
public:
    using Text = std::basic_string<Char>;
    using TextView = std::basic_string_view<Char>;

    struct Argument
    {
        enum : int32_t
        {
            KindText = 0,
            KindNumber = 1
        };
        Text text;
        double value = 0;
        int32_t kind = KindText;
    };

    static BasicFormatString Create(TextView format);

    // The expanded text; the formatter stays unchanged. Empty when memory
    // runs out.
    Text Result() const;

    friend BasicFormatString operator%(BasicFormatString formatter, const Char* text)
    {
        formatter.AddText(text ? TextView(text) : TextView());
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, TextView text)
    {
        formatter.AddText(text);
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, int value)
    {
        formatter.AddInteger(value);
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, long value)
    {
        formatter.AddInteger(value);
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, long long value)
    {
        formatter.AddInteger(value);
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, unsigned int value)
    {
        formatter.AddInteger(int64_t(value));
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, unsigned long value)
    {
        formatter.AddInteger(int64_t(value));
        return formatter;
    }
    // The 64 bits are read as signed.
    friend BasicFormatString operator%(BasicFormatString formatter, unsigned long long value)
    {
        formatter.AddInteger(int64_t(value));
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, bool value)
    {
        formatter.AddInteger(value ? 1 : 0);
        return formatter;
    }
    friend BasicFormatString operator%(BasicFormatString formatter, double value)
    {
        formatter.AddNumber(value);
        return formatter;
    }
    // Other pointers (also texts of the other width) would silently become bool.
    template <typename T>
    friend BasicFormatString operator%(BasicFormatString formatter, const T* pointer) = delete;

private:
    struct Placeholder;

    void AddText(TextView text);
    void AddInteger(int64_t value);
    void AddNumber(double value);

    Text Expand() const;
    Text ExpandPlaceholder(const Text& buffer) const;
    Text ExpandText(const Argument& argument, const Placeholder& placeholder) const;
    Text ExpandNumber(const Argument& argument, const Placeholder& placeholder) const;

    Text m_format;
    std::vector<Argument> m_arguments;
};

extern template class BasicFormatString<char>;
extern template class BasicFormatString<wchar_t>;

using FormatString = BasicFormatString<char>;
using WideFormatString = BasicFormatString<wchar_t>;
