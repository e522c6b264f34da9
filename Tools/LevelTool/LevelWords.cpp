/*
 * Splits one source line into words, options and an optional here-text tag, converts option text
 * into numbers, byte buffers and pairs, and provides Quote, FitsHereText and HereTag for writing
 * text back. The LevelLine constructor tokenizes the whole line at once. Option then removes each
 * key it reads, so that Finish, called after a block has read its options, can report whatever is
 * left. All number conversions go through Content::ParseNumber with the range given for each
 * field.
 */
#include "LevelWords.h"
#include "ContentError.h"
#include "SourceReader.h"

#include <cstdio>

namespace LevelText
{
namespace
{
bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A quoted word from the opening quote at i; i ends behind the closing one.
std::string ReadQuoted(const Content::SourceReader& source, const std::string& line, size_t& i)
{
    std::string text;
    for (++i; i < line.size() && line[i] != '"'; ++i)
    {
        if (line[i] != '\\')
        {
            text += line[i];
            continue;
        }
        if (++i == line.size())
            break;
        switch (line[i])
        {
        case '\\': text += '\\'; break;
        case '"': text += '"'; break;
        case 'n': text += '\n'; break;
        case 'r': text += '\r'; break;
        case 't': text += '\t'; break;
        case 'x':
        {
            // "i + 2 < line.size()" needs one more character after the two digits, so "\x4" or a
            // text cut off after the digits fails.
            const int high = i + 2 < line.size() ? HexDigit(line[i + 1]) : -1;
            const int low = high >= 0 ? HexDigit(line[i + 2]) : -1;
            if (low < 0)
                source.Fail("\\x needs two hexadecimal digits");
            text += char(high * 16 + low);
            i += 2;
            break;
        }
        default: source.Fail(std::string("unknown escape \\") + line[i]);
        }
    }
    if (i >= line.size())
        source.Fail("a quoted text is not closed");
    ++i;
    // A closing quote must be followed by a blank or the end of the line, so "a"b fails.
    if (i < line.size() && !Blank(line[i]))
        source.Fail("a quoted text runs into the next word");
    return text;
}

std::string ReadBare(const Content::SourceReader& source, const std::string& line, size_t& i)
{
    const size_t start = i;
    // Stops at '=' so that the constructor can see an option; the word returned may be empty.
    while (i < line.size() && !Blank(line[i]) && line[i] != '=')
    {
        if (line[i] == '"')
            source.Fail("a quote inside a word");
        ++i;
    }
    return line.substr(start, i - start);
}
}

LevelLine::LevelLine(const Content::SourceReader& source, const std::string& line) : m_source(source)
{
    size_t i = 0;
    for (;;)
    {
        while (i < line.size() && Blank(line[i]))
            ++i;
        if (i == line.size())
            break;
        // Once a here-tag has been seen, any further word or option on the line fails.
        if (!m_hereTag.empty())
            source.Fail("a here-text tag must end the line");
        if (line[i] == '"')
        {
            m_words.push_back(ReadQuoted(source, line, i));
            continue;
        }
        std::string word = ReadBare(source, line, i);
        if (i < line.size() && line[i] == '=')
        {
            if (word.empty())
                source.Fail("an option without a name");
            ++i;
            std::string value;
            if (i < line.size() && line[i] == '"')
                value = ReadQuoted(source, line, i);
            else
            {
                value = ReadBare(source, line, i);
                // A bare value may not contain another '=': a=b=c fails.
                if (i < line.size() && line[i] == '=')
                    source.Fail("'=' inside the value of " + word);
            }
            if (!m_options.emplace(word, value).second)
                source.Fail("option " + word + " is given twice");
        }
        else if (word.size() > 2 && word.compare(0, 2, "<<") == 0 && !m_words.empty())
            m_hereTag = word.substr(2);
        else
            m_words.push_back(word);
    }
    // Every line needs at least one word, which keeps Keyword and Count valid.
    if (m_words.empty())
        source.Fail("a line starts with an option");
}

void LevelLine::ExpectCount(size_t low, size_t high, const char* form) const
{
    if (Count() < low || Count() > high)
        m_source.Fail(std::string("expected '") + form + "'");
}

bool LevelLine::Option(const std::string& key, std::string& value)
{
    auto found = m_options.find(key);
    if (found == m_options.end())
        return false;
    value = found->second;
    // Erasing the option means a second Option call for the same key returns false, and Finish
    // sees only the options no one took.
    m_options.erase(found);
    return true;
}

void LevelLine::Finish(bool takesHereText) const
{
    if (HasHereText() && !takesHereText)
        m_source.Fail(Keyword() + " takes no here-text");
    // m_options is a std::map, so the option named is the first left over in key order.
    if (!m_options.empty())
        m_source.Fail(Keyword() + ": unknown option '" + m_options.begin()->first + "'");
}

std::string LevelLine::HereText(Content::SourceReader& source) const
{
    // The position is taken before any lines are read, so an unclosed here-text is reported at the
    // line that opened it and not at the end of the text.
    const std::string opened = source.Where();
    std::string text;
    bool first = true;
    for (;;)
    {
        std::string line;
        try
        {
            line = source.NextRawLine();
        }
        catch (const Content::ContentError&)
        {
            throw Content::ContentError(opened + ": the here-text " + m_hereTag + " is not closed");
        }
        // The lines are joined with line feeds and no final one; if the tag comes straight away,
        // the text is empty.
        if (line == m_hereTag)
            return text;
        if (!first)
            text += '\n';
        text += line;
        first = false;
    }
}

int64_t LevelLine::Number(const std::string& text, int64_t low, int64_t high) const
{
    return Content::ParseNumber(m_source, text, low, high);
}

int32_t LevelLine::I32(const std::string& text) const
{
    return int32_t(Content::ParseNumber(m_source, text, INT32_MIN, INT32_MAX));
}

uint32_t LevelLine::U32(const std::string& text) const
{
    return uint32_t(Content::ParseNumber(m_source, text, 0, UINT32_MAX));
}

uint32_t LevelLine::Id(const std::string& text) const
{
    // The conversion to uint32_t wraps negatives: -1 gives 0xFFFFFFFF and -2147483648 gives
    // 0x80000000.
    return uint32_t(Content::ParseNumber(m_source, text, INT32_MIN, UINT32_MAX));
}

ByteBuffer LevelLine::Hex(const std::string& text) const
{
    ByteBuffer bytes;
    if (!bytes.FromHexString(text))
        m_source.Fail("'" + text.substr(0, 40) + "' is not hexadecimal bytes");
    return bytes;
}

void LevelLine::Pair(const std::string& text, char separator, int64_t low, int64_t high, int64_t& a,
                     int64_t& b) const
{
    // The search starts at index 1, so the first number is never empty.
    const size_t at = text.find(separator, 1);
    if (at == std::string::npos)
        m_source.Fail("'" + text + "' is not two numbers A" + separator + "B");
    a = Content::ParseNumber(m_source, text.substr(0, at), low, high);
    b = Content::ParseNumber(m_source, text.substr(at + 1), low, high);
}

std::string Quote(const std::string& text)
{
    // A word stays bare when it is non-empty, does not start with '#' or "<<", and holds only
    // visible ASCII other than '"', '\\' and '='. "a b" comes out as "\"a b\"".
    bool bare = !text.empty() && text[0] != '#' && text.compare(0, 2, "<<") != 0;
    for (char c : text)
        bare = bare && c > ' ' && c < 0x7F && c != '"' && c != '\\' && c != '=';
    if (bare)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            quoted += std::string("\\") + c;
        else if (c == '\n')
            quoted += "\\n";
        else if (c == '\r')
            quoted += "\\r";
        else if (c == '\t')
            quoted += "\\t";
        else if (byte < 0x20 || byte >= 0x7F)
        {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            quoted += escape;
        }
        else
            quoted += c;
    }
    return quoted + "\"";
}

bool FitsHereText(const std::string& text)
{
    // Needs at least one line feed. No control byte other than LF and tab is allowed, DEL is not
    // allowed, and no line may end in a space or tab.
    if (text.find('\n') == std::string::npos)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\n' && byte != '\t')
            return false;
        if (byte == 0x7F)
            return false;
        const bool lineEnd = i + 1 == text.size() || text[i + 1] == '\n';
        if (lineEnd && (byte == ' ' || byte == '\t'))
            return false;
    }
    return true;
}

std::string HereTag(const std::string& text)
{
    // Line feeds are added at both ends, so the first and last lines are matched too. The tags
    // tried are END, then END1, END2 and so on, until one equals no line.
    const std::string lines = "\n" + text + "\n";
    std::string tag = "END";
    for (int n = 1; lines.find("\n" + tag + "\n") != std::string::npos; ++n)
        tag = "END" + std::to_string(n);
    return tag;
}
}
