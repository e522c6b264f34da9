/*
 * Builds data file paths under the application folder through DataFilePath, in narrow and wide
 * forms; the user variants pass true as its last argument and the all-users variants pass false.
 */
#include "App/Framework.h"

#include "App/ShellFolders.h"

namespace QZ::Gamebase
{
std::string Framework::UserDataPath(std::string_view fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName, true);
}

std::wstring Framework::UserDataPath(std::wstring_view fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName, true);
}

std::string Framework::AllUsersDataPath(std::string_view fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName, false);
}

std::wstring Framework::AllUsersDataPath(std::wstring_view fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName, false);
}
}
