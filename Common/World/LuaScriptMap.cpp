/*
 * Implements the LuaScriptMap class: map and layer values for scripts, set as raw globals or
 * returned from GetLayer. A layer value carries the map pointer and the layer's serial rather than
 * the layer itself.
 */
#include "World/LuaScriptMap.h"
#include "World/Layer.h"
#include "World/LayeredMap.h"
#include "World/LuaScriptLayer.h"

const char* const LuaScriptMap::ClassName = "LuaScriptMap";
const LuaMethod<LuaScriptMap> LuaScriptMap::Methods[] = {
    {"GetLayer", &LuaScriptMap::GetLayer},
    {nullptr, nullptr},
};

namespace
{
// Pushes a value for the map's first layer of that name, or nil.
void PushLayer(CLuaInstance& instance, lua_State* L, LayeredMap* map, std::string_view name)
{
    QZ::Gamebase::Layer* layer = map ? map->FindLayer(name) : nullptr;
    if (!layer)
    {
        lua_pushnil(L);
        return;
    }
    LuaScriptLayer binding;
    binding.map = map;
    // Storing the serial instead of the pointer makes the value go unbound once the layer is
    // destroyed.
    binding.serial = layer->Serial();
    LuaClass<LuaScriptLayer>::Push(instance, L, binding);
}
}

void LuaScriptMap::SetGlobal(CLuaInstance& instance, LayeredMap* map, const char* name)
{
    lua_State* L = instance.State();
    if (!L)
        return;
    LuaScriptMap binding;
    binding.map = map;
    LuaClass<LuaScriptMap>::Push(instance, L, binding);
    // A raw set, so any __newindex on the globals table is bypassed.
    CLuaInstance::SetRawGlobal(L, name);
}

void LuaScriptMap::SetLayerGlobal(CLuaInstance& instance, LayeredMap* map, std::string_view layerName,
                                  const char* name)
{
    lua_State* L = instance.State();
    if (!L)
        return;
    PushLayer(instance, L, map, layerName);
    CLuaInstance::SetRawGlobal(L, name);
}

int LuaScriptMap::GetLayer(CLuaInstance& instance, lua_State* L)
{
    // Any count other than exactly one argument returns no results, not even nil.
    if (lua_gettop(L) != 1)
    {
        lua_settop(L, 0);
        return 0;
    }
    size_t length = 0;
    // Numbers are accepted and read in their string form, so GetLayer(3) looks for a layer whose
    // name is that number's text.
    const bool text = lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER;
    const char* name = text ? lua_tolstring(L, 1, &length) : "";
    PushLayer(instance, L, map, std::string_view(name, length));
    // Removes the argument so that the layer value or nil is the only result.
    lua_remove(L, 1);
    return 1;
}
