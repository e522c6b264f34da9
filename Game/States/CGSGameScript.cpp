#include "States/CGSGame.h"

#include "GameLog.h"
#include "Quellon2013.h"

#include "World/CLuaInstance.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <string>

// The functions the level scripts call. Each acts on the running gameplay
// state, does nothing without one, and takes all its arguments off the stack.
namespace
{
// A number argument truncated toward zero into 0 .. INT32_MAX; NaN gives 0.
bool CountArgument(lua_State* L, int32_t& count)
{
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER)
        return false;
    const double value = std::trunc(lua_tonumber(L, 1));
    if (std::isnan(value) || value < 0)
        count = 0;
    else if (value >= double(INT32_MAX))
        count = INT32_MAX;
    else
        count = static_cast<int32_t>(value);
    return true;
}

// The only argument as a text, cut to the limit with a log line; false for
// anything else.
bool TextArgument(lua_State* L, std::string& text)
{
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING)
        return false;
    size_t length = 0;
    const char* value = lua_tolstring(L, 1, &length);
    if (length > CGSGame::ScriptTextLimit)
    {
        GameLog("Script text of %zu bytes cut to %zu", length, CGSGame::ScriptTextLimit);
        length = CGSGame::ScriptTextLimit;
    }
    text.assign(value, length);
    return true;
}

int Finish(lua_State* L)
{
    lua_settop(L, 0);
    return 0;
}

// Sets the game's count ("MapGoal", "Ptero") from the argument.
template <int32_t CGSGame::*Count>
int ScriptCount(lua_State* L)
{
    int32_t count = 0;
    CGSGame* game = CGSGame::Game();
    if (game && CountArgument(L, count))
        game->*Count = count;
    return Finish(L);
}

int ScriptMapShake(lua_State* L)
{
    if (CGSGame* game = CGSGame::Game())
        game->Shake = true;
    return Finish(L);
}

int ScriptTutorText(lua_State* L)
{
    CGSGame* game = CGSGame::Game();
    Quellon2013* application = Quellon2013::Instance();
    std::string text;
    if (game && application && TextArgument(L, text))
        game->Tutor.Set(application->Font("GUI"), text + "\n\n\n");
    return Finish(L);
}
}

void CGSGame::RegisterScriptFunctions(CLuaInstance& lua)
{
    lua.RegisterFunction(&ScriptCount<&CGSGame::Goal>, "MapGoal");
    lua.RegisterFunction(&ScriptMapShake, "MapShake");
    lua.RegisterFunction(&ScriptTutorText, "TutorText");
    lua.RegisterFunction(&ScriptCount<&CGSGame::PteroMaximum>, "Ptero");
}
