/*
 * Builds the bracketed stamp text from SYSTEMTIME fields. Both entry points share Format, where
 * snprintf cuts the text to the buffer size.
 */
#include "Util/LocalTimeStamp.h"

#include <windows.h>

#include <cstdio>

namespace
{
constexpr char kFormat[] = "<%02d.%02d.%04d-%02d:%02d:%02d:%03d>";

template <size_t Size>
void Format(char (&buffer)[Size], const SYSTEMTIME& time)
{
    snprintf(buffer, Size, kFormat, time.wDay, time.wMonth, time.wYear, time.wHour, time.wMinute, time.wSecond,
             time.wMilliseconds);
}
}

const char* LocalTimeStamp()
{
    static char buffer[32];
    SYSTEMTIME now;
    GetLocalTime(&now);
    Format(buffer, now);
    return buffer;
}

std::string TimeStampText(const _SYSTEMTIME& time)
{
    char buffer[32];
    Format(buffer, time);
    return buffer;
}
