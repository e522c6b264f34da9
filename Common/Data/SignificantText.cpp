/*
 * Formats a double with a chosen count of significant digits. std::to_chars produces correctly
 * rounded scientific text, the code takes the digits and the exponent apart, and then lays them
 * out in fixed or exponent form.
 */
#include "Data/SignificantText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

std::string SignificantText(double value, int digits)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    digits = std::clamp(digits, 1, 40);

    // "-d.ddde+XX": the correctly rounded digits and the exponent.
    char scientific[64];
    std::to_chars_result end =
        std::to_chars(scientific, scientific + sizeof(scientific), value, std::chars_format::scientific, digits - 1);
    const std::string text(scientific, end.ptr);
    const bool negative = text[0] == '-';
    const size_t exponentAt = text.find('e');
    const int exponent = std::atoi(text.c_str() + exponentAt + 1);
    std::string mantissa;
    for (size_t i = negative ? 1 : 0; i < exponentAt; ++i)
        if (text[i] != '.')
            mantissa += text[i];
    // Zeros at the end are dropped, but one digit always stays, so zero keeps "0".
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    std::string result = negative ? "-" : "";
    // For example, 12.5 with 4 digits gives "1.250e+01", so the mantissa is "125" and the exponent
    // 1. With two integer digits that becomes "12.5". 1234.5 with 3 digits has exponent 3, which
    // is not below 3, so it gives "1.23e+003".
    if (exponent >= -5 && exponent < digits)
    {
        if (exponent < 0)
            return result + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        if (mantissa.size() < integerDigits)
            mantissa.append(integerDigits - mantissa.size(), '0');
        return result + mantissa.substr(0, integerDigits) + "." + mantissa.substr(integerDigits);
    }
    std::string exponentDigits = std::to_string(std::abs(exponent));
    if (exponentDigits.size() < 3)
        exponentDigits.insert(0, 3 - exponentDigits.size(), '0');
    return result + mantissa.substr(0, 1) + "." + mantissa.substr(1) + "e" + (exponent < 0 ? "-" : "+") +
           exponentDigits;
}
