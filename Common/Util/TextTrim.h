#pragma once
#include <string>

namespace QZ
{
// Remove leading / trailing blanks and tabs in place; return the text.
std::string& TrimLeft(std::string& text);
std::string& TrimRight(std::string& text);
}
