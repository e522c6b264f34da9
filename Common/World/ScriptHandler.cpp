#include "World/ScriptHandler.h"
#include "World/LuaScriptLayer.h"
#include "World/LuaScriptMap.h"

ScriptHandler::ScriptHandler()
{
    LuaScriptMap::Register(*this);
    LuaScriptLayer::Register(*this);
}
