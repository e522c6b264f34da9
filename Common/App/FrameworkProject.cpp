#include "App/Framework.h"

#include "App/ShellFolders.h"
#include "Data/VAssetLoader.h"
#include "Util/AppPath.h"
#include "Util/FileFunctions.h"
#include "Util/TextConversions.h"

namespace QZ::Gamebase
{
std::wstring& Framework::AppFolder()
{
    static std::wstring folder;
    return folder;
}

bool Framework::SetProject(const char* projectFile, const char* appFolder)
{
    return SetProject(projectFile, ToWideString(appFolder ? appFolder : ""));
}

bool Framework::SetProject(const char* projectFile, const std::wstring& appFolder)
{
    m_projectName = projectFile ? projectFile : "";
    AppFolder() = appFolder;
    if (!appFolder.empty() && !Win::Util::CreateSubDir(UserDataPath(L""), L"\\/"))
        return false;
    return Vantor::Asset::VAssetLoader::Instance().LoadProject(AppPathString("%s", m_projectName.c_str()).c_str());
}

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
