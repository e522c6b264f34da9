#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace Win::Util
{
// The program and working folder a command line starts: the module is the
// quoted text (to the end without a closing quote), else the text before
// the first blank; the folder is the module's, without its trailing
// backslash except after a drive ("C:\").
struct ProgramStart
{
    std::string module;
    std::string folder;
};
ProgramStart ParseProgramCommandLine(std::string_view commandLine);

// Starts the command line; false when it cannot be started.
bool RunProgram(const char* commandLine, int showMode);
// Starts the command line in a new process group and console and waits for
// it while handling the thread's messages. A WM_QUIT or WM_ENDSESSION stops
// the wait (the quit message is posted again); the exit code is then 259.
bool RunProgramAndWait(const char* commandLine, DWORD* exitCode, int showMode);

// Handles the thread's messages for the given time; false, with the quit
// message posted again, when WM_QUIT arrives.
bool WaitPumpingMessages(DWORD milliseconds);
}
