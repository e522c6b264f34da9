#pragma once
#include <string>

// Every occurrence that find (position to search from -> position or npos)
// reports, left to right, replaced; the scan goes on behind each
// replacement, so replacements are not searched again. An empty searched
// text changes nothing.
template <typename Find>
std::string ReplaceFound(const std::string& text, const std::string& searched, const std::string& replacement,
                         Find find)
{
    if (searched.empty())
        return text;
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    for (size_t hit = find(pos); hit != std::string::npos; hit = find(pos))
    {
        result.append(text, pos, hit - pos);
        result += replacement;
        pos = hit + searched.size();
    }
    result.append(text, pos, std::string::npos);
    return result;
}

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement);
