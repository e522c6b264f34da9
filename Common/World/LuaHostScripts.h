#pragma once

// The Lua texts the script host runs.

// Guards the base library against scripts: dofile, loadfile and
// loadstring are gone, and setmetatable refuses a metatable that carries
// __gc.
extern const char* const BaseGuardScript;
// Wait( iTicks ): yields until the script time passes the start + iTicks.
// Needs GetTime.
extern const char* const WaitScript;
