#pragma once
#include "Data/XMLElement.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <unordered_map>

// Scans of the text between "<" and ">" for the XML reader, by plain loops
// and 16 bytes at a time: the library's searches cost a call each, too much
// for a few bytes.
namespace QZ::Strings
{
// The first "<" or ">" at or after start; the length when there is none.
size_t FindBracket(const char* text, size_t start, size_t length);
// The first c at or after start; npos when there is none.
inline size_t FindChar(std::string_view text, char c, size_t start = 0)
{
    for (size_t i = start; i < text.size(); ++i)
    {
        if (text[i] == c)
            return i;
    }
    return std::string_view::npos;
}

// The first ">" outside square brackets, where a "<!" declaration ends;
// npos when there is none.
size_t DeclarationEnd(std::string_view text);
// Space, tab, carriage return or line feed.
inline bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// White space and quotes: where the attribute scan stops.
inline constexpr std::array<bool, 256> ScanStops = [] {
    std::array<bool, 256> stops{};
    for (unsigned char c : {' ', '\t', '\r', '\n', '"', '\''})
        stops[c] = true;
    return stops;
}();
inline bool IsScanStop(char c)
{
    return ScanStops[static_cast<unsigned char>(c)];
}

// No white space and no quote: the tag is one type name.
bool IsBareType(std::string_view tag);
// The attribute name or value without one pair of double quotes around it,
// then without one pair of apostrophes.
inline std::string_view Unquote(std::string_view text)
{
    if (text.size() > 1 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (text.size() > 1 && text.front() == '\'' && text.back() == '\'')
        text = text.substr(1, text.size() - 2);
    return text;
}

// The attributes of one tag as read from a file, set on its element. Each
// value is stored in its encoded form; one that holds no entity and no
// character to encode is stored without a copy. A name read again replaces
// its value in place. A tag that may hold many attributes finds their names
// in a table, so that its reading costs no walk over the list per attribute.
// The names are views of the tag text, which outlives the reading.
class ReadAttributes
{
public:
    // At most that many attributes follow.
    ReadAttributes(XMLElement& element, size_t bound);
    void Set(std::string_view name, std::string_view value);
    // Every attribute is removed, for a reading that starts afresh.
    void Clear();

private:
    XMLElement& m_element;
    bool m_indexed;
    std::unordered_map<std::string_view, uint32_t> m_indexes;
};
// Reads a tag of the common form in one pass: a type, then attributes
// name="value" or name='value', one space after the type and spaces after
// each attribute. Sets the type and the attributes as the general reading
// does and answers true; for any other form answers false, with the element
// perhaps partly set.
bool ReadSimpleTag(std::string_view tag, XMLElement& element, ReadAttributes& attributes);
}
