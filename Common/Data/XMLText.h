#pragma once
#include "Util/TextReplace.h"

#include <cstdint>
#include <string>
#include <string_view>

// Text helpers of the XML layer. All texts are 8-bit (ISO-8859-1).
namespace QZ::Strings
{
// "&" "<" ">" "'" and the double quote as entities; "&" goes first.
std::string EncodeEntities(const std::string& text);
// One left-to-right pass: &lt; &amp; &gt; &apos; &quot; in any letter case
// become their characters. Anything else, numeric references and an '&'
// that starts no entity included, stays as it is.
std::string DecodeEntities(std::string_view text);
// The same, appended to out.
void AppendDecoded(std::string& out, std::string_view text);
// True when the text holds none of the five characters above: it is its
// own encoded and decoded form.
inline bool IsPlainText(std::string_view text)
{
    for (char c : text)
    {
        if (c == '&' || c == '<' || c == '>' || c == '\'' || c == '"')
            return false;
    }
    return true;
}

using ::ReplaceAll;
std::string ReplaceAllNoCase(const std::string& text, const std::string& searched, const std::string& replacement);
// First position at or after start where searched matches without regard
// to the case of a-z; npos when there is none.
size_t FindNoCase(const std::string& text, const std::string& searched, size_t start);
// Equal texts, compared by a plain loop: most are a few bytes.
inline bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Equal when the texts match without regard to the case of a-z.
bool EqualsNoCase(const char* a, const char* b);
char ToUpperClassic(char c);
std::string RepeatChar(char c, uint32_t count);

std::string TrimRightChar(const std::string& text, char c);
std::string TrimChar(const std::string& text, char c);
// The same trims, done in place.
void TrimRightCharInPlace(std::string& text, char c);
void TrimCharInPlace(std::string& text, char c);
// Removes the suffix as long as the text ends with it.
std::string TrimSuffix(const std::string& text, const std::string& suffix);
// The text from the offset to the end; "" with a log line when the offset
// is not below the length.
std::string SubStr(const std::string& text, uint32_t offset);
}
