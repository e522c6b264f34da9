#pragma once
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// Number printers and parsers, narrow/wide conversion and a range-checked
// substring. Narrow and wide text convert byte for 16-bit unit, with no
// multi-byte encoding. The parsers never fail: text that does not start as a
// number gives 0, a number followed by other characters the number read so
// far, and integer arithmetic wraps modulo 2^64.

std::string ToString(const char* text);
std::string ToString(std::string_view text);
std::string ToString(int64_t value);
// The truncated integer part, "." and up to six fraction digits.
std::string ToString(double value);
template <std::integral T>
std::string ToString(T value)
{
    return ToString(static_cast<int64_t>(value));
}

std::string ToNarrowString(const char* text);
std::string ToNarrowString(std::string_view text);
// Each unit keeps its low 8 bits.
std::string ToNarrowString(std::wstring_view text);

// Each byte becomes the unit of the same value.
std::wstring ToWideString(const char* text);
std::wstring ToWideString(std::string_view text);
std::wstring ToWideString(std::wstring_view text);
std::wstring ToWideString(int64_t value);
std::wstring ToWideString(double value);
template <std::integral T>
std::wstring ToWideString(T value)
{
    return ToWideString(static_cast<int64_t>(value));
}

// Upper-case digits, two per byte (5 gives 05), padded with '0' to minWidth;
// minWidth 0 drops the leading zeros (5 gives 5, 0 gives 0).
std::string ToHexString(uint64_t value, uint32_t minWidth);
// 0-15 for a hexadecimal digit of either case, -1 for any other character.
int HexValue(char32_t c);
std::wstring ToHexWideString(uint64_t value, uint32_t minWidth);
// Two upper-case digits per byte, high nibble first.
std::string BytesToHexString(const void* bytes, uint32_t length);
std::wstring BytesToHexWideString(const void* bytes, uint32_t length);

// Blanks are skipped anywhere; a '-' before the number is its sign; a
// fraction after '.'; an exponent of ten after 'e' or 'E' with its own sign.
double StringToDouble(std::string_view text);
double StringToDouble(std::wstring_view text);
float StringToFloat(std::string_view text);
float StringToFloat(std::wstring_view text);

// A "0x" or '#' prefix selects base 16, as does base 16 itself; any other
// base is decimal. Leading blanks are skipped; in decimal a '-' directly
// after them negates (two's complement for the unsigned forms).
int64_t StringToI64(std::string_view text, int base);
int64_t StringToI64(std::wstring_view text, int base);
uint64_t StringToU64(std::string_view text, int base);
uint64_t StringToU64(std::wstring_view text, int base);
// The low 32 bits of the 64-bit result.
int32_t StringToInt(std::string_view text, int base);
int32_t StringToInt(std::wstring_view text, int base);
long StringToLong(std::string_view text, int base);
long StringToLong(std::wstring_view text, int base);
uint32_t StringToUInt(std::string_view text, int base);
uint32_t StringToUInt(std::wstring_view text, int base);
unsigned long StringToULong(std::string_view text, int base);
unsigned long StringToULong(std::wstring_view text, int base);

// At most length characters from offset, cut at the end of the text; empty
// when offset is at or past the end. Out-of-range requests are logged.
std::string SubStr(std::string_view text, uint32_t offset, uint32_t length);
