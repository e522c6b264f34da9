#include "States/WrapText.h"

#include "App/VFont.h"

#include <algorithm>

namespace
{
int32_t Measure(VFont* font, const std::string& text)
{
    return font ? font->TextWidth(text.c_str()) : 0;
}
}

void WrapText(VFont* font, const std::string& text, Rect& rect, std::vector<std::string>& lines, int32_t lineHeight)
{
    lines.clear();
    const int32_t limit = rect.Width();
    const size_t size = text.size();
    std::string head;
    // The rest of the text starts at start; i counts into it.
    size_t start = 0;
    size_t i = 0;
    for (;;)
    {
        const size_t at = start + i;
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
        else if (i > 0 && Measure(font, head.assign(text, start, i)) >= limit)
        {
            size_t j = i;
            while (j > 0 && text[start + j] != ' ')
                --j;
            if (j == 0)
                next = at;
            else
            {
                end = start + j;
                next = end + 1;
            }
        }
        else
        {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, end - start));
        start = next;
        i = 0;
        if (start == size)
            break;
    }

    int32_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, Measure(font, line));
    const int64_t height = lineHeight != 0 ? lineHeight : font ? font->LineHeight(0) : 0;
    rect.SetWidth(widest);
    rect.SetHeight(int32_t(int64_t(lines.size()) * height));
}
