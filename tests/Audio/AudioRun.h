#pragma once
#include <windows.h>

#include <string>

// Which of the two test runs this is: "device" (ALSA's null device) or
// "none" (audio drivers off); empty when run by hand.
inline std::string AudioRun()
{
    char value[32] = {};
    GetEnvironmentVariableA("QZ_AUDIO_RUN", value, sizeof(value));
    return value;
}

// Dispatches the thread's messages for about the given time.
inline void Pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds)
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(1);
    }
}
