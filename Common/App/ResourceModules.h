#pragma once
#include <windows.h>

// The old system macro of this name stands for FreeLibrary.
#undef FreeModule

// Modules whose resources the program searches, shared by every module of
// the process through the window map.

// LoadLibraryA; a loaded module is added to the list.
HMODULE LoadModule(const char* fileName);
// Removes the module from the list when listed, then FreeLibrary.
void FreeModule(HMODULE module);
// The most recently loaded listed module holding the resource, else the
// program's module when it holds it, else null.
HMODULE FindResourceModule(const char* name, const char* type);
