#pragma once
#include <cstring>
#include <strings.h>

// True when the path's last three characters are suffix, in any case.
inline bool EndsWithNoCase(const char* path, const char* suffix)
{
    size_t length = path ? std::strlen(path) : 0;
    return length >= 3 && strcasecmp(path + length - 3, suffix) == 0;
}
