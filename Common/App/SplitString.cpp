/*
 * Splits a text at each occurrence of one character and appends every piece, empty ones included,
 * to the caller's list without clearing it.
 */
#include "App/SplitString.h"

void SplitString(const std::string& text, char separator, std::vector<std::string>& items)
{
    if (text.empty())
        return;
    size_t start = 0;
    while (true)
    {
        size_t end = text.find(separator, start);
        if (end == std::string::npos)
        {
            items.push_back(text.substr(start));
            return;
        }
        items.push_back(text.substr(start, end - start));
        // Skipping past the separator means a separator at the very end leaves start equal to the
        // length, so the next pass appends one empty item.
        start = end + 1;
    }
}
