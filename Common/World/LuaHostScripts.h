#pragma once
#include <string>

// The Lua texts the script host runs.

// Makes load, loadfile and dofile text-only.
extern const char* const TextOnlyLoadScript;
// LuaContinueThread( co_event, ElapsedTime ): resumes a thread; 1 when it
// has ended or failed (a failure is reported), 0 while it waits.
extern const char* const ContinueThreadScript;
// Wait( iTicks ): yields until the script time passes the start + iTicks.
extern const char* const WaitScript;
// LuaStartThread( Func ) for the thread variable.
std::string StartThreadScript(const std::string& variable);
