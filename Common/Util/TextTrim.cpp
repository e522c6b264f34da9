/*
 * Both trims strip only spaces and tabs in place; text of nothing but these becomes empty.
 */
#include "Util/TextTrim.h"

namespace QZ
{
std::string& TrimLeft(std::string& text)
{
    text.erase(0, text.find_first_not_of(" \t"));
    return text;
}

std::string& TrimRight(std::string& text)
{
    size_t last = text.find_last_not_of(" \t");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}
}
