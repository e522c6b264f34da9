/*
 * Formats into one static buffer that every call overwrites; a formatting error leaves it empty.
 */
#include "Util/TempPrintf.h"

#include <cstdarg>
#include <cstdio>

const char* TempPrintf(const char* format, ...)
{
    static char buffer[3000];
    va_list args;
    va_start(args, format);
    if (vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    va_end(args);
    return buffer;
}
