#pragma once
#include "World/LuaClass.h"

#include <string_view>

class LayeredMap;

// The Lua class "LuaScriptMap": a map without owning it.
struct LuaScriptMap
{
    static const char* const ClassName;
    static const LuaMethod<LuaScriptMap> Methods[];

    static void Register(CLuaInstance& instance) { LuaClass<LuaScriptMap>::Register(instance); }
    static void SetGlobal(CLuaInstance& instance, LayeredMap* map, const char* name);
    // Sets the global to the map's first layer of that name, or to nil.
    static void SetLayerGlobal(CLuaInstance& instance, LayeredMap* map, std::string_view layerName,
                               const char* name);

    // GetLayer( name ): the first layer of that name, or nil.
    int GetLayer(CLuaInstance& instance, lua_State* L);

    LayeredMap* map = nullptr;
};
