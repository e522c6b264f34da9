#include "Util/Path.h"

#include <initializer_list>

namespace
{
// The longest path the system opens. A longer name names no file, and as the
// system keeps a narrow name's length in 16 bits, a path past 65,535
// characters would be opened cut to what is left of it.
constexpr size_t kLongestPath = 32767;

bool IsSlash(char c)
{
    return c == '\\' || c == '/';
}

bool SameLetters(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        char c = text[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

// The system takes a component as a device by its part before the first
// '.', blanks at its end ignored: "con", "CON.txt" and "Con .log" alike.
bool IsDeviceName(std::string_view component)
{
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    for (std::string_view device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    {
        if (SameLetters(base, device))
            return true;
    }
    if (base.size() < 4 || !(SameLetters(base.substr(0, 3), "COM") || SameLetters(base.substr(0, 3), "LPT")))
        return false;
    std::string_view digit = base.substr(3);
    // The superscripts 1, 2 and 3 in ISO-8859-1, then in UTF-8.
    for (std::string_view superscript : {"\xB9", "\xB2", "\xB3", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
    {
        if (digit == superscript)
            return true;
    }
    return digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9';
}

// The first control character in the name, as a reason; null without one.
const char* ControlCharacter(std::string_view name)
{
    for (char c : name)
    {
        if (c == '\0')
            return "NUL byte";
        if (static_cast<unsigned char>(c) < 32)
            return "control character";
    }
    return nullptr;
}

// ".", ".." and the like: the system drops blanks and dots at a component's
// end, so such a component names the folder itself or its parent.
bool IsDotName(std::string_view component)
{
    return component.find('.') != std::string_view::npos && component.find_first_not_of(". ") == std::string_view::npos;
}
}

namespace Path
{
const char* RefusedContentPath(std::string_view name)
{
    if (name.empty())
        return "empty name";
    if (name.size() >= kLongestPath)
        return "overlong name";
    if (const char* control = ControlCharacter(name))
        return control;
    if (name.size() >= 4 && IsSlash(name[0]) && IsSlash(name[1]) && (name[2] == '.' || name[2] == '?') &&
        IsSlash(name[3]))
        return "device path prefix";
    if (IsSlash(name[0]))
        return "root";
    if (name.size() >= 2 && name[1] == ':')
        return "drive";
    if (name.find(':') != std::string_view::npos)
        return "stream suffix";
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = name.size();
        std::string_view component = name.substr(start, end - start);
        if (IsDotName(component))
            return "dot name";
        if (IsDeviceName(component))
            return "device name";
        start = end + 1;
    }
    return nullptr;
}
}
