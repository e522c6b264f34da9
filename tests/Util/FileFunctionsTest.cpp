/*
 * Tests the Win::Util file helpers against real files in a per-process folder under the temporary
 * folder. Each test runs with its own fresh copy of that folder. Most helpers are exercised in
 * narrow and wide forms, and the wide paths are made by widening the ASCII root one character at a
 * time. ScopedCurrentFolder and CurrentFolder let tests work with relative paths and check that
 * the helpers leave the current folder where it was. The file ends with table-driven WildcardMatch
 * cases.
 */
#include "Util/FileFunctions.h"

#include "ScopedTimeZone.h"
#include "ViewerRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// A fresh folder under the temporary folder, removed with everything in it.
class FileFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        // The root ends with a backslash so names can be appended directly. The process id keeps
        // concurrent runs apart.
        root = std::string(temp) + "qz-files-" + std::to_string(GetCurrentProcessId()) + "\\";
        // Leftovers from an earlier run are removed first, because CreateDirectoryA fails when the
        // folder already exists.
        std::filesystem::remove_all(root);
        ASSERT_TRUE(CreateDirectoryA(root.c_str(), nullptr));
    }
    void TearDown() override
    {
        // The error_code overload keeps TearDown from throwing if removal fails.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void Write(const std::string& name, const std::string& text) const
    {
        // An ASSERT inside a void helper returns only from the helper. The test keeps running, but
        // the failure is still recorded.
        ASSERT_TRUE(Win::Util::WriteFileText(root + name, text));
    }
    bool IsFolder(const std::string& path) const
    {
        DWORD attributes = GetFileAttributesA(path.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be
        // excluded first.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    static std::string CurrentFolder()
    {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        return folder;
    }

    std::string root;
};

// Makes a folder the current one and restores the old one afterwards.
class ScopedCurrentFolder
{
public:
    // The current folder is process-wide. Restoring it in the destructor keeps later tests from
    // running inside a folder that TearDown removes.
    explicit ScopedCurrentFolder(const std::string& folder)
    {
        char old[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, old);
        m_old = old;
        SetCurrentDirectoryA(folder.c_str());
    }
    ~ScopedCurrentFolder() { SetCurrentDirectoryA(m_old.c_str()); }

private:
    std::string m_old;
};

// Takes the list by value, so a comparison that ignores order does not reorder the caller's list.
std::vector<std::string> Sorted(std::vector<std::string> list)
{
    std::sort(list.begin(), list.end());
    return list;
}
}

// A folder counts as existing with or without its trailing separator. A path below a missing
// folder does not.
TEST_F(FileFunctionsTest, FileExistsIsFalseOnlyForMissingPaths)
{
    Write("here.txt", "x");
    const struct
    {
        std::string path;
        bool exists;
    } cases[] = {
        {root + "here.txt", true},
        {root, true},
        {root.substr(0, root.size() - 1), true},
        {root + "missing.txt", false},
        {root + "missing\\here.txt", false},
        {root + "missing\\deeper\\x", false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Win::Util::FileExists(c.path), c.exists) << c.path;
        EXPECT_EQ(Win::Util::FileExists(std::wstring(c.path.begin(), c.path.end())), c.exists) << c.path;
    }
}

TEST_F(FileFunctionsTest, CopyMoveRenameAndRemoveRespectExistingTargets)
{
    Write("a.txt", "first");
    Write("b.txt", "second");

    // For CopyFile, true refuses to overwrite an existing target. For MoveFile, true allows the
    // target to be replaced. The two flags have opposite senses.
    EXPECT_FALSE(Win::Util::CopyFile(root + "a.txt", root + "b.txt", true));
    EXPECT_EQ(Win::Util::ReadFileText(root + "b.txt"), "second");
    EXPECT_TRUE(Win::Util::CopyFile(root + "a.txt", root + "b.txt", false));
    EXPECT_EQ(Win::Util::ReadFileText(root + "b.txt"), "first");

    Write("b.txt", "second");
    // RenameFile never replaces an existing target.
    EXPECT_FALSE(Win::Util::RenameFile(root + "a.txt", root + "b.txt"));
    EXPECT_TRUE(Win::Util::RenameFile(root + "a.txt", root + "c.txt"));
    EXPECT_FALSE(Win::Util::FileExists(root + "a.txt"));
    EXPECT_EQ(Win::Util::ReadFileText(root + "c.txt"), "first");

    EXPECT_FALSE(Win::Util::MoveFile(root + "c.txt", root + "b.txt", false));
    EXPECT_EQ(Win::Util::ReadFileText(root + "b.txt"), "second");
    EXPECT_TRUE(Win::Util::MoveFile(root + "c.txt", root + "b.txt", true));
    EXPECT_EQ(Win::Util::ReadFileText(root + "b.txt"), "first");
    EXPECT_FALSE(Win::Util::FileExists(root + "c.txt"));

    EXPECT_TRUE(Win::Util::RemoveFile(root + "b.txt"));
    // A second removal fails because the file is already gone.
    EXPECT_FALSE(Win::Util::RemoveFile(root + "b.txt"));
    EXPECT_FALSE(Win::Util::FileExists(root + "b.txt"));
}

TEST_F(FileFunctionsTest, WideTwinsCopyMoveAndRemove)
{
    Write("a.txt", "wide");
    std::wstring wideRoot(root.begin(), root.end());
    EXPECT_TRUE(Win::Util::CopyFile(wideRoot + L"a.txt", wideRoot + L"b.txt", true));
    EXPECT_TRUE(Win::Util::RenameFile(wideRoot + L"b.txt", wideRoot + L"c.txt"));
    EXPECT_TRUE(Win::Util::MoveFile(wideRoot + L"c.txt", wideRoot + L"a.txt", true));
    EXPECT_EQ(Win::Util::ReadFileText(root + "a.txt"), "wide");
    EXPECT_TRUE(Win::Util::RemoveFile(wideRoot + L"a.txt"));
    EXPECT_FALSE(Win::Util::FileExists(wideRoot + L"a.txt"));
}

TEST_F(FileFunctionsTest, EnumerateFilesListsFolderPartAndName)
{
    Write("a.txt", "");
    Write("b.txt", "");
    Write("c.dat", "");
    ASSERT_TRUE(CreateDirectoryA((root + "sub").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "sub.txt").c_str(), nullptr));

    std::vector<std::string> list{"kept"};
    // The third argument admits folders, and the fourth clears the list first. With false, false,
    // the old entry "kept" stays and the folder "sub.txt" is skipped. Every entry carries the
    // folder part of the pattern.
    Win::Util::EnumerateFiles(root + "*.txt", list, false, false);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "a.txt", root + "b.txt", "kept"}));

    Win::Util::EnumerateFiles(root + "*", list, true, true);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "a.txt", root + "b.txt", root + "c.dat", root + "sub",
                                                      root + "sub.txt"}));

    // A pattern that matches nothing leaves an uncleared list as it was. Clearing and then
    // searching a missing folder leaves it empty.
    Win::Util::EnumerateFiles(root + "*.none", list, true, false);
    EXPECT_EQ(list.size(), 5u);
    Win::Util::EnumerateFiles(root + "missing\\*", list, true, true);
    EXPECT_TRUE(list.empty());

    std::vector<std::wstring> wide;
    std::wstring wideRoot(root.begin(), root.end());
    Win::Util::EnumerateFiles(wideRoot + L"*.dat", wide, false, true);
    EXPECT_EQ(wide, (std::vector<std::wstring>{wideRoot + L"c.dat"}));
}

TEST_F(FileFunctionsTest, EnumerateWithoutFolderPartUsesTheCurrentFolder)
{
    Write("a.txt", "");
    ScopedCurrentFolder inRoot(root);
    std::string current = CurrentFolder();
    // GetCurrentDirectoryA adds no trailing backslash except at a drive root, so one is added to
    // match either way.
    if (current.back() != '\\')
        current += '\\';
    std::vector<std::string> list;
    // A pattern with no folder part yields entries prefixed with the current folder.
    Win::Util::EnumerateFiles("*.txt", list, false, true);
    EXPECT_EQ(list, (std::vector<std::string>{current + "a.txt"}));
}

TEST_F(FileFunctionsTest, EnumerateFoldersListsOnlyFolders)
{
    Write("a.txt", "");
    ASSERT_TRUE(CreateDirectoryA((root + "one").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((root + "two").c_str(), nullptr));
    // EnumerateFolders always replaces the list, lists folders only, and leaves out the "." and
    // ".." entries.
    std::vector<std::string> list{"dropped"};
    Win::Util::EnumerateFolders(root + "*", list);
    EXPECT_EQ(Sorted(list), (std::vector<std::string>{root + "one", root + "two"}));

    std::vector<std::wstring> wide{L"dropped"};
    std::wstring wideRoot(root.begin(), root.end());
    Win::Util::EnumerateFolders(wideRoot + L"o*", wide);
    EXPECT_EQ(wide, (std::vector<std::wstring>{wideRoot + L"one"}));
}

TEST_F(FileFunctionsTest, CreateSubDirCreatesEveryMissingLevel)
{
    const struct
    {
        std::string path;
        std::string expected;
    } cases[] = {
        {root + "QZ Games\\Tallowmere", root + "QZ Games\\Tallowmere"},
        {root + "trailing\\sep\\", root + "trailing\\sep"},
        {root + "slash/mixed\\end", root + "slash\\mixed\\end"},
        {root + "double\\\\sep", root + "double\\sep"},
        {"\"" + root + "quoted folder\\x\"", root + "quoted folder\\x"},
    };
    std::string before = CurrentFolder();
    for (const auto& c : cases)
    {
        EXPECT_TRUE(Win::Util::CreateSubDir(c.path, "\\/")) << c.path;
        EXPECT_TRUE(IsFolder(c.expected)) << c.path;
        EXPECT_TRUE(Win::Util::CreateSubDir(c.path, "\\/")) << c.path;
        // CreateSubDir must leave the current folder unchanged.
        EXPECT_EQ(CurrentFolder(), before);
    }
    EXPECT_TRUE(Win::Util::CreateSubDir("", "\\/"));

    std::wstring wideRoot(root.begin(), root.end());
    EXPECT_TRUE(Win::Util::CreateSubDir(wideRoot + L"wide\\twin", L"\\/"));
    EXPECT_TRUE(IsFolder(root + "wide\\twin"));
    EXPECT_EQ(CurrentFolder(), before);
}

// A relative path is taken from the current folder, also when its first
// folder exists already, and the current folder stays where it was.
TEST_F(FileFunctionsTest, CreateSubDirOfRelativePaths)
{
    ASSERT_TRUE(CreateDirectoryA((root + "existing").c_str(), nullptr));
    ScopedCurrentFolder inRoot(root);
    std::string before = CurrentFolder();

    EXPECT_TRUE(Win::Util::CreateSubDir("existing\\new\\deeper", "\\/"));
    EXPECT_TRUE(IsFolder(root + "existing\\new\\deeper"));
    // The relative path must be created once below the current folder, not nested a second time
    // inside its own first folder.
    EXPECT_FALSE(IsFolder(root + "existing\\existing"));
    EXPECT_EQ(CurrentFolder(), before);

    EXPECT_TRUE(Win::Util::CreateSubDir("a\\b", "\\/"));
    EXPECT_TRUE(IsFolder(root + "a\\b"));
    EXPECT_TRUE(Win::Util::CreateSubDir("c", "\\/"));
    EXPECT_TRUE(IsFolder(root + "c"));
    EXPECT_EQ(CurrentFolder(), before);
}

TEST_F(FileFunctionsTest, CreateSubDirFailsAtAFileInTheWayAndLogs)
{
    Write("file.txt", "in the way");
    ViewerRecorder viewer;
    std::string before = CurrentFolder();
    // A file in the way makes the call fail, and the log names that file as the folder that could
    // not be created.
    EXPECT_FALSE(Win::Util::CreateSubDir(root + "file.txt\\below", "\\/"));
    EXPECT_TRUE(viewer.ReceivedContaining("Win::Util::CreateSubDir  Failed to create directory " + root +
                                          "file.txt ("));
    EXPECT_FALSE(IsFolder(root + "file.txt\\below"));
    EXPECT_EQ(CurrentFolder(), before);

    std::wstring wideRoot(root.begin(), root.end());
    EXPECT_FALSE(Win::Util::CreateSubDir(wideRoot + L"file.txt\\wide", L"\\/"));
    // The message from the wide form names the full requested path.
    EXPECT_TRUE(viewer.ReceivedContaining("Win::Util::CreateSubDir  Failed to create directory " + root +
                                          "file.txt\\wide ("));
}

TEST_F(FileFunctionsTest, WholeFilesRoundTripWithZeroBytes)
{
    // Zero bytes, 255 and CR LF show that the data round-trips byte for byte, with no text
    // translation and no stop at a zero.
    const uint8_t bytes[] = {0, 1, 2, 0, 255, 0x0D, 0x0A, 0};
    ByteBuffer data(bytes, sizeof bytes);
    ASSERT_TRUE(Win::Util::WriteFileData(root + "data.bin", data));
    EXPECT_EQ(Win::Util::ReadFileData(root + "data.bin"), data);
    EXPECT_EQ(Win::Util::ReadFileText(root + "data.bin"), std::string(reinterpret_cast<const char*>(bytes), 8));

    // Writing a shorter text replaces the whole file instead of overwriting only its start.
    ASSERT_TRUE(Win::Util::WriteFileText(root + "data.bin", "ab"));
    EXPECT_EQ(Win::Util::ReadFileText(root + "data.bin"), "ab");

    ASSERT_TRUE(Win::Util::WriteFileText(root + "empty.txt", ""));
    EXPECT_TRUE(Win::Util::FileExists(root + "empty.txt"));
    EXPECT_TRUE(Win::Util::ReadFileData(root + "empty.txt").Empty());
}

TEST_F(FileFunctionsTest, WholeFileFailures)
{
    // A missing file reads as empty. Writing into a missing folder fails, and so does writing onto
    // a folder.
    EXPECT_TRUE(Win::Util::ReadFileData(root + "missing.bin").Empty());
    EXPECT_EQ(Win::Util::ReadFileText(root + "missing.bin"), "");
    EXPECT_FALSE(Win::Util::WriteFileText(root + "missing\\x.txt", "x"));
    EXPECT_FALSE(Win::Util::WriteFileText(root, "a folder"));
}

// The file system under Wine keeps no settable creation time, so the test
// compares with the creation time the system reports.
TEST_F(FileFunctionsTest, GetFileCreationTimeGivesLocalTimeOrUtcAfterTheFlag)
{
    ScopedTimeZone zone("XYZ-3");
    Write("stamp.txt", "x");
    HANDLE file = CreateFileA((root + "stamp.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME created{};
    ASSERT_TRUE(GetFileTime(file, &created, nullptr, nullptr));
    CloseHandle(file);
    // FILETIME counts 100-nanosecond ticks from its own epoch. Dividing by 10^7 and subtracting
    // the offset between that epoch and the Unix one gives the seconds that ToTime returns.
    uint64_t ticks = (static_cast<uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    int64_t seconds = static_cast<int64_t>(ticks / 10000000) - 11644473600LL;

    DateTime local(1, 1, 2000, 0, 0, 0, 123, false);
    // The narrow form fills local fields but keeps the preset microsecond and the flag.
    ASSERT_TRUE(Win::Util::GetFileCreationTime(root + "stamp.txt", local));
    EXPECT_FALSE(local.IsUTC());
    EXPECT_EQ(local.Microsecond(), 123);
    EXPECT_EQ(local.ToTime(), seconds);
    EXPECT_EQ(local.DayOfWeek(), local.Weekday());

    // Constructed with the UTC flag set, so the wide form fills UTC fields.
    DateTime utc(true);
    std::wstring widePath = std::wstring(root.begin(), root.end()) + L"stamp.txt";
    ASSERT_TRUE(Win::Util::GetFileCreationTime(widePath, utc));
    EXPECT_TRUE(utc.IsUTC());
    EXPECT_EQ(utc.ToTime(), seconds);
    // With the 3-hour zone, the local hour is the UTC hour plus 3, wrapped at 24.
    EXPECT_EQ(local.Hour(), (utc.Hour() + 3) % 24);

    DateTime untouched(1, 1, 2000, 0, 0, 0, 0, false);
    // On failure the target DateTime keeps its earlier fields.
    EXPECT_FALSE(Win::Util::GetFileCreationTime(root + "missing.txt", untouched));
    EXPECT_EQ(untouched.Year(), 2000);
}

TEST(WildcardMatch, StarsAndQuestionMarks)
{
    // Matching is case-sensitive and must cover the whole text. A * matches any run, including an
    // empty one, and ? matches exactly one character. The rows "*a*a" / banana and "*ab?d" /
    // abxabcd need a retry after a false start, while "a*b" / aXbY fails because text remains
    // after the last b.
    const struct
    {
        const char* pattern;
        const char* text;
        bool matches;
    } cases[] = {
        {"*.dat", "level1.dat", true}, {"*.dat", ".dat", true},      {"*.dat", "level1.DAT", false},
        {"ab*", "ab", true},           {"a*b*c", "axxbyyc", true},   {"a*c", "abc", true},
        {"a*c", "ac", true},           {"a?c", "abc", true},         {"a?c", "ac", false},
        {"*", "", true},               {"", "", true},               {"", "a", false},
        {"abc", "ab", false},          {"ab", "abc", false},         {"*a*a", "banana", true},
        {"*ab?d", "abxabcd", true},    {"**?", "x", true},           {"a*b", "aXbY", false},
        {"?", "", false},              {"*?*?*", "ab", true},        {"*.*", "noext", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::Util::WildcardMatch(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
}
