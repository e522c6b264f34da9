// The base and coroutine libraries as the scripts of CLuaInstance see
// them: whatever may take long without a counted instruction (compiles,
// printing, collections, coroutines) goes through the host, which charges
// it, reads the clock and ends the script once the budget is spent.
#include "Util/DebugLog.h"
#include "World/CLuaInstance.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

void CLuaInstance::OpenLibraries()
{
    luaL_requiref(m_state, "_G", luaopen_base, 1);
    luaL_requiref(m_state, "coroutine", luaopen_coroutine, 1);
    const luaL_Reg coroutines[] = {{"create", &CLuaInstance::NativeCreate},
                                   {"resume", &CLuaInstance::NativeResume},
                                   {"wrap", &CLuaInstance::NativeWrap},
                                   {nullptr, nullptr}};
    luaL_setfuncs(m_state, coroutines, 0);
    lua_settop(m_state, 0);
    PushRawGlobal(m_state, "collectgarbage");
    lua_pushcclosure(m_state, &CLuaInstance::NativeCollect, 1);
    SetRawGlobal(m_state, "collectgarbage");
    lua_pushcfunction(m_state, &CLuaInstance::NativeLoad);
    SetRawGlobal(m_state, "load");
    lua_pushcfunction(m_state, &CLuaInstance::NativePrint);
    SetRawGlobal(m_state, "print");
}

int CLuaInstance::NativeCollect(lua_State* L)
{
    // Nothing may stop, pause or slow the collector.
    static const char* const kept[] = {"collect", "count", "step", nullptr};
    luaL_checkoption(L, 1, "collect", kept);
    const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
    FromState(L)->CheckClock(L);
    return results;
}

// load( text [, name [, mode [, env]]] ): text only, never a reader, and
// no longer than LoadLimit.
int CLuaInstance::NativeLoad(lua_State* L)
{
    size_t length = 0;
    luaL_checktype(L, 1, LUA_TSTRING);
    const char* text = lua_tolstring(L, 1, &length);
    const char* name = luaL_optstring(L, 2, "=(load)");
    if (length > LoadLimit)
    {
        lua_pushnil(L);
        lua_pushfstring(L, "load: a text over the limit of %d bytes is refused", int(LoadLimit));
        return 2;
    }
    const int status = FromState(L)->Compile(L, std::string_view(text, length), name);
    FromState(L)->CheckClock(L);
    if (status != LUA_OK)
    {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (!lua_isnone(L, 4))
    {
        lua_pushvalue(L, 4);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// print( ... ): one log line of at most PrintLimit characters, each value
// charged as an instruction.
int CLuaInstance::NativePrint(lua_State* L)
{
    CLuaInstance* self = FromState(L);
    const int count = lua_gettop(L);
    self->Spend(L, 1);
    char line[PrintLimit + 1];
    size_t used = 0;
    for (int i = 1; i <= count; ++i)
    {
        self->Spend(L, 1);
        size_t length = 0;
        const char* text = luaL_tolstring(L, i, &length);
        if (i > 1 && used < PrintLimit)
            line[used++] = '\t';
        const size_t taken = std::min(length, PrintLimit - used);
        std::memcpy(line + used, text, taken);
        used += taken;
        lua_pop(L, 1);
    }
    line[used] = 0;
    DebugLog("%s", line);
    self->CheckClock(L);
    return 0;
}

int CLuaInstance::NativeCreate(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    // Charged the instructions its fresh hook count lets go uncounted.
    FromState(L)->Spend(L, HookStep);
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    return 1;
}

int CLuaInstance::ResumeFor(lua_State* L, lua_State* co, int arguments)
{
    Spend(L, 1);
    if (!lua_checkstack(co, arguments))
    {
        lua_pushliteral(L, "too many arguments to resume");
        return -1;
    }
    if (lua_status(co) == LUA_OK && lua_gettop(co) == 0)
    {
        lua_pushliteral(L, "cannot resume dead coroutine");
        return -1;
    }
    lua_xmove(L, co, arguments);
    const int status = Resume(co, L, arguments);
    // Spent in the coroutine, the budget ends its resumer too.
    CheckClock(L);
    if (status != LUA_OK && status != LUA_YIELD)
    {
        lua_xmove(co, L, 1);
        return -1;
    }
    const int results = lua_gettop(co);
    if (!lua_checkstack(L, results + 1))
    {
        lua_pop(co, results);
        lua_pushliteral(L, "too many results to resume");
        return -1;
    }
    lua_xmove(co, L, results);
    return results;
}

int CLuaInstance::NativeResume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    const int results = FromState(L)->ResumeFor(L, co, lua_gettop(L) - 1);
    lua_pushboolean(L, results >= 0);
    if (results < 0)
    {
        lua_insert(L, -2);
        return 2;
    }
    lua_insert(L, -(results + 1));
    return results + 1;
}

int CLuaInstance::NativeWrap(lua_State* L)
{
    NativeCreate(L);
    lua_pushcclosure(L, &CLuaInstance::NativeWrapped, 1);
    return 1;
}

int CLuaInstance::NativeWrapped(lua_State* L)
{
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    const int results = FromState(L)->ResumeFor(L, co, lua_gettop(L));
    if (results >= 0)
        return results;
    if (lua_type(L, -1) == LUA_TSTRING)
    {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}
