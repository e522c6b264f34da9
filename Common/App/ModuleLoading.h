#pragma once
#include <windows.h>

#include <string>

namespace QZ::Gamebase
{
// A relative module path taken in the program folder; a full path as it is.
std::string ModulePath(const char* path);

// Loads the module by its full path and returns it; null, with the reason,
// when it does not load.
HMODULE LoadModuleFile(const char* path, std::string& reason);

// The module's "GetInterface" export as a plain function address, or null.
using ModuleExport = void (*)();
ModuleExport ModuleInterfaceExport(HMODULE module);

// Loads the module and asks its "GetInterface" for the interface. When the
// file does not load, lacks the export or answers null, the module is freed
// at once, module stays null and reason names the failure.
template <typename Interface>
Interface* LoadModuleInterface(const char* path, HMODULE& module, std::string& reason)
{
    module = LoadModuleFile(path, reason);
    if (!module)
        return nullptr;
    ModuleExport address = ModuleInterfaceExport(module);
    Interface* object = nullptr;
    if (!address)
        reason = "no GetInterface export";
    else if (!(object = reinterpret_cast<Interface* (*)()>(address)()))
        reason = "GetInterface returned no interface";
    if (!object)
    {
        FreeLibrary(module);
        module = nullptr;
    }
    return object;
}
}
