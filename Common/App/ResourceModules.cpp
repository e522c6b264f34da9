/*
 * Keeps the window map's process-wide list of resource modules in step with loading and freeing.
 * Resource searches walk that list newest first, then try the program's own module. Without a
 * window map, the list is skipped.
 */
#include "App/ResourceModules.h"

#include "App/WindowMap.h"

HMODULE LoadModule(const char* fileName)
{
    HMODULE module = LoadLibraryA(fileName);
    if (module)
        if (WindowMap* map = WindowMap::Instance())
            map->AddModule(module);
    return module;
}

void FreeModule(HMODULE module)
{
    if (WindowMap* map = WindowMap::Instance())
        map->RemoveModule(module);
    FreeLibrary(module);
}

HMODULE FindResourceModule(const char* name, const char* type)
{
    if (WindowMap* map = WindowMap::Instance())
        for (HMODULE module = map->ModuleBefore(nullptr); module; module = map->ModuleBefore(module))
            if (FindResourceA(module, name, type))
                return module;
    HMODULE program = GetModuleHandleA(nullptr);
    return FindResourceA(program, name, type) ? program : nullptr;
}
