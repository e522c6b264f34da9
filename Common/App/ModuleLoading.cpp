/*
 * Resolves module paths against the program folder and loads modules by that path with a readable
 * failure reason. It also looks up a module's "GetInterface" export for the interface loader.
 */
#include "App/ModuleLoading.h"

#include "Util/AppPath.h"

namespace QZ::Gamebase
{
namespace
{
bool IsFullPath(const std::string& path)
{
    // "C:x" or any path starting with a slash or backslash counts as full; "a.dll" is relative.
    return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}
}

std::string ModulePath(const char* path)
{
    std::string name = path;
    return IsFullPath(name) ? name : AppPathString("%s", path);
}

HMODULE LoadModuleFile(const char* path, std::string& reason)
{
    std::string fullPath = ModulePath(path);
    HMODULE module = LoadLibraryA(fullPath.c_str());
    if (!module)
        reason = "the module does not load (error " + std::to_string(GetLastError()) + ")";
    return module;
}

ModuleExport ModuleInterfaceExport(HMODULE module)
{
    return reinterpret_cast<ModuleExport>(GetProcAddress(module, "GetInterface"));
}
}
