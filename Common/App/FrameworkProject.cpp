#include "App/Framework.h"

#include "App/ShellFolders.h"
#include "Data/VAssetLoader.h"
#include "Util/AppPath.h"
#include "Util/FileFunctions.h"
#include "Util/TextConversions.h"

namespace QZ::Gamebase
{
bool Framework::SetProject(const char* projectFile, const char* appFolder)
{
    m_projectName = projectFile ? projectFile : "";
    AppFolder() = ToWideString(appFolder ? appFolder : "");
    if (!AppFolder().empty() && !Win::Util::CreateSubDir(UserDataPath(""), "\\/"))
        return false;
    return Vantor::Asset::VAssetLoader::Instance().LoadProject(AppPath("%s", m_projectName.c_str()));
}

std::wstring& Framework::AppFolder()
{
    static std::wstring folder;
    return folder;
}

std::string Framework::UserDataPath(const char* fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName ? fileName : "", true);
}

std::string Framework::AllUsersDataPath(const char* fileName)
{
    return Win::Util::DataFilePath(AppFolder(), fileName ? fileName : "", false);
}
}
