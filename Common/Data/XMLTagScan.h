#pragma once
#include "Data/XMLElement.h"

#include <cstddef>
#include <string_view>

// Scans of the text between "<" and ">" for the XML reader, by plain loops
// and 16 bytes at a time: the library's searches cost a call each, too much
// for a few bytes.
namespace QZ::Strings
{
// The first "<" or ">" at or after start; the length when there is none.
size_t FindBracket(const char* text, size_t start, size_t length);
// The first c at or after start; npos when there is none.
size_t FindChar(std::string_view text, char c, size_t start = 0);
// True when the text holds "!--".
bool HoldsCommentMark(std::string_view text);
// Space, tab, carriage return or line feed.
bool IsWhite(char c);
// No white space and no quote: the tag is one type name.
bool IsBareType(std::string_view tag);
// The attribute name or value without one pair of double quotes around it,
// then without one pair of apostrophes.
std::string_view Unquote(std::string_view text);
// Reads a tag of the common form in one pass: a type, then attributes
// name="value" or name='value', one space after the type and spaces after
// each attribute. Sets the type and the attributes as the general reading
// does and answers true; for any other form answers false, with the element
// perhaps partly set.
bool ReadSimpleTag(std::string_view tag, XMLElement& element);
}
