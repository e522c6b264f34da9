#pragma once
#include <cstdint>
#include <string>

// The engine's diagnostic channel: printf-style lines sent by WM_COPYDATA to
// the viewer window titled "Tessary V2". Without such a window lines are dropped.

struct DebugLogSettingsRecord
{
    enum : uint32_t
    {
        Warnings = 1,
        Errors = 2,
        Messages = 8
    };
    uint32_t flags = Warnings | Errors | Messages;
    std::string prefix;
};

DebugLogSettingsRecord& DebugLogSettings();

bool DebugLog(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
bool DebugLogWarning(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
bool DebugLogError(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// Sends prefix + line to the top-level window with the given title and class
// (null class: any). False without a title or a window.
bool DebugLogSend(const char* line, uintptr_t wParam, const char* windowTitle, const char* windowClass);
