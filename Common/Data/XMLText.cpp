/*
 * Escapes and unescapes the five XML special characters, and supplies small helpers that search,
 * compare and trim 8-bit text, some of them without regard to case. Decoding scans once for '&'
 * and asks MatchEntity whether a known entity name and a ';' follow. The plain runs between
 * matches are copied in blocks. All case folding goes through ToUpperClassic, which changes only
 * a-z.
 */
#include "Data/XMLText.h"

#include "Util/DebugLog.h"

#include <cstring>

namespace QZ::Strings
{
namespace
{
struct Entity
{
    const char* name; // between '&' and ';', upper case
    char character;
};

// The five entities DecodeEntities recognises. Names are stored upper case and only the text side
// is folded, so "&lt;" and "&LT;" both match.
constexpr Entity Entities[] = {
    {"LT", '<'}, {"AMP", '&'}, {"GT", '>'}, {"APOS", '\''}, {"QUOT", '"'},
};

// Length of the entity at text[pos] ('&' .. ';') and its character; 0 when
// none starts there.
size_t MatchEntity(std::string_view text, size_t pos, char& character)
{
    for (const Entity& entity : Entities)
    {
        size_t nameLength = std::strlen(entity.name);
        // end is the index where the ';' must sit; for "&lt;" at pos 0 it is 3. Checking end
        // against the size first keeps the index in range and rejects an entity cut off at the end
        // of the text.
        size_t end = pos + 1 + nameLength;
        if (end >= text.size() || text[end] != ';')
            continue;
        bool equal = true;
        for (size_t i = 0; i < nameLength && equal; ++i)
            equal = ToUpperClassic(text[pos + 1 + i]) == entity.name[i];
        if (equal)
        {
            character = entity.character;
            // The length covers '&', the name and ';', so "&lt;" gives 4.
            return nameLength + 2;
        }
    }
    return 0;
}
}

std::string EncodeEntities(const std::string& text)
{
    // One pass gives what replacing "&" first and then the others gives.
    std::string result;
    result.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '\'': result += "&apos;"; break;
        case '"': result += "&quot;"; break;
        default: result += c; break;
        }
    }
    return result;
}

std::string DecodeEntities(std::string_view text)
{
    std::string result;
    AppendDecoded(result, text);
    return result;
}

void AppendDecoded(std::string& out, std::string_view text)
{
    out.reserve(out.size() + text.size());
    // run is the start of plain text not yet copied, and it is flushed in one append when an
    // entity or the end is reached. For "a&amp;b", the match at 1 copies "a" and adds '&'. pos
    // then jumps to 5 and run to 6, and the final append copies "b".
    size_t run = 0;
    for (size_t pos = 0; pos < text.size(); ++pos)
    {
        char character = 0;
        size_t length = text[pos] == '&' ? MatchEntity(text, pos, character) : 0;
        if (length == 0)
            continue;
        out.append(text.data() + run, pos - run);
        out += character;
        // Leaves pos on the ';', so the loop's ++pos resumes right after the entity.
        pos += length - 1;
        run = pos + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

std::string ReplaceAllNoCase(const std::string& text, const std::string& searched, const std::string& replacement)
{
    return ReplaceFound(text, searched, replacement, [&](size_t pos) { return FindNoCase(text, searched, pos); });
}

size_t FindNoCase(const std::string& text, const std::string& searched, size_t start)
{
    // Testing start first keeps text.size() - start from wrapping around. An empty searched string
    // matches at start whenever start is at most the size.
    if (start > text.size() || searched.size() > text.size() - start)
        return std::string::npos;
    for (size_t pos = start; pos + searched.size() <= text.size(); ++pos)
    {
        size_t i = 0;
        while (i < searched.size() && ToUpperClassic(text[pos + i]) == ToUpperClassic(searched[i]))
            ++i;
        if (i == searched.size())
            return pos;
    }
    return std::string::npos;
}

bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a != 0 && *b != 0; ++a, ++b)
    {
        if (ToUpperClassic(*a) != ToUpperClassic(*b))
            return false;
    }
    // True only when both strings ended together, so "ab" does not equal "abc".
    return *a == *b;
}

char ToUpperClassic(char c)
{
    // Only ASCII a-z is folded; bytes above 127, ISO-8859-1 letters included, pass through
    // unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string RepeatChar(char c, uint32_t count)
{
    return std::string(count, c);
}

std::string TrimRightChar(const std::string& text, char c)
{
    std::string result = text;
    TrimRightCharInPlace(result, c);
    return result;
}

std::string TrimChar(const std::string& text, char c)
{
    std::string result = text;
    TrimCharInPlace(result, c);
    return result;
}

void TrimRightCharInPlace(std::string& text, char c)
{
    size_t end = text.size();
    while (end > 0 && text[end - 1] == c)
        --end;
    text.resize(end);
}

void TrimCharInPlace(std::string& text, char c)
{
    TrimRightCharInPlace(text, c);
    size_t begin = 0;
    while (begin < text.size() && text[begin] == c)
        ++begin;
    text.erase(0, begin);
}

std::string TrimSuffix(const std::string& text, const std::string& suffix)
{
    // With an empty suffix, end would never shrink and the loop below would not stop.
    if (suffix.empty())
        return text;
    size_t end = text.size();
    // Removes every trailing copy: "a.." with suffix "." gives "a", and "..." gives "".
    while (end >= suffix.size() && text.compare(end - suffix.size(), suffix.size(), suffix) == 0)
        end -= suffix.size();
    return text.substr(0, end);
}

std::string SubStr(const std::string& text, uint32_t offset)
{
    // An offset equal to the length also logs, even though substr would return "" for it.
    if (offset >= text.size())
    {
        DebugLog("SubStr Offset zu gross!");
        return std::string();
    }
    return text.substr(offset);
}
}
