/*
 * Holds the Lua source texts the host runs to guard the base library and to define Wait.
 */
#include "World/LuaHostScripts.h"

// The originals are kept in locals before the globals change; error level 2 blames setmetatable's
// caller.
const char* const BaseGuardScript =
    "do\n"
    "  local rawsetmetatable, rawget, type, error = setmetatable, rawget, type, error\n"
    "  dofile, loadfile, loadstring = nil, nil, nil\n"
    "  setmetatable = function( t, mt )\n"
    "    if ( type( mt ) == \"table\" and rawget( mt, \"__gc\" ) ~= nil ) then\n"
    "      error( \"setmetatable: a metatable with __gc is refused\", 2 )\n"
    "    end\n"
    "    return rawsetmetatable( t, mt )\n"
    "  end\n"
    "end";

// GetTime and yield are captured when this runs, so GetTime must exist first and Wait must run
// inside a coroutine.
const char* const WaitScript =
    "do\n"
    "  local GetTime, yield = GetTime, coroutine.yield\n"
    "  function Wait( iTicks )\n"
    "    local WaitStartTime = GetTime();\n"
    "    while ( true ) do\n"
    "      if ( GetTime() > WaitStartTime + iTicks ) then\n"
    "        break;\n"
    "      end\n"
    "      yield( 1 )\n"
    "    end\n"
    "  end\n"
    "end";
