#pragma once
#include <string>
#include <string_view>

// The user's special folders, read from the "Shell Folders" key of the
// current user or, with the value name prefixed "Common ", of all users.
namespace Win::Util
{
// The folder's path, or empty when the key or value is missing or too long.
std::string ShellFolderPath(std::string_view name, bool currentUser);
// A value of "Software\Microsoft\Windows\CurrentVersion" under
// HKEY_LOCAL_MACHINE with a trailing backslash, or empty.
std::string CurrentVersionFolder(std::string_view name);
std::string ProgramsFolder(bool currentUser);
// True when the folder below the programs folder exists or was created (one
// level); a path of 260 characters or more is refused. The current
// directory stays.
bool CreateProgramsSubfolder(std::string_view name, bool currentUser);

// A file in the application folder (such as "QZ Games\Tallowmere") under the
// application-data folder of the current user or of all users.
std::string DataFilePath(std::wstring_view appFolder, std::string_view fileName, bool currentUser);
std::wstring DataFilePath(std::wstring_view appFolder, std::wstring_view fileName, bool currentUser);
}
