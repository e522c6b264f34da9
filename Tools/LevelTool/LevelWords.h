#pragma once
#include "Util/ByteBuffer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Content
{
class SourceReader;
}

namespace LevelText
{
// One line of a level source: a keyword, positional words and key=value
// options. A word is bare, or a "quoted" text with the escapes \\ \" \n
// \r \t and \xHH; a final <<TAG opens a here-text that runs up to a line
// holding only TAG.
class LevelLine
{
public:
    LevelLine(const Content::SourceReader& source, const std::string& line);

    const std::string& Keyword() const { return m_words.front(); }
    // The positional words after the keyword.
    size_t Count() const { return m_words.size() - 1; }
    const std::string& Word(size_t index) const { return m_words.at(index + 1); }
    void ExpectCount(size_t low, size_t high, const char* form) const;

    // Takes an option out of the line; false when it was not given.
    bool Option(const std::string& key, std::string& value);
    // Fails on an option no Option call took, and on a here-text the
    // line's block does not take.
    void Finish(bool takesHereText = false) const;

    bool HasHereText() const { return !m_hereTag.empty(); }
    // Reads the here-text's lines from the source.
    std::string HereText(Content::SourceReader& source) const;

    int64_t Number(const std::string& text, int64_t low, int64_t high) const;
    int32_t I32(const std::string& text) const;
    uint32_t U32(const std::string& text) const;
    // A number stored as u32 but written signed: -2^31 to 2^32 - 1.
    uint32_t Id(const std::string& text) const;
    ByteBuffer Hex(const std::string& text) const;
    // "AxB": two numbers in [low, high] around the separator.
    void Pair(const std::string& text, char separator, int64_t low, int64_t high, int64_t& a, int64_t& b) const;

private:
    const Content::SourceReader& m_source;
    std::vector<std::string> m_words;
    std::map<std::string, std::string> m_options;
    std::string m_hereTag;
};

// A word as the source writes it: bare when it can be, else quoted.
std::string Quote(const std::string& text);
// Whether a text can be written as here-text lines.
bool FitsHereText(const std::string& text);
// A tag that no line of the text equals.
std::string HereTag(const std::string& text);
}
