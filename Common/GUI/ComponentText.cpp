/*
 * Breaks component text into lines and places a line inside an area, using the component's font.
 * Cut is the one line breaker behind LayoutText, BreakLines and SplitLines. It strips control
 * characters, breaks at line feeds and at the two-character sequence backslash-n, and, when
 * wrapping, also breaks where the text reaches the rectangle's width. It can also replace the
 * rectangle with the measured size of the lines. TextPosition turns the alignment bits into an
 * offset for one line. Without a font, Cut yields no lines and TextPosition returns the bare
 * origin.
 */
#include "App/VFont.h"
#include "GUI/Component.h"

#include <algorithm>

namespace GUI
{
namespace
{
// The text without control characters other than the line feed; bytes from
// 128 up are ordinary characters.
std::string WithoutControls(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (char ch : text)
        if (static_cast<unsigned char>(ch) >= 32 || ch == '\n')
            clean += ch;
    return clean;
}
}

void Component::LayoutText()
{
    // A copy is passed because Cut takes the rectangle by reference; with measure false it is not
    // written, and m_clientRect is left untouched.
    Rect client = m_clientRect;
    BreakLines(m_caption, client, m_textLines, false);
}

void Component::BreakLines(const std::string& text, Rect& rectangle, std::vector<std::string>& lines,
                           bool measure) const
{
    Cut(text, rectangle, lines, measure, true);
}

void Component::SplitLines(const std::string& text, Rect& rectangle, std::vector<std::string>& lines,
                           bool measure) const
{
    Cut(text, rectangle, lines, measure, false);
}

// A line ends at a line feed, at backslash-n, and with wrap where the
// characters before the scan position reach the width: at the last space
// after the line's first character, or at the position itself. Only a
// space at the cut is dropped, and every line holds at least one character,
// so every width ends.
void Component::Cut(const std::string& text, Rect& rectangle, std::vector<std::string>& lines, bool measure,
                    bool wrap) const
{
    lines.clear();
    if (!m_font)
        return;
    // Stripping comes before the scan, so tabs and carriage returns never reach the width test or
    // the stored lines: "a\tb" is laid out as "ab".
    const std::string t = WithoutControls(text);
    // The width is taken in 64 bits so that right minus left cannot overflow for extreme
    // rectangles.
    const int64_t width = int64_t(rectangle.right) - rectangle.left;
    std::string prefix;
    size_t start = 0;
    size_t i = 0;
    // Empty text, or text made only of stripped control characters, still gives one empty line, so
    // a measured rectangle is one line high.
    if (t.empty())
        lines.emplace_back();
    while (start < t.size())
    {
        // The rest of the text becomes the last line. A text ending in a line feed gets no
        // trailing empty line, because the loop stops once start reaches the end: "ab\n" gives
        // just "ab".
        if (i >= t.size())
        {
            lines.push_back(t.substr(start));
            break;
        }
        char ch = t[i];
        if (ch == '\n')
        {
            lines.push_back(t.substr(start, i - start));
            start = i = i + 1;
            continue;
        }
        // A backslash at the very end, or one not followed by n, stays an ordinary character.
        if (ch == '\\' && i + 1 < t.size() && t[i + 1] == 'n')
        {
            lines.push_back(t.substr(start, i - start));
            start = i = i + 2;
            continue;
        }
        // Requiring i > start means the prefix holds at least one character, so every cut moves
        // start forward.
        if (wrap && i > start)
        {
            prefix.assign(t, start, i - start);
            // The prefix excludes the character at i, and a prefix exactly as wide as the
            // rectangle is cut too. Example: width 50 and 10 pixels per character, "hello world":
            // at i = 5 the prefix "hello" is 50 wide and has no space, so "hello" is stored, the
            // space at i is skipped and "world" follows.
            if (m_font->TextWidth(prefix.c_str()) >= width)
            {
                size_t space = prefix.rfind(' ');
                // A space at position 0 of the prefix is not used, since it would give an empty
                // line.
                if (space != std::string::npos && space >= 1)
                {
                    lines.push_back(prefix.substr(0, space));
                    // The scan resumes just after the space, so the characters between that space
                    // and i are measured again on the new line.
                    start = i = start + space + 1;
                    continue;
                }
                lines.push_back(prefix);
                if (ch == ' ')
                    ++i;
                start = i;
                continue;
            }
        }
        ++i;
    }
    if (!measure)
        return;
    // The measured rectangle starts at 0,0, is as wide as the widest line and is the line count
    // times LineHeight(0) high, with the height clamped to 32 bits.
    int32_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, m_font->TextWidth(line.c_str()));
    int64_t height = int64_t(lines.size()) * m_font->LineHeight(0);
    rectangle = Rect(0, 0, widest, int32_t(std::clamp<int64_t>(height, INT32_MIN, INT32_MAX)));
}

Point Component::TextPosition(const std::string& text, uint32_t alignment, const Rect* rectangle) const
{
    // With no rectangle the client rectangle gives the size but the origin stays 0,0, so the
    // result is relative to the client area.
    Rect area = rectangle ? *rectangle : ClientRect();
    Point origin = rectangle ? rectangle->Position() : Point();
    if (!m_font)
        return origin;
    int64_t width = int64_t(area.right) - area.left;
    int64_t height = int64_t(area.bottom) - area.top;
    int64_t x = 0;
    int64_t y = 0;
    int64_t lineHeight = m_font->LineHeight(0);
    // Both vertical bits centre the line and the bottom bit alone puts it at the bottom; otherwise
    // it stays at the top. Example: height 100 and line height 20 give y = 40 when centred.
    if ((alignment & 0xC) == 0xC)
        y = (height - lineHeight) / 2;
    else if (alignment & AlignBottomBit)
        y = height - lineHeight;
    // The text is measured only when a horizontal bit is set. Example: width 200 and text 50 give
    // x = 75 when centred and 150 when right-aligned.
    if ((alignment & 0x3) != 0)
    {
        int64_t textWidth = m_font->TextWidth(text.c_str());
        if ((alignment & 0x3) == 0x3)
            x = (width - textWidth) / 2;
        else if (alignment & AlignRightBit)
            x = width - textWidth;
    }
    return Point(int32_t(x + origin.x), int32_t(y + origin.y));
}
}
