#pragma once
#include "World/CLuaInstance.h"

// The script instance that knows the world: registers the classes
// "LuaScriptMap" and "LuaScriptLayer".
class ScriptHandler : public CLuaInstance
{
public:
    ScriptHandler();
    ~ScriptHandler() override = default;

protected:
    void RegisterClasses();
};
