/*
 * Reads special-folder paths from registry values and builds paths from them. Each read goes
 * through a fixed buffer, and an empty string stands for a missing value throughout.
 */
#include "App/ShellFolders.h"

#include "Util/Path.h"
#include "Util/RegistryFunctions.h"
#include "Util/TextConversions.h"

#include <windows.h>

namespace Win::Util
{
namespace
{
const char* const ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string ReadValue(HKEY root, const char* key, const std::string& name)
{
    // A failed read yields an empty string, which callers treat as no folder.
    char buffer[260];
    if (!Win::Registry::ReadString(root, key, name.c_str(), buffer))
        return {};
    return buffer;
}
}

std::string ShellFolderPath(std::string_view name, bool currentUser)
{
    if (currentUser)
        return ReadValue(HKEY_CURRENT_USER, ShellFoldersKey, std::string(name));
    // All-users folders live under the machine key with "Common " before the name, such as "Common
    // Programs".
    return ReadValue(HKEY_LOCAL_MACHINE, ShellFoldersKey, "Common " + std::string(name));
}

std::string CurrentVersionFolder(std::string_view name)
{
    std::string folder =
        ReadValue(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", std::string(name));
    if (!folder.empty() && folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::string ProgramsFolder(bool currentUser)
{
    return ShellFolderPath("Programs", currentUser);
}

bool CreateProgramsSubfolder(std::string_view name, bool currentUser)
{
    std::string path = ProgramsFolder(currentUser) + "\\" + std::string(name);
    // With an empty programs folder the path becomes "\name", taken from the root of the current
    // drive.
    if (path.size() >= MAX_PATH)
        return false;
    DWORD attributes = GetFileAttributesA(path.c_str());
    // An existing directory counts as success; an existing plain file falls through, and
    // CreateDirectoryA fails.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return CreateDirectoryA(path.c_str(), nullptr);
}

std::string DataFilePath(std::wstring_view appFolder, std::string_view fileName, bool currentUser)
{
    std::string folder = ShellFolderPath("AppData", currentUser);
    // Either slash is accepted as a separator when joining the parts.
    std::string path = Path::Append(folder, ToNarrowString(appFolder), "\\/");
    return Path::Append(path, fileName, "\\/");
}

std::wstring DataFilePath(std::wstring_view appFolder, std::wstring_view fileName, bool currentUser)
{
    std::wstring folder = ToWideString(ShellFolderPath("AppData", currentUser));
    std::wstring path = Path::Append(folder, appFolder, L"\\/");
    return Path::Append(path, fileName, L"\\/");
}
}
