#pragma once
#include "Data/MemoryStream.h"

#include <windows.h>

#include <string>

namespace Win::Util
{
// Entry id of the program's string table in the language, converted to the
// ANSI code page; empty when the block or the entry is missing.
std::string LoadStringResource(UINT id, LANGID language);
// In the user's default language, else in the neutral language.
std::string StringResource(UINT id);
// A read-only stream over the resource's bytes; an empty stream when missing.
MemoryStream ResourceStream(HMODULE module, const char* name, const char* type);
}
