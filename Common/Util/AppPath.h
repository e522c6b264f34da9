#pragma once
#include <string>
#include <string_view>

// Names of the program's own files: the program folder (ending in a backslash)
// followed by printf-style text. The folder is that of the executable, or its
// parent when the executable's folder is a build folder (see ProgramFolder).
// The narrow and wide forms return a shared buffer of 260 characters, valid
// until the next call; a longer result is cut to 259 characters and logged.
// Main thread only.
const char* AppPath(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
const wchar_t* AppPath(const wchar_t* format, ...);

// As AppPath, in a new text object without the length limit.
std::string AppPathString(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));

// The folder of an executable path with its trailing backslash. A folder whose
// name ends in "RELEASE" (any case) is replaced by its parent, and then one
// ending in "DEBUG". Empty for a path without a backslash.
std::string ProgramFolder(std::string_view modulePath);
std::wstring ProgramFolder(std::wstring_view modulePath);
