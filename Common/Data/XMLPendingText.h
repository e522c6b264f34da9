#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace QZ::Strings
{
// The text the XML reader has met since the last tag. While it is one run of
// the document it is only a view of it; runs that the document does not
// hold side by side are joined in a copy. A view lives no longer than the
// document text it points into.
class XMLPendingText
{
public:
    XMLPendingText() = default;
    XMLPendingText(const XMLPendingText&) = delete;
    XMLPendingText& operator=(const XMLPendingText&) = delete;

    std::string_view View() const { return {m_begin, static_cast<size_t>(m_end - m_begin)}; }
    bool IsEmpty() const { return m_begin == m_end; }
    // True when the text holds nothing but spaces.
    bool IsBlank() const;
    // Adds a run of the document.
    void Append(const char* text, size_t length);
    void Clear();
    // Without leading and trailing spaces, then every trailing line feed, then
    // every trailing carriage return: the form a tag meets.
    void TidyForTag();
    // Without every trailing CR LF pair, line feed and carriage return in that
    // order, then without spaces at either end: the form the end of the
    // document checks.
    void TidyForEnd();

private:
    void TrimLeft(char c);
    void TrimRight(char c);

    const char* m_begin = nullptr;
    const char* m_end = nullptr;
    bool m_joined = false;
    std::string m_copy;
};
}
