#include "World/LuaHostScripts.h"

const char* const TextOnlyLoadScript =
    "do\n"
    "  local rawload, rawloadfile = load, loadfile\n"
    "  load = function( chunk, name, mode, ... ) return rawload( chunk, name, \"t\", ... ) end\n"
    "  loadfile = function( name, mode, ... )\n"
    "    if ( name == nil ) then return nil, \"loadfile needs a file name\" end\n"
    "    return rawloadfile( name, \"t\", ... )\n"
    "  end\n"
    "  dofile = function( name )\n"
    "    if ( name == nil ) then error( \"dofile needs a file name\", 2 ) end\n"
    "    local f, e = rawloadfile( name, \"t\" )\n"
    "    if ( f == nil ) then error( e, 2 ) end\n"
    "    return f()\n"
    "  end\n"
    "end";

const char* const ContinueThreadScript =
    "function LuaContinueThread( co_event, ElapsedTime )\n"
    "  local result, second_value = coroutine.resume( co_event, ElapsedTime );\n"
    "  if ( not result ) then\n"
    "    --Ein Fehler!\n"
    "    _ALERT( second_value );\n"
    "    return 1;\n"
    "  end\n"
    "  if ( second_value == nil ) then\n"
    "    -- Thread done\n"
    "    co_event = nil;\n"
    "    return 1;\n"
    "  end\n"
    "  return 0;\n"
    "end";

const char* const WaitScript =
    "function Wait( iTicks )\n"
    "  local WaitStartTime = GetTime();\n"
    "  while ( true ) do\n"
    "    if ( GetTime() > WaitStartTime + iTicks ) then\n"
    "      break;\n"
    "    end\n"
    "    coroutine.yield( 1 )\n"
    "  end\n"
    "end";

std::string StartThreadScript(const std::string& t)
{
    return "function LuaStartThread( Func )\n"
           "  if ( Func == nil ) then\n"
           "    return 1;\n"
           "  end\n"
           "  " + t + " = coroutine.create( Func );\n"
           "  local rresult, second_value = coroutine.resume( " + t + ", 0 );\n"
           "  if ( not rresult ) then\n"
           "    --Ein Fehler!\n"
           "    _ALERT( second_value );\n"
           "    " + t + " = nil;\n"
           "    return 0;\n"
           "  end\n"
           "  if ( second_value == nil ) then\n"
           "    -- Thread done\n"
           "    " + t + " = nil;\n"
           "    return 1;\n"
           "  end\n"
           "  LuaAddThread( \"" + t + "\" );\n"
           "  return 0;\n"
           "end\n";
}
