/*
 * Tests the shell-folder, data-path, project, shortcut and version helpers against registry values
 * the tests write themselves. The fixture gives each test fresh per-process keys and redirects
 * HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE to them with RegOverridePredefKey, so every lookup
 * reads only what Set wrote. Folder and shortcut tests create files in scratch folders and read
 * shortcuts back through the shell's link object.
 */
#include "App/Framework.h"
#include "App/ShellFolders.h"
#include "App/Shortcuts.h"
#include "App/VersionInfo.h"

#include "ScratchFolder.h"
#include "Util/AppPath.h"
#include "Util/RegistryFunctions.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <fstream>
#include <string>

using namespace Win::Util;

namespace
{
// The key under each root that holds the named shell folder paths.
const char* const ShellFolders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Both predefined roots redirected to scratch keys of the test's own.
class ShellFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removes any tree left from an earlier run with this process id. It runs before the
        // override, so it reaches the real current-user key.
        RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base + "\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &user, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (base + "\\machine").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &machine, nullptr),
                  ERROR_SUCCESS);
        // From here on, every access through the two predefined roots in this process lands in the
        // scratch keys.
        RegOverridePredefKey(HKEY_CURRENT_USER, user);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine);
    }
    void TearDown() override
    {
        // The overrides are lifted before the handles are closed and the tree deleted, so the
        // delete again reaches the real key.
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(user);
        RegCloseKey(machine);
        RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
    }

    // An ASSERT inside a void helper ends only this helper, not the calling test.
    static void Set(HKEY root, const char* key, const char* name, const std::string& value)
    {
        ASSERT_TRUE(Win::Registry::WriteString(root, key, name, value.c_str()));
    }

    // A per-process name keeps concurrent runs from sharing keys.
    std::string base = "Software\\QZ-shell-test-" + std::to_string(GetCurrentProcessId());
    HKEY user = nullptr;
    HKEY machine = nullptr;
};

// Loads a .lnk file through the shell link object and returns its raw target path and arguments
// joined by '|'. It returns an empty text when the object cannot be created or the file cannot be
// loaded.
std::string LinkTarget(const std::string& linkPath)
{
    std::string target;
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))))
    {
        // Each byte is widened to one wide character, which converts ASCII paths such as the
        // scratch ones correctly.
        std::wstring wide(linkPath.begin(), linkPath.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ)))
        {
            char path[MAX_PATH] = "";
            // SLGP_RAWPATH returns the path as stored, without expanding environment strings.
            link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
            char arguments[MAX_PATH] = "";
            link->GetArguments(arguments, MAX_PATH);
            target = std::string(path) + "|" + arguments;
        }
    }
    if (file)
        file->Release();
    if (link)
        link->Release();
    CoUninitialize();
    return target;
}
}

TEST_F(ShellFoldersTest, DataPathsJoinTheAppDataFolders)
{
    // The user root's AppData is used for per-user paths. The machine root's own AppData is set
    // only to show that it is ignored.
    Set(HKEY_CURRENT_USER, ShellFolders, "AppData", "C:\\Users\\x\\AppData\\Roaming");
    Set(HKEY_LOCAL_MACHINE, ShellFolders, "Common AppData", "C:\\ProgramData\\");
    Set(HKEY_LOCAL_MACHINE, ShellFolders, "AppData", "C:\\wrong");
    EXPECT_EQ(DataFilePath(L"QZ Games\\Tallowmere", "settings.cfg", true),
              "C:\\Users\\x\\AppData\\Roaming\\QZ Games\\Tallowmere\\settings.cfg");
    EXPECT_EQ(DataFilePath(L"QZ Games\\Tallowmere", std::wstring_view(L"settings.cfg"), true),
              L"C:\\Users\\x\\AppData\\Roaming\\QZ Games\\Tallowmere\\settings.cfg");
    // The root's trailing backslash and the file's leading one become a single separator. With
    // false, the machine's "Common AppData" folder is used.
    EXPECT_EQ(DataFilePath(L"QZ Games\\Tallowmere", "\\settings.cfg", false),
              "C:\\ProgramData\\QZ Games\\Tallowmere\\settings.cfg");
    // Asking for "AppData" with false returns the machine's "Common AppData" value, not its
    // "AppData" value.
    EXPECT_EQ(ShellFolderPath("AppData", false), "C:\\ProgramData\\");
}

namespace
{
// A framework whose renderer loading always fails, enough for project and path calls.
class BareFramework : public QZ::Gamebase::Framework
{
public:
    bool LoadRenderer(const char*) override { return false; }
};
}

TEST_F(ShellFoldersTest, ProjectCreatesTheUserFolderAndLoadsFromTheProgramFolder)
{
    ScratchFolder appData("qz-appdata");
    Set(HKEY_CURRENT_USER, ShellFolders, "AppData", appData.Path());
    Set(HKEY_LOCAL_MACHINE, ShellFolders, "Common AppData", "C:\\ProgramData");
    const std::string project = "frame-project-" + std::to_string(GetCurrentProcessId()) + ".assetproject";
    // The project file is written into the program's own folder, where SetProject looks for it.
    std::ofstream(AppPathString("%s", project.c_str()), std::ios::binary) << "<AssetProject></AssetProject>";

    BareFramework framework;
    // SetProject stores the project name and the static AppFolder, and creates that folder under
    // the user's AppData.
    EXPECT_TRUE(framework.SetProject(project.c_str(), "Games\\Fern"));
    EXPECT_EQ(framework.GetProjectName(), project);
    EXPECT_EQ(QZ::Gamebase::Framework::AppFolder(), L"Games\\Fern");
    EXPECT_NE(GetFileAttributesA(appData.File("Games\\Fern").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(QZ::Gamebase::Framework::UserDataPath("settings.cfg"), appData.File("Games\\Fern\\settings.cfg"));
    EXPECT_EQ(QZ::Gamebase::Framework::UserDataPath(std::wstring_view(L"settings.cfg")),
              std::wstring(appData.Path().begin(), appData.Path().end()) + L"\\Games\\Fern\\settings.cfg");
    EXPECT_EQ(QZ::Gamebase::Framework::AllUsersDataPath("a.txt"), "C:\\ProgramData\\Games\\Fern\\a.txt");
    EXPECT_EQ(QZ::Gamebase::Framework::AllUsersDataPath(std::wstring_view(L"a.txt")),
              L"C:\\ProgramData\\Games\\Fern\\a.txt");
    // The wide-text overload for the folder succeeds too.
    EXPECT_TRUE(framework.SetProject(project.c_str(), L"Games\\Fern"));

    // A missing project loads nothing; an empty folder name creates nothing.
    EXPECT_FALSE(framework.SetProject("missing.assetproject", "Games\\Fern"));
    // With an empty folder name, the data paths lie directly in AppData.
    EXPECT_TRUE(framework.SetProject(project.c_str(), ""));
    EXPECT_EQ(QZ::Gamebase::Framework::UserDataPath("settings.cfg"), appData.File("settings.cfg"));

    // A folder that cannot be made stops before the project is read.
    ViewerRecorder viewer;
    // AppData now points below an ordinary file, so the folder cannot be created. SetProject
    // returns false, and the failure message reaches the viewer.
    Set(HKEY_CURRENT_USER, ShellFolders, "AppData", appData.File("settings.cfg") + "\\x");
    std::ofstream(appData.File("settings.cfg")) << "a file in the way";
    EXPECT_FALSE(framework.SetProject(project.c_str(), "Games"));
    EXPECT_TRUE(viewer.ReceivedContaining("Win::Util::CreateSubDir  Failed to create directory"));

    // AppFolder is static, so it is cleared to keep it out of later tests. The project file and
    // the created folder are removed by hand, the folder because ScratchFolder deletes only files
    // and empty folders.
    QZ::Gamebase::Framework::AppFolder().clear();
    DeleteFileA(AppPathString("%s", project.c_str()).c_str());
    RemoveDirectoryA(appData.File("Games\\Fern").c_str());
}

TEST_F(ShellFoldersTest, MissingOrOverlongValuesGiveEmptyTexts)
{
    // With no value the folder is empty, and the data path is left relative.
    EXPECT_EQ(ShellFolderPath("AppData", true), "");
    EXPECT_EQ(DataFilePath(L"QZ Games\\Tallowmere", "settings.cfg", true), "QZ Games\\Tallowmere\\settings.cfg");
    // A 300-character value, longer than MAX_PATH, gives an empty folder, and so does a missing
    // CurrentVersion value.
    Set(HKEY_CURRENT_USER, ShellFolders, "Programs", std::string(300, 'p'));
    EXPECT_EQ(ProgramsFolder(true), "");
    EXPECT_EQ(CurrentVersionFolder("ProgramFilesDir"), "");
}

TEST_F(ShellFoldersTest, CurrentVersionFolderEndsWithOneBackslash)
{
    const char* key = "Software\\Microsoft\\Windows\\CurrentVersion";
    Set(HKEY_LOCAL_MACHINE, key, "ProgramFilesDir", "C:\\Program Files");
    Set(HKEY_LOCAL_MACHINE, key, "CommonFilesDir", "C:\\Common\\");
    // A missing trailing backslash is added, and one already present is not doubled.
    EXPECT_EQ(CurrentVersionFolder("ProgramFilesDir"), "C:\\Program Files\\");
    EXPECT_EQ(CurrentVersionFolder("CommonFilesDir"), "C:\\Common\\");
}

TEST_F(ShellFoldersTest, ProgramsSubfolderIsCreatedOnceAndTheCurrentFolderStays)
{
    ScratchFolder programs("qz-programs");
    Set(HKEY_CURRENT_USER, ShellFolders, "Programs", programs.Path());
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    // Creating the same subfolder twice succeeds both times, and the process's current folder is
    // unchanged afterwards.
    EXPECT_TRUE(CreateProgramsSubfolder("Fernlock", true));
    EXPECT_TRUE(CreateProgramsSubfolder("Fernlock", true));
    char after[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, after);
    EXPECT_STREQ(before, after);
    EXPECT_NE(GetFileAttributesA(programs.File("Fernlock").c_str()), INVALID_FILE_ATTRIBUTES);
    // An over-long name and a name with a backslash are both refused.
    EXPECT_FALSE(CreateProgramsSubfolder(std::string(300, 'n'), true));
    EXPECT_FALSE(CreateProgramsSubfolder("a\\b", true));
}

TEST_F(ShellFoldersTest, ShortcutsAreReplacedAndReadBack)
{
    ScratchFolder links("qz-links");
    // A second shortcut with the same name replaces the first, and a trailing backslash on the
    // folder is accepted. The read-back shows only the second target and arguments.
    ASSERT_TRUE(CreateShortcut(links.Path().c_str(), "Game", "C:\\Games\\old.exe", nullptr, 0, nullptr));
    ASSERT_TRUE(CreateShortcut((links.Path() + "\\").c_str(), "Game", "C:\\Games\\Fern\\game.exe",
                               "C:\\Games\\Fern\\game.exe", 1, "-w"));
    EXPECT_EQ(LinkTarget(links.File("Game.lnk")), "C:\\Games\\Fern\\game.exe|-w");
    // A 300-character shortcut name is refused.
    EXPECT_FALSE(CreateShortcut(links.Path().c_str(), std::string(300, 'l').c_str(), "C:\\a.exe", nullptr, 0,
                                nullptr));

    Set(HKEY_CURRENT_USER, ShellFolders, "Desktop", links.Path());
    Set(HKEY_LOCAL_MACHINE, ShellFolders, "Common Programs", links.Path());
    // With true the desktop shortcut goes to the user's "Desktop" folder, and with false the
    // programs shortcut goes to the machine's "Common Programs" folder.
    EXPECT_TRUE(CreateDesktopShortcut("Desk", "C:\\d.exe", nullptr, 0, true));
    EXPECT_EQ(LinkTarget(links.File("Desk.lnk")), "C:\\d.exe|");
    EXPECT_TRUE(CreateProgramsShortcut("Prog", "C:\\p.exe", "-f", nullptr, 0, false));
    EXPECT_EQ(LinkTarget(links.File("Prog.lnk")), "C:\\p.exe|-f");
    // With true the user's "Programs" value is read, and it is unset in this test, so the call
    // fails.
    EXPECT_FALSE(CreateProgramsShortcut("Prog", "C:\\p.exe", nullptr, nullptr, 0, true));
}

TEST_F(ShellFoldersTest, InternetExplorerVersionFromEitherValue)
{
    const char* key = "SOFTWARE\\Microsoft\\Internet Explorer";
    // With neither value set, the version is 0.
    EXPECT_EQ(InternetExplorerVersion(), 0);
    // IVer values map 103 to 3, 102 and 101 to 2 and 100 to 1, and anything lower or empty maps to
    // 0.
    const std::pair<const char*, int> iver[] = {{"103", 3}, {"102", 2}, {"101", 2}, {"100", 1}, {"99", 0}, {"", 0}};
    for (auto [value, version] : iver)
    {
        Set(HKEY_LOCAL_MACHINE, key, "IVer", value);
        EXPECT_EQ(InternetExplorerVersion(), version) << value;
    }
    // Once "Version" holds "11.0.9600", its leading number, 11, is returned.
    Set(HKEY_LOCAL_MACHINE, key, "Version", "11.0.9600");
    EXPECT_EQ(InternetExplorerVersion(), 11);
}
