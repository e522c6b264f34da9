/*
 * Tests ProgramFolder, AppPath, AppPathString and TempPrintf. ProgramFolder keeps a module path's
 * folder with its trailing backslash, but drops build folders whose names end in Release or Debug,
 * in any case. AppPath formats behind that folder into a result cut at 259 characters, and logs a
 * line to the viewer window when it cuts. AppPathString has no such limit. TempPrintf formats into
 * one buffer shared by every call.
 */
#include "Util/AppPath.h"
#include "Util/TempPrintf.h"

#include "ViewerRecorder.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace
{
std::string ExecutablePath()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Widens byte by byte, which keeps ASCII paths such as the cases here unchanged.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The log text that ViewerRecorder must or must not have received after a call.
const char kCutLine[] = "AppPath: Path longer than 259 characters cut";
}

// As the cases show, a folder ending in Release is dropped, along with a folder ending in Debug
// above it. A folder ending in Debug is dropped alone, and a name that only starts with either
// word is kept. A build folder with no parent is kept.
TEST(AppPathTest, BuildFoldersGiveWayToTheirParent)
{
    const struct
    {
        const char* modulePath;
        const char* folder;
    } cases[] = {
        {"C:\\Games\\Foo\\Release\\run.exe", "C:\\Games\\Foo\\"},
        {"C:\\Games\\Foo\\debug\\run.exe", "C:\\Games\\Foo\\"},
        {"C:\\Games\\Foo\\run.exe", "C:\\Games\\Foo\\"},
        {"C:\\X\\Debug\\Release\\run.exe", "C:\\X\\"},
        {"C:\\X\\Release\\Debug\\run.exe", "C:\\X\\Release\\"},
        {"C:\\X\\RELEASE\\DEBUG\\run.exe", "C:\\X\\RELEASE\\"},
        {"C:\\X\\PreRelease\\run.exe", "C:\\X\\"},
        {"C:\\X\\MyDebug\\run.exe", "C:\\X\\"},
        {"C:\\X\\rElEaSe\\run.exe", "C:\\X\\"},
        {"C:\\X\\ReleaseNotes\\run.exe", "C:\\X\\ReleaseNotes\\"},
        {"C:\\X\\Debugger\\run.exe", "C:\\X\\Debugger\\"},
        {"C:\\X\\Debug\\Debug\\run.exe", "C:\\X\\Debug\\"},
        {"C:\\Release\\run.exe", "C:\\"},
        {"Release\\run.exe", "Release\\"},
        {"\\Debug\\run.exe", "\\"},
        {"run.exe", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ProgramFolder(std::string(c.modulePath)), c.folder) << c.modulePath;
        EXPECT_EQ(ProgramFolder(Wide(c.modulePath)), Wide(c.folder)) << c.modulePath;
    }
}

TEST(AppPathTest, FormatsBehindTheProgramFolder)
{
    std::string folder = ProgramFolder(ExecutablePath());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');

    EXPECT_EQ(std::string(AppPath("data/%s.dat", "level3")), folder + "data/level3.dat");
    EXPECT_EQ(std::string(AppPath("log.txt")), folder + "log.txt");
    EXPECT_EQ(std::string(AppPath("%s", "")), folder);
    EXPECT_EQ(AppPathString("shot%d.tga", 12), folder + "shot12.tga");
    EXPECT_EQ(std::wstring(AppPath(L"sfx/%ls", L"title.ogg")), Wide(folder) + L"sfx/title.ogg");
}

TEST(AppPathTest, ResultsThatFitAreNotCut)
{
    ViewerRecorder viewer;
    std::string folder = ProgramFolder(ExecutablePath());
    // Keeps 259 - folder.size() comfortably positive for the text below.
    ASSERT_LT(folder.size(), 200u);
    // folder + text is exactly 259 characters, the longest result that is not cut.
    std::string text(259 - folder.size(), 'f');
    EXPECT_EQ(std::string(AppPath("%s", text.c_str())), folder + text);
    std::wstring wide(259 - folder.size(), L'w');
    EXPECT_EQ(std::wstring(AppPath(L"%ls", wide.c_str())), Wide(folder) + wide);
    EXPECT_FALSE(viewer.ReceivedContaining(kCutLine));
}

TEST(AppPathTest, OverlongResultsAreCutAndLogged)
{
    std::string folder = ProgramFolder(ExecutablePath());
    // 260 - folder.size() makes the result one character too long; the larger lengths test further
    // past the limit.
    for (size_t length : {260 - folder.size(), size_t(400), size_t(2999), size_t(5000)})
    {
        ViewerRecorder viewer;
        std::string text(length, 'n');
        const char* path = AppPath("%s", text.c_str());
        EXPECT_EQ(std::strlen(path), 259u) << length;
        EXPECT_EQ(std::string(path), (folder + text).substr(0, 259)) << length;
        EXPECT_TRUE(viewer.ReceivedContaining(kCutLine)) << length;

        viewer.Clear();
        std::wstring wide(length, L'w');
        const wchar_t* widePath = AppPath(L"%ls", wide.c_str());
        EXPECT_EQ(std::wcslen(widePath), 259u) << length;
        EXPECT_EQ(std::wstring(widePath), (Wide(folder) + wide).substr(0, 259)) << length;
        EXPECT_TRUE(viewer.ReceivedContaining(kCutLine)) << length;
    }
}

TEST(AppPathTest, AppPathStringHasNoLengthLimit)
{
    // A long name keeps what follows its first few thousand characters.
    for (size_t length : {size_t(400), size_t(2990), size_t(2999), size_t(3000), size_t(70000)})
    {
        // The tail must survive, proving the whole text reaches the result.
        std::string text = std::string(length, 's') + "/NULLIFY.db";
        EXPECT_EQ(AppPathString("%s", text.c_str()), ProgramFolder(ExecutablePath()) + text) << length;
    }
    EXPECT_EQ(AppPathString("%s", ""), ProgramFolder(ExecutablePath()));
}

TEST(TempPrintfTest, FormatsIntoTheSharedBuffer)
{
    EXPECT_STREQ(TempPrintf("#Roar.%d", 2), "#Roar.2");
    const char* first = TempPrintf("%s", "a");
    // Both calls return the same pointer, so the first result now reads "b".
    EXPECT_EQ(TempPrintf("%s", "b"), first);
    EXPECT_STREQ(first, "b");

    std::string text(4000, 't');
    // A longer text keeps only its first 2999 characters.
    EXPECT_EQ(std::string(TempPrintf("%s", text.c_str())), text.substr(0, 2999));
}
