/*
 * Implements the LuaScriptLayer methods that read and write tile cells. The layer is found again
 * by serial on every call, so once it is gone a read gives 0 and a write does nothing.
 */
#include "World/LuaScriptLayer.h"
#include "World/LayeredMap.h"
#include "World/TileLayer.h"

#include <cmath>

using QZ::Gamebase::TileLayer;

const char* const LuaScriptLayer::ClassName = "LuaScriptLayer";
const LuaMethod<LuaScriptLayer> LuaScriptLayer::Methods[] = {
    {"SetField", &LuaScriptLayer::SetField},
    {"Field", &LuaScriptLayer::Field},
    {nullptr, nullptr},
};

namespace
{
// A coordinate as a cell index; false when it cannot lie in any grid.
bool Coordinate(lua_Number value, int64_t& index)
{
    if (!std::isfinite(value))
        return false;
    // Truncation goes toward zero: 3.9 gives 3 and -0.5 gives 0; NaN and infinities are refused
    // above.
    value = std::trunc(value);
    if (value < -2147483648.0 || value > 2147483647.0)
        return false;
    index = int64_t(value);
    return true;
}

// Argument i (the value itself already removed) as a number, or Lua's
// bad-argument error counted as the caller wrote it.
lua_Number CheckNumber(lua_State* L, int i)
{
    if (!lua_isnumber(L, i))
        luaL_argerror(L, i + 1, lua_pushfstring(L, "number expected, got %s", luaL_typename(L, i)));
    return lua_tonumber(L, i);
}
}

TileLayer* LuaScriptLayer::Tiles() const
{
    QZ::Gamebase::Layer* layer = map ? map->LayerBySerial(serial) : nullptr;
    TileLayer* tiles = layer ? layer->AsTileLayer() : nullptr;
    // Layers of any other type count as unbound too.
    return tiles && tiles->type == 0 ? tiles : nullptr;
}

int LuaScriptLayer::SetField(CLuaInstance&, lua_State* L)
{
    // Every argument is checked before the layer is looked up, so a wrong type raises an error
    // even on an unbound value.
    const lua_Number x = CheckNumber(L, 1);
    const lua_Number y = CheckNumber(L, 2);
    const lua_Number value = CheckNumber(L, 3);
    lua_settop(L, 0);
    int64_t column = 0, row = 0;
    TileLayer* tiles = Tiles();
    if (tiles && Coordinate(x, column) && Coordinate(y, row) && std::isfinite(value))
    {
        // Keeps the value modulo 65536, with negatives wrapped up: -1 gives 65535 and 70000 gives
        // 4464.
        double low = std::fmod(std::trunc(value), 65536.0);
        if (low < 0)
            low += 65536.0;
        // A non-finite value or a refused coordinate writes nothing, without an error.
        tiles->SetField(column, row, uint16_t(low));
    }
    return 0;
}

int LuaScriptLayer::Field(CLuaInstance&, lua_State* L)
{
    const lua_Number x = CheckNumber(L, 1);
    const lua_Number y = CheckNumber(L, 2);
    // The stack is cleared so the pushed number is the only result.
    lua_settop(L, 0);
    int64_t column = 0, row = 0;
    TileLayer* tiles = Tiles();
    if (tiles && Coordinate(x, column) && Coordinate(y, row))
        lua_pushnumber(L, tiles->Field(column, row));
    else
        lua_pushnumber(L, 0);
    return 1;
}
