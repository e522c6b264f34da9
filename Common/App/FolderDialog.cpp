/*
 * Shows the shell folder browser and converts the chosen item to a file-system path that ends in a
 * backslash. An item with no file-system path gives an empty string, like a cancel.
 */
#include "App/FolderDialog.h"

#include <shlobj.h>

namespace Win::Util
{
std::string BrowseForFolder(HWND owner, const char* title)
{
    char path[MAX_PATH] = "";
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = path;
    info.lpszTitle = title;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    LPITEMIDLIST item = SHBrowseForFolderA(&info);
    if (!item)
        return {};
    std::string result;
    if (SHGetPathFromIDListA(item, path))
    {
        result = path;
        // The empty check keeps back() off an empty string.
        if (result.empty() || result.back() != '\\')
            result += '\\';
    }
    CoTaskMemFree(item);
    return result;
}
}
