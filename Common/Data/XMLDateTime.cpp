/*
 * Formats the local clock as an XML date-time, then appends the time-zone offset, with the sign
 * chosen before the magnitude is split into hours and minutes.
 */
#include "Data/XMLDateTime.h"

#include "Util/FormatString.h"

#include <windows.h>

std::string XMLDateTimeNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::string text = (FormatString::Create("%01:4%-%02:2%-%03:2%T%04:2%:%05:2%:%06:2%") % int(now.wYear) %
                        int(now.wMonth) % int(now.wDay) % int(now.wHour) % int(now.wMinute) % int(now.wSecond))
                           .Result();
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    // Bias is UTC minus local time in minutes; for example, a Bias of 330 gives -330, written
    // -05:30.
    long minutes = -zone.Bias;
    const char* format = minutes >= 0 ? "+%01:2%:%02:2%" : "-%01:2%:%02:2%";
    long magnitude = minutes >= 0 ? minutes : -minutes;
    text += (FormatString::Create(format) % (magnitude / 60) % (magnitude % 60)).Result();
    return text;
}
