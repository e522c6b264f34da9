/*
 * Registers the map and layer script classes as soon as the instance is built.
 */
#include "World/ScriptHandler.h"
#include "World/LuaScriptLayer.h"
#include "World/LuaScriptMap.h"

ScriptHandler::ScriptHandler()
{
    RegisterClasses();
}

void ScriptHandler::RegisterClasses()
{
    LuaScriptMap::Register(*this);
    LuaScriptLayer::Register(*this);
}
