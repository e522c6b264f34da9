/*
 * Wraps a text into lines by scanning its characters and summing their cached widths, then sizes
 * the rectangle to the result. A per-byte cache measures each byte value once with the font, so
 * measuring again after a break and the final widest-line pass stay cheap.
 */
#include "States/WrapText.h"

#include "App/VFont.h"

#include <algorithm>
#include <array>

namespace
{
// Each byte's width, measured once; -1 until then.
class ByteWidths
{
public:
    explicit ByteWidths(VFont* font) : m_font(font) { m_widths.fill(-1); }

    int64_t operator()(char c)
    {
        // Indexing by unsigned byte keeps bytes above 127 in range.
        int64_t& width = m_widths[uint8_t(c)];
        if (width < 0)
        {
            const char text[2] = {c, 0};
            width = m_font ? m_font->TextWidth(text) : 0;
        }
        return width;
    }

private:
    VFont* m_font;
    std::array<int64_t, 256> m_widths;
};
}

void WrapText(VFont* font, const std::string& text, Rect& rect, std::vector<std::string>& lines, int32_t lineHeight)
{
    lines.clear();
    ByteWidths measure(font);
    const int64_t limit = rect.Width();
    const size_t size = text.size();
    // The line starts at start; at is the next character to take, and width
    // measures the characters from start to at.
    size_t start = 0;
    size_t at = 0;
    int64_t width = 0;
    for (;;)
    {
        if (at == size)
        {
            lines.push_back(text.substr(start));
            break;
        }
        size_t end = at;
        size_t next;
        if (text[at] == '\\' && at + 1 < size && text[at + 1] == 'n')
            next = at + 2;
        else if (text[at] == '\n')
            next = at + 1;
        else if (at > start && width >= limit)
        {
            // The characters taken so far already reach the limit; at > start keeps at least one
            // character per line, even with a limit of 0 or less.
            size_t blank = at;
            while (blank > start && text[blank] != ' ')
                --blank;
            if (blank == start)
                next = at;
            else
            {
                // With width 10 per character, limit 50 and "ab cdef", at 5 the width is 50, the
                // blank at 2 ends "ab", and "cdef" restarts at 3 and is measured again.
                end = blank;
                next = blank + 1;
            }
        }
        else
        {
            width += measure(text[at]);
            ++at;
            continue;
        }
        lines.push_back(text.substr(start, end - start));
        start = at = next;
        width = 0;
        // A trailing break adds no empty line, while an empty text still yields one empty line
        // from the size check.
        if (start == size)
            break;
    }

    int64_t widest = 0;
    for (const std::string& line : lines)
    {
        int64_t lineWidth = 0;
        for (char c : line)
            lineWidth += measure(c);
        widest = std::max(widest, lineWidth);
    }
    const int64_t height = lineHeight != 0 ? lineHeight : font ? font->LineHeight(0) : 0;
    rect.SetWidth(int32_t(std::min<int64_t>(widest, INT32_MAX)));
    rect.SetHeight(int32_t(std::clamp<int64_t>(int64_t(lines.size()) * height, INT32_MIN, INT32_MAX)));
}
