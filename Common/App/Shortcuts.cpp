/*
 * Writes shell links through the ShellLink COM object. CreateShortcut checks the ".lnk" path,
 * starts COM for the call and gets the link with its file interface. SaveLink fills and saves
 * them, then both are released and COM is ended. The Programs and Desktop helpers only read the
 * folder from the Shell Folders key and fail when the value is missing.
 */
#include "App/Shortcuts.h"

#include "Util/RegistryFunctions.h"
#include "Util/TextConversions.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <cstring>

namespace Win::Util
{
namespace
{
const char* const ShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

bool SaveLink(IShellLinkA* link, IPersistFile* file, const std::string& linkPath, const char* target,
              const char* iconPath, int iconIndex, const char* arguments)
{
    link->SetPath(target);
    std::string folder = target;
    // Keeps the last backslash, so "C:\Games\x.exe" works in "C:\Games\"; a target without a
    // backslash gives an empty working directory.
    while (!folder.empty() && folder.back() != '\\')
        folder.pop_back();
    link->SetWorkingDirectory(folder.c_str());
    if (arguments)
        link->SetArguments(arguments);
    if (iconPath)
        link->SetIconLocation(iconPath, iconIndex);
    // Removed first whether or not it exists; only the save result decides the return.
    DeleteFileA(linkPath.c_str());
    // IPersistFile::Save takes a wide path, so the link path is converted here.
    return SUCCEEDED(file->Save(ToWideString(linkPath).c_str(), FALSE));
}

std::string FolderValue(HKEY root, const char* name)
{
    char buffer[260];
    if (!Win::Registry::ReadString(root, ShellFoldersKey, name, buffer))
        return {};
    return buffer;
}
}

bool CreateShortcut(const char* folder, const char* linkName, const char* target, const char* iconPath,
                    int iconIndex, const char* arguments)
{
    if (!folder || !linkName || !target)
        return false;
    std::string linkPath = folder;
    // "C:\Links" and "C:\Links\" both give "C:\Links\Game.lnk".
    if (linkPath.empty() || linkPath.back() != '\\')
        linkPath += '\\';
    linkPath += linkName;
    linkPath += ".lnk";
    if (linkPath.size() >= MAX_PATH || strlen(target) >= MAX_PATH)
        return false;
    // Each call pairs its own CoInitialize with the CoUninitialize below; if initialization fails,
    // false is returned before any object exists.
    if (FAILED(CoInitialize(nullptr)))
        return false;
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    bool saved = false;
    // QueryInterface runs only after creation succeeds; either failure leaves saved false, and
    // whatever pointer was obtained is released below.
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
        saved = SaveLink(link, file, linkPath, target, iconPath, iconIndex, arguments);
    if (file)
        file->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return saved;
}

bool CreateProgramsShortcut(const char* linkName, const char* target, const char* arguments, const char* iconPath,
                            int iconIndex, bool currentUser)
{
    std::string folder = currentUser ? FolderValue(HKEY_CURRENT_USER, "Programs")
                                     : FolderValue(HKEY_LOCAL_MACHINE, "Common Programs");
    if (folder.empty())
        return false;
    return CreateShortcut(folder.c_str(), linkName, target, iconPath, iconIndex, arguments);
}

bool CreateDesktopShortcut(const char* linkName, const char* target, const char* iconPath, int iconIndex,
                           bool currentUser)
{
    std::string folder = FolderValue(currentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, "Desktop");
    if (folder.empty())
        return false;
    return CreateShortcut(folder.c_str(), linkName, target, iconPath, iconIndex, nullptr);
}
}
