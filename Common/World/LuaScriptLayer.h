#pragma once
#include "World/LuaClass.h"

#include <cstdint>

class LayeredMap;

namespace QZ::Gamebase
{
class TileLayer;
}

// The Lua class "LuaScriptLayer": a weak reference to a layer of a map.
// Once the layer is gone (a reload) the value acts unbound.
struct LuaScriptLayer
{
    static const char* const ClassName;
    static const LuaMethod<LuaScriptLayer> Methods[];

    static void Register(CLuaInstance& instance) { LuaClass<LuaScriptLayer>::Register(instance); }

    // SetField( x, y, value ): the low 16 bits of value into the cell.
    int SetField(CLuaInstance& instance, lua_State* L);
    // Field( x, y ): the cell, 0 outside the grid.
    int Field(CLuaInstance& instance, lua_State* L);

    // The layer when it still exists and is a tile layer of type 0.
    QZ::Gamebase::TileLayer* Tiles() const;

    LayeredMap* map = nullptr;
    uint64_t serial = 0;
};
