/*
 * Formats a printf-style line and sends it to the "Game" channel, only when the logger service
 * exists and has that channel on.
 */
#include "GameLog.h"

#include "Data/Environment.h"
#include "Data/IDebugService.h"

#include <cstdarg>
#include <cstdio>

void GameLog(const char* format, ...)
{
    auto* logger = static_cast<QZ::IDebugService*>(QZ::Service::Environment::Instance().GetService("Logger"));
    if (!logger || !logger->IsViewerOutput("Game"))
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts longer text to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    logger->Log("Game", text);
}
