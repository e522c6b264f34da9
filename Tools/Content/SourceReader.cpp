/*
 * Holds a content source as lines with trailing blanks cut and hands them out one at a time.
 * Directives and lines skip blank and '#' lines; raw lines take every line as it stands. The free
 * functions split words, find key=value options, and check numbers and sizes against ranges. Every
 * fault goes through Fail, which names the source and the line last read.
 */
#include "SourceReader.h"
#include "ContentError.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Content
{
namespace
{
// 16 << 20 is 16,777,216 bytes, the 16 MiB the error message names.
constexpr long MaxSourceBytes = 16 << 20;

std::string TrimRight(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    return line;
}
}

SourceReader SourceReader::FromFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw ContentError(path + ": cannot open the file");
    std::string text;
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, got);
        // The size is checked after each append, so an oversized file is rejected once it passes
        // the limit, without reading the rest.
        if (text.size() > size_t(MaxSourceBytes))
        {
            std::fclose(file);
            throw ContentError(path + ": larger than 16 MiB");
        }
    }
    std::fclose(file);
    return SourceReader(path, text);
}

SourceReader::SourceReader(std::string name, const std::string& text) : m_name(std::move(name))
{
    size_t start = 0;
    // A final newline yields no extra line, so "a\nb\n" gives two lines. TrimRight removes the
    // '\r' of CRLF endings. Empty text gives no lines at all.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        m_lines.push_back(TrimRight(text.substr(start, end - start)));
        start = end + 1;
    }
}

bool SourceReader::NextDirective(std::vector<std::string>& words)
{
    while (m_next < m_lines.size())
    {
        const std::string& line = m_lines[m_next++];
        words = SplitWords(line);
        // A line with no words is blank. A first word that starts with '#' makes the line a
        // comment.
        if (!words.empty() && words[0][0] != '#')
            return true;
    }
    return false;
}

bool SourceReader::NextLine(std::string& line)
{
    while (m_next < m_lines.size())
    {
        line = m_lines[m_next++];
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            return true;
    }
    return false;
}

std::string SourceReader::NextRawLine()
{
    if (m_next >= m_lines.size())
        Fail("the text ends inside a block");
    return m_lines[m_next++];
}

void SourceReader::Fail(const std::string& message) const
{
    throw ContentError(Where() + ": " + message);
}

std::string SourceReader::Where() const
{
    // m_next has already moved past the line being read, so it is that line's 1-based number;
    // after reading the first line it is 1.
    return m_name + ":" + std::to_string(m_next);
}

std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool FindOption(const std::vector<std::string>& words, size_t from, const std::string& key, std::string& value)
{
    for (size_t i = from; i < words.size(); ++i)
        if (words[i].compare(0, key.size() + 1, key + "=") == 0)
        {
            value = words[i].substr(key.size() + 1);
            return true;
        }
    return false;
}

int64_t ParseNumber(const SourceReader& source, const std::string& text, int64_t low, int64_t high)
{
    // Hex needs more than two characters, so a lone "0x" is checked as decimal and fails. A
    // leading '-' prevents hex, so negative numbers are decimal only.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const bool negative = !text.empty() && text[0] == '-';
    const char* digits = text.c_str() + (hex ? 2 : 0);
    bool ok = !text.empty() && text.size() <= 20;
    for (const char* p = digits + (negative ? 1 : 0); ok && *p; ++p)
        ok = hex ? std::isxdigit(static_cast<unsigned char>(*p)) != 0 : (*p >= '0' && *p <= '9');
    // The second test rejects a lone "-", which has no digits after the sign.
    if (!ok || digits[negative ? 1 : 0] == 0)
        source.Fail("'" + text + "' is not a number");
    errno = 0;
    const long long value = std::strtoll(digits, nullptr, hex ? 16 : 10);
    // strtoll sets ERANGE for digit strings beyond long long, such as 0xFFFFFFFFFFFFFFFF; the
    // range check then applies [low, high].
    if (errno == ERANGE || value < low || value > high)
        source.Fail("'" + text + "' is outside " + std::to_string(low) + " to " + std::to_string(high));
    return value;
}

float ParseFloat(const SourceReader& source, const std::string& text, float low, float high)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // *end != 0 rejects trailing text such as "1.5s". isfinite rejects "inf" and "nan", which
    // strtod accepts.
    if (text.empty() || *end != 0 || !std::isfinite(value))
        source.Fail("'" + text + "' is not a number");
    if (value < low || value > high)
        source.Fail("'" + text + "' is outside " + std::to_string(low) + " to " + std::to_string(high));
    return float(value);
}

void ParseSize(const SourceReader& source, const std::string& text, int32_t limit, int32_t& width, int32_t& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        source.Fail("'" + text + "' is not a size WxH");
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    for (const std::string* side : {&w, &h})
        if (side->empty() || side->size() > 9 || side->find_first_not_of("0123456789") != std::string::npos)
            source.Fail("'" + text + "' is not a size WxH");
    const long long wide = std::atoll(w.c_str());
    const long long high = std::atoll(h.c_str());
    if (wide < 1 || high < 1 || wide > limit || high > limit)
        source.Fail("size " + text + " is outside 1x1 to " + std::to_string(limit) + "x" + std::to_string(limit));
    width = int32_t(wide);
    height = int32_t(high);
}
}
