#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Content
{
// Lines of a content source with their numbers. Blank lines and lines
// starting with '#' are skipped when reading directives, never inside grids.
class SourceReader
{
public:
    // Reads a file; a missing file or one over 16 MiB is an error.
    static SourceReader FromFile(const std::string& path);
    SourceReader(std::string name, const std::string& text);

    // The next directive split at blanks; false at the end of the text.
    bool NextDirective(std::vector<std::string>& words);
    // The next raw line (trailing blanks cut); an error at the end.
    std::string NextRawLine();
    // The next line that is neither blank nor a '#' comment, unsplit;
    // false at the end of the text.
    bool NextLine(std::string& line);

    // Throws a ContentError located at the current line.
    [[noreturn]] void Fail(const std::string& message) const;
    std::string Where() const;

private:
    std::string m_name;
    std::vector<std::string> m_lines;
    size_t m_next = 0;
};

std::vector<std::string> SplitWords(const std::string& line);
// "key=value" words of a directive, from the given index on.
bool FindOption(const std::vector<std::string>& words, size_t from, const std::string& key, std::string& value);
// Decimal or 0x-hexadecimal number in [low, high]; anything else fails.
int64_t ParseNumber(const SourceReader& source, const std::string& text, int64_t low, int64_t high);
float ParseFloat(const SourceReader& source, const std::string& text, float low, float high);
// "WxH", each side 1 to the limit.
void ParseSize(const SourceReader& source, const std::string& text, int32_t limit, int32_t& width, int32_t& height);
}
