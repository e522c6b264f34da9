/*
 * Binds a C++ record type into Lua as a class with methods, construction and cleanup. Register
 * builds a method table, publishes it as a raw global named ClassName, and makes a registry
 * metatable of that name whose __index and __metatable point at the table. Push puts a Value into
 * a userdata with that metatable, holding a copy of the binding and its instance. Method calls go
 * through Dispatch, which finds the method entry in its closure upvalue.
 */
#pragma once
#include "World/CLuaInstance.h"

#include <lua.hpp>

#include <new>

// A program record bound into Lua as a class: Binding names the class
// (ClassName) and its methods (Methods, ending with a null name). A value
// is a full userdata holding a copy of the binding and the instance that
// made it; methods read their arguments from position 1 of the calling
// state, the value itself already removed.
template <typename Binding>
struct LuaMethod
{
    const char* name;
    // The method runs on the Value's own copy of the binding, so any change it makes stays with
    // that Lua value.
    int (Binding::*method)(CLuaInstance& instance, lua_State* L);
};

template <typename Binding>
class LuaClass
{
public:
    static void Register(CLuaInstance& instance)
    {
        lua_State* L = instance.State();
        if (!L)
            return;
        lua_newtable(L);
        const int methods = lua_gettop(L);
        luaL_newmetatable(L, Binding::ClassName);
        const int meta = lua_gettop(L);
        lua_pushvalue(L, methods);
        CLuaInstance::SetRawGlobal(L, Binding::ClassName);
        lua_pushvalue(L, methods);
        // With __metatable set, getmetatable on a value returns the methods table and setmetatable
        // on it fails.
        lua_setfield(L, meta, "__metatable");
        lua_pushvalue(L, methods);
        lua_setfield(L, meta, "__index");
        lua_pushcfunction(L, &LuaClass::ToString);
        lua_setfield(L, meta, "__tostring");
        lua_pushcfunction(L, &LuaClass::Collect);
        lua_setfield(L, meta, "__gc");
        // The methods table gets its own metatable with __call, so ClassName(...) builds a value
        // just as ClassName.new(...) does.
        lua_newtable(L);
        lua_pushcfunction(L, &LuaClass::New);
        lua_setfield(L, -2, "__call");
        lua_setmetatable(L, methods);
        lua_pushcfunction(L, &LuaClass::New);
        lua_setfield(L, methods, "new");
        for (const LuaMethod<Binding>* entry = Binding::Methods; entry->name; ++entry)
        {
            // Only the entry's address is stored, so Methods must live as long as the state.
            lua_pushlightuserdata(L, const_cast<LuaMethod<Binding>*>(entry));
            lua_pushcclosure(L, &LuaClass::Dispatch, 1);
            lua_setfield(L, methods, entry->name);
        }
        // Pops the methods table and the metatable, leaving the stack as it was found.
        lua_pop(L, 2);
    }

    static void Push(CLuaInstance& instance, lua_State* L, const Binding& binding)
    {
        void* memory = lua_newuserdata(L, sizeof(Value));
        new (memory) Value{binding, &instance};
        // Register must already have run in this state, or the named metatable does not exist.
        luaL_setmetatable(L, Binding::ClassName);
    }

private:
    struct Value
    {
        Binding binding;
        CLuaInstance* instance;
    };

    static int Dispatch(lua_State* L)
    {
        // Raises a Lua error when the first argument is not a value of this class, as when a
        // method is called with a dot and no value.
        Value* value = static_cast<Value*>(luaL_checkudata(L, 1, Binding::ClassName));
        lua_remove(L, 1);
        const auto* entry = static_cast<const LuaMethod<Binding>*>(lua_touserdata(L, lua_upvalueindex(1)));
        return (value->binding.*(entry->method))(*value->instance, L);
    }

    static int New(lua_State* L)
    {
        // Drops the class table that __call passes, or the first argument given to new.
        if (lua_gettop(L) > 0)
            lua_remove(L, 1);
        Push(*CLuaInstance::FromState(L), L, Binding());
        return 1;
    }

    static int ToString(lua_State* L)
    {
        Value* value = static_cast<Value*>(luaL_checkudata(L, 1, Binding::ClassName));
        lua_pushfstring(L, "%s (%p)", Binding::ClassName, static_cast<void*>(&value->binding));
        return 1;
    }

    static int Collect(lua_State* L)
    {
        Value* value = static_cast<Value*>(luaL_checkudata(L, 1, Binding::ClassName));
        // Only the destructor runs here; Lua frees the userdata memory itself.
        value->~Value();
        return 0;
    }
};
