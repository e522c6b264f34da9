/*
 * Hand-written scans for the XML reader: a bracket search 16 bytes at a time with SSE2, the
 * bracket-aware end of a declaration, and a one-pass reader of common tags. ReadSimpleTag and the
 * general scan in XML::ScanAttributes share one ReadAttributes, which is cleared when the fast
 * reader gives up.
 */
#include "Data/XMLTagScan.h"

#include "Data/XMLText.h"

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cstdint>

namespace QZ::Strings
{
namespace
{
// What ends an attribute name of the common form.
constexpr std::array<bool, 256> NameStops = [] {
    std::array<bool, 256> stops = ScanStops;
    // With '=' added, a name in a="1" stops at the '='.
    stops['='] = true;
    return stops;
}();

bool IsNameStop(char c)
{
    return NameStops[static_cast<unsigned char>(c)];
}
}

size_t FindBracket(const char* text, size_t start, size_t length)
{
    const __m128i open = _mm_set1_epi8('<');
    const __m128i close = _mm_set1_epi8('>');
    size_t i = start;
    for (; i + 16 <= length; i += 16)
    {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        // Each mask bit marks one byte equal to either bracket, so the lowest set bit is the first
        // match in the block.
        int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, open), _mm_cmpeq_epi8(block, close)));
        if (found != 0)
            return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
    // Fewer than 16 remaining bytes are checked one at a time.
    while (i < length && text[i] != '<' && text[i] != '>')
        ++i;
    return i;
}

size_t DeclarationEnd(std::string_view text)
{
    // Wide enough for a count of every byte of the text.
    int64_t brackets = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A '>' inside square brackets is skipped. For example, "!DOCTYPE a [<!ENTITY b>]>" ends
        // at its last '>'.
        if (text[i] == '[')
            ++brackets;
        else if (text[i] == ']')
            --brackets;
        else if (text[i] == '>' && brackets == 0)
            return i;
    }
    return std::string_view::npos;
}

bool IsBareType(std::string_view tag)
{
    for (char c : tag)
    {
        if (IsScanStop(c))
            return false;
    }
    return true;
}

namespace
{
// Tags with more attributes than this find their names in a table.
constexpr size_t IndexedAttributes = 16;
}

ReadAttributes::ReadAttributes(XMLElement& element, size_t bound)
    : m_element(element), m_indexed(bound > IndexedAttributes)
{
    if (m_indexed)
        m_indexes.reserve(bound);
}

void ReadAttributes::Set(std::string_view name, std::string_view value)
{
    std::string encoded;
    if (!IsPlainText(value))
    {
        encoded = EncodeEntities(DecodeEntities(value));
        value = encoded;
    }
    if (!m_indexed)
    {
        m_element.SetEncodedAttribute(name, value);
        return;
    }
    // A new name's index is the attribute count before it is added; a repeated name overwrites
    // that slot.
    auto [held, added] = m_indexes.try_emplace(name, m_element.AttributeCount());
    if (added)
        m_element.AddEncodedAttribute(name, value);
    else
        m_element.SetEncodedAttributeValue(held->second, value);
}

void ReadAttributes::Clear()
{
    m_element.ClearAttributes();
    m_indexes.clear();
}

bool ReadSimpleTag(std::string_view tag, XMLElement& element, ReadAttributes& attributes)
{
    size_t i = 0;
    // A type may hold "=", an attribute name may not.
    while (i < tag.size() && !IsScanStop(tag[i]))
        ++i;
    // An empty type, or a type ending at a tab, line break or quote, is left to the general scan.
    if (i == 0 || (i < tag.size() && tag[i] != ' '))
        return false;
    element.SetType(tag.substr(0, i));
    // After the type exactly one space, then an attribute or the end.
    if (i < tag.size())
        ++i;
    while (i < tag.size())
    {
        size_t name = i;
        while (i < tag.size() && !IsNameStop(tag[i]))
            ++i;
        if (i == name || i + 1 >= tag.size() || tag[i] != '=' || (tag[i + 1] != '"' && tag[i + 1] != '\''))
            return false;
        size_t equals = i;
        size_t value = i + 1;
        size_t close = FindChar(tag, tag[value], value + 1);
        // The closing quote must end the tag or be followed by a space, so a="1"b="2" falls back
        // to the general scan.
        if (close == std::string_view::npos || (close + 1 < tag.size() && tag[close + 1] != ' '))
            return false;
        attributes.Set(tag.substr(name, equals - name), Unquote(tag.substr(value, close + 1 - value)));
        i = close + 1;
        while (i < tag.size() && tag[i] == ' ')
            ++i;
    }
    return true;
}
}
