/*
 * Formats printf-style lines for three levels, each into its own static buffer, and drops a line
 * whose level bit is cleared in the shared settings. A line that passes gets its level tag in
 * front and a newline behind. DebugLogSend then adds the settings prefix and hands the text, with
 * its terminating zero, to the viewer window through WM_COPYDATA.
 */
#include "Util/DebugLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>

namespace
{
// Formats into a buffer of bufferSize bytes, holding at most limit characters;
// a longer message is cut at the limit. The line is sent as a C text, so a
// zero byte from the format ends it there, before the line end.
bool Emit(uint32_t flag, const char* tag, char* buffer, size_t bufferSize, size_t limit, const char* format,
          va_list args)
{
    if (!(DebugLogSettings().flags & flag))
        return false;
    // room is the smaller of limit + 1 and the buffer size, so messages keep up to 4999 characters
    // and warnings and errors up to 4998.
    size_t room = limit + 1 < bufferSize ? limit + 1 : bufferSize;
    int written = vsnprintf(buffer, room, format, args);
    // vsnprintf returns the full length it wanted, so clamping to room - 1 takes only what was
    // written; an encoding error gives an empty body.
    size_t length = written < 0 ? 0 : size_t(written) < room ? size_t(written) : room - 1;
    std::string line(tag);
    line.append(buffer, length);
    line += '\n';
    return DebugLogSend(line.c_str(), 0, "Tessary V2", nullptr);
}

char g_messageBuffer[5000];
char g_warningBuffer[4999];
char g_errorBuffer[4999];
}

DebugLogSettingsRecord& DebugLogSettings()
{
    static DebugLogSettingsRecord settings;
    return settings;
}

bool DebugLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = Emit(DebugLogSettingsRecord::Messages, "", g_messageBuffer, sizeof g_messageBuffer, 4999, format, args);
    va_end(args);
    return sent;
}

bool DebugLogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = Emit(DebugLogSettingsRecord::Warnings, "[Warning]", g_warningBuffer, sizeof g_warningBuffer, 4998,
                     format, args);
    va_end(args);
    return sent;
}

bool DebugLogError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    bool sent = Emit(DebugLogSettingsRecord::Errors, "[Error]", g_errorBuffer, sizeof g_errorBuffer, 4998, format,
                     args);
    va_end(args);
    return sent;
}

bool DebugLogSend(const char* line, uintptr_t wParam, const char* windowTitle, const char* windowClass)
{
    if (!windowTitle)
        return false;
    HWND window = FindWindowA(windowClass, windowTitle);
    if (!window)
        return false;
    std::string text = DebugLogSettings().prefix + line;
    COPYDATASTRUCT data{};
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(text.size() + 1);
    data.lpData = text.data();
    SendMessageA(window, WM_COPYDATA, static_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(&data));
    // SendMessageA waits until the window has handled the message, but its reply is ignored, so
    // true only means a window was found.
    return true;
}
