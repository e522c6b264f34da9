/*
 * ReplaceAll plugs plain std::string::find, searching onward from each position, into
 * ReplaceFound.
 */
#include "Util/TextReplace.h"

std::string ReplaceAll(const std::string& text, const std::string& searched, const std::string& replacement)
{
    return ReplaceFound(text, searched, replacement, [&](size_t pos) { return text.find(searched, pos); });
}
