/*
 * Keeps the application folder in a function-local static shared by all Framework objects.
 * SetProject stores the project name and the folder, calls CreateSubDir on the user data path when
 * the folder is not empty, and loads the project file through the asset loader.
 */
#include "App/Framework.h"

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
    // A null folder counts as empty, so CreateSubDir is skipped.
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
}
