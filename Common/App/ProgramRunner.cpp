/*
 * Starts programs from a command line: the module and working folder are parsed out of it and the
 * process is created. Its handles are then either closed at once or held while the caller waits.
 * Both wait loops keep the thread's messages flowing and post WM_QUIT again so an outer loop still
 * sees it.
 */
#include "App/ProgramRunner.h"

#include <cstring>
#include <vector>

namespace Win::Util
{
ProgramStart ParseProgramCommandLine(std::string_view commandLine)
{
    ProgramStart start;
    if (!commandLine.empty() && commandLine[0] == '"')
    {
        std::string_view rest = commandLine.substr(1);
        // With no closing quote, find gives npos and substr takes the rest of the text.
        start.module = rest.substr(0, rest.find('"'));
    }
    else
        start.module = commandLine.substr(0, commandLine.find(' '));
    start.folder = start.module;
    // Trims to the last backslash and drops it: "C:\Games\x.exe" gives "C:\Games", and "C:\x.exe"
    // gives "C:", which the size test turns back into "C:\". A module with no backslash gives an
    // empty folder.
    while (!start.folder.empty() && start.folder.back() != '\\')
        start.folder.pop_back();
    if (!start.folder.empty())
        start.folder.pop_back();
    if (start.folder.size() == 2)
        start.folder += '\\';
    return start;
}

namespace
{
bool Start(const char* commandLine, int showMode, DWORD flags, PROCESS_INFORMATION& process)
{
    if (!commandLine)
        return false;
    ProgramStart start = ParseProgramCommandLine(commandLine);
    // CreateProcessA takes a non-const command-line buffer, so a copy with its terminating zero is
    // passed.
    std::vector<char> writable(commandLine, commandLine + strlen(commandLine) + 1);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.wShowWindow = static_cast<WORD>(showMode);
    return CreateProcessA(start.module.c_str(), writable.data(), nullptr, nullptr, FALSE, flags, nullptr,
                          start.folder.empty() ? nullptr : start.folder.c_str(), &startup, &process);
}

// Takes every waiting message; false when the wait is to stop.
bool DrainMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        if (message.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (message.message == WM_ENDSESSION && message.wParam)
            return false;
        if (IsDialogMessageA(GetParent(message.hwnd), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return true;
}
}

bool RunProgram(const char* commandLine, int showMode)
{
    PROCESS_INFORMATION process{};
    if (!Start(commandLine, showMode, 0, process))
        return false;
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

bool RunProgramAndWait(const char* commandLine, DWORD* exitCode, int showMode)
{
    PROCESS_INFORMATION process{};
    if (!Start(commandLine, showMode, CREATE_NEW_PROCESS_GROUP | CREATE_NEW_CONSOLE, process))
        return false;
    // Stays STILL_ACTIVE when the wait ends by quit, end of session or a wait failure.
    DWORD code = STILL_ACTIVE;
    while (DrainMessages())
    {
        // WAIT_OBJECT_0 means the process ended; WAIT_OBJECT_0 + 1 means input arrived, and the
        // loop drains it; any other result ends the wait.
        DWORD woken = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, INFINITE, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0)
        {
            GetExitCodeProcess(process.hProcess, &code);
            break;
        }
        if (woken != WAIT_OBJECT_0 + 1)
            break;
    }
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (exitCode)
        *exitCode = code;
    return true;
}

bool WaitPumpingMessages(DWORD milliseconds)
{
    DWORD started = GetTickCount();
    while (true)
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            if (message.message == WM_QUIT)
            {
                PostQuitMessage(static_cast<int>(message.wParam));
                return false;
            }
            // A nonzero result means a hook took the message, so only the rest are dispatched.
            if (!CallMsgFilterA(&message, -1))
            {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
        // Unsigned subtraction stays right across a tick-count wrap; the remaining time passed on
        // is positive here.
        DWORD elapsed = GetTickCount() - started;
        if (elapsed >= milliseconds)
            return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}
}
