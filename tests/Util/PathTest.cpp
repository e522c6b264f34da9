/*
 * Holds the Path helpers, narrow and wide, to tables of expected results. These cover splitting,
 * replacing and joining paths, trailing separators, parent and last component, predicates, common
 * and relative paths, normalization, and refusing content names that could leave their folder.
 * Most helpers take the set of characters that count as separators, here backslash and slash, and
 * the separators they insert are backslashes. Most tables run each row through the narrow call
 * and, widened by Wide, through the wide one.
 */
#include "Util/Path.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const char kSeps[] = "\\/";
const wchar_t kWideSeps[] = L"\\/";

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}
}

TEST(PathTest, SplittingNamesAndExtensions)
{
    const struct
    {
        const char* path;
        const char* removeFileSpec;
        const char* fileName;
        const char* fileTitle;
        const char* removeExtension;
        const char* extension;
    } cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt", "b", "C:\\a\\b", "txt"},
        {"C:\\a\\", "C:\\a", "", "", "C:\\a\\", ""},
        {"b.txt", "b.txt", "b.txt", "b", "b", "txt"},
        {"a.tar.gz", "a.tar.gz", "a.tar.gz", "a.tar", "a.tar", "gz"},
        {"name.", "name.", "name.", "name", "name", ""},
        {"C:\\my.dir\\file", "C:\\my.dir", "file", "file", "C:\\my.dir\\file", ""},
        {"C:/x.y/z", "C:/x.y", "z", "z", "C:/x.y/z", ""},
        {"C:\\x.y\\z.w", "C:\\x.y", "z.w", "z", "C:\\x.y\\z", "w"},
        {"", "", "", "", "", ""},
    };
    // A trailing separator gives an empty name, title and extension, and RemoveFileSpec drops only
    // that separator. RemoveExtension and Extension take no separator set, yet a dot in a folder
    // such as my.dir or x.y is never taken, with either slash. A name ending in a dot has an empty
    // extension.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Path::RemoveFileSpec(c.path, kSeps), c.removeFileSpec) << c.path;
        EXPECT_EQ(Path::FileName(c.path, kSeps), c.fileName) << c.path;
        EXPECT_EQ(Path::FileTitle(c.path, kSeps), c.fileTitle) << c.path;
        EXPECT_EQ(Path::RemoveExtension(c.path), c.removeExtension) << c.path;
        EXPECT_EQ(Path::Extension(c.path), c.extension) << c.path;

        std::wstring path = Wide(c.path);
        EXPECT_EQ(Path::RemoveFileSpec(path, kWideSeps), Wide(c.removeFileSpec)) << c.path;
        EXPECT_EQ(Path::FileName(path, kWideSeps), Wide(c.fileName)) << c.path;
        EXPECT_EQ(Path::FileTitle(path, kWideSeps), Wide(c.fileTitle)) << c.path;
        EXPECT_EQ(Path::RemoveExtension(path), Wide(c.removeExtension)) << c.path;
        EXPECT_EQ(Path::Extension(path), Wide(c.extension)) << c.path;
    }
}

TEST(PathTest, ReplacingExtensionsAndNames)
{
    // ReplaceExtension appends when there is no extension. ReplaceFileName keeps the folder
    // without its separator and joins with a backslash unless the new name starts with one, so
    // C:/a plus \c.dat gives C:/a\c.dat.
    EXPECT_EQ(Path::ReplaceExtension("a.b", "dll"), "a.dll");
    EXPECT_EQ(Path::ReplaceExtension("quarvid", "dll"), "quarvid.dll");
    EXPECT_EQ(Path::ReplaceExtension("dir.x\\render", "dll"), "dir.x\\render.dll");
    EXPECT_EQ(Path::ReplaceExtension(L"a.b", L"dll"), L"a.dll");
    EXPECT_EQ(Path::ReplaceFileName("C:\\a\\b.txt", "c.dat", kSeps), "C:\\a\\c.dat");
    EXPECT_EQ(Path::ReplaceFileName("C:/a/b.txt", "\\c.dat", kSeps), "C:/a\\c.dat");
    EXPECT_EQ(Path::ReplaceFileName(L"C:\\a\\b.txt", L"c.dat", kWideSeps), L"C:\\a\\c.dat");
}

TEST(PathTest, JoiningAndTrailingSeparators)
{
    const struct
    {
        const char* path;
        const char* part;
        const char* joined;
    } appends[] = {
        {"a", "b", "a\\b"},     {"a\\", "\\b", "a\\b"}, {"", "\\b", "b"},       {"a", "", "a\\"},
        {"a/", "b", "a/b"},     {"a", "\\\\b", "a\\\\b"}, {"", "", ""},       {"", "b", "b"},
        {"a", "/b", "a\\b"},
    };
    // Exactly one separator is dropped or added at the joint. A separator ending the path is kept,
    // only one leading separator of the part is removed (a + \\b keeps one), an empty path yields
    // the part without its leading separator, and an empty part still adds a backslash.
    for (const auto& c : appends)
    {
        EXPECT_EQ(Path::Append(c.path, c.part, kSeps), c.joined) << c.path << " + " << c.part;
        EXPECT_EQ(Path::Append(Wide(c.path), Wide(c.part), kWideSeps), Wide(c.joined)) << c.path << " + " << c.part;
    }

    const struct
    {
        const char* path;
        const char* added;
        const char* removed;
    } trailing[] = {
        {"a", "a\\", "a"}, {"a\\", "a\\", "a"}, {"a/", "a/", "a"}, {"", "\\", ""}, {"a\\\\", "a\\\\", "a\\"},
    };
    // A backslash is added only when no separator ends the path, even when it is empty; removal
    // takes one separator, so a doubled one leaves one behind.
    for (const auto& c : trailing)
    {
        EXPECT_EQ(Path::AddTrailingSeparator(c.path, kSeps), c.added) << c.path;
        EXPECT_EQ(Path::RemoveTrailingSeparator(c.path, kSeps), c.removed) << c.path;
        EXPECT_EQ(Path::AddTrailingSeparator(Wide(c.path), kWideSeps), Wide(c.added)) << c.path;
        EXPECT_EQ(Path::RemoveTrailingSeparator(Wide(c.path), kWideSeps), Wide(c.removed)) << c.path;
    }
}

TEST(PathTest, ParentFolderAndLastComponent)
{
    const struct
    {
        const char* path;
        const char* parent;
        const char* last;
    } cases[] = {
        {"C:\\a\\b\\", "C:\\a", "b"}, {"C:\\a\\b", "C:\\a", "b"}, {"C:\\a", "C:", "a"}, {"C:\\", "C:\\", "C:\\"},
        {"abc", "abc", "abc"},        {"ab", "ab", "ab"},         {"ab\\", "ab\\", "ab\\"}, {"abc\\", "abc", "abc"},
        {"", "", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Path::ParentFolder(c.path, kSeps), c.parent) << c.path;
        EXPECT_EQ(Path::LastComponent(c.path, kSeps), c.last) << c.path;
        EXPECT_EQ(Path::ParentFolder(Wide(c.path), kWideSeps), Wide(c.parent)) << c.path;
        EXPECT_EQ(Path::LastComponent(Wide(c.path), kWideSeps), Wide(c.last)) << c.path;
    }
}

TEST(PathTest, Predicates)
{
    const struct
    {
        const char* path;
        bool relative;
    } relative[] = {
        {"C:\\x", false}, {"\\\\server\\x", false}, {"//server", false}, {"\\x", true},
        {"x", true},      {"\\", true},             {"", true},          {"x:", false},
    };
    for (const auto& c : relative)
    {
        // A drive letter with a colon, even x: alone, or two leading separators make a path
        // absolute; a single leading separator still counts as relative.
        EXPECT_EQ(Path::IsRelative(c.path, kSeps), c.relative) << c.path;
        EXPECT_EQ(Path::IsRelative(Wide(c.path), kWideSeps), c.relative) << c.path;
    }

    const struct
    {
        const char* name;
        bool valid;
    } names[] = {
        {"", false},  {"a:b", false}, {"a\\b", true}, {"a/b", false}, {"a\"b", false},
        {"a*", false}, {"a?", false},  {"<a|b>", true}, {"level1.dat", true},
    };
    // Colon, slash, quote, star, question mark and the empty name are refused, while backslash, <
    // , | and > pass.
    for (const auto& c : names)
    {
        EXPECT_EQ(Path::IsValidFileName(c.name), c.valid) << c.name;
        EXPECT_EQ(Path::IsValidFileName(Wide(c.name)), c.valid) << c.name;
    }

    EXPECT_TRUE(Path::BeginsWith("data/level1.dat", "data/"));
    EXPECT_TRUE(Path::BeginsWith("data", ""));
    EXPECT_FALSE(Path::BeginsWith("da", "data"));
    EXPECT_FALSE(Path::BeginsWith("Data", "data"));
    EXPECT_TRUE(Path::BeginsWith(L"data", L"da"));

    EXPECT_TRUE(Path::IsSeparator('/', kSeps));
    EXPECT_FALSE(Path::IsSeparator(':', kSeps));
    EXPECT_FALSE(Path::IsSeparator(L'/', L"\\"));

    // Returns the index of the first separator at or after start, or -1 when none follows or start
    // is past the end.
    EXPECT_EQ(Path::FindSeparator("C:\\a/b", 0, kSeps), 2);
    EXPECT_EQ(Path::FindSeparator("C:\\a/b", 3, kSeps), 4);
    EXPECT_EQ(Path::FindSeparator("C:\\a/b", 5, kSeps), -1);
    EXPECT_EQ(Path::FindSeparator("C:\\a/b", 100, kSeps), -1);
    EXPECT_EQ(Path::FindSeparator(L"C:\\a/b", 3, kWideSeps), 4);
}

TEST(PathTest, CommonPath)
{
    const struct
    {
        const char* first;
        const char* second;
        const char* common;
    } cases[] = {
        {"C:\\game\\data\\", "C:\\game\\images\\", "C:\\game"},
        {"C:\\x", "c:\\X\\y", "C:\\x"},
        {"C:\\", "C:\\", "C:\\"},
        {"C:\\a", "D:\\a", ""},
        {"C:\\ab", "C:\\a", "C:\\"},
        {"", "C:\\", ""},
        {"C:\\a", "", ""},
        {"C:/a/b", "C:\\a\\c", "C:\\a"},
    };
    // Components match whole and without regard to case or slash kind, so C:\ab and C:\a share
    // only C:\. The first path's letters are kept and the result is rebuilt with backslashes. A
    // shared root keeps its separator, and different drives or an empty side give an empty result.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Path::CommonPath(c.first, c.second, kSeps), c.common) << c.first << " | " << c.second;
        EXPECT_EQ(Path::CommonPath(Wide(c.first), Wide(c.second), kWideSeps), Wide(c.common))
            << c.first << " | " << c.second;
    }

    // Under another separator set, narrow components still match a slash
    // against a backslash; wide ones do not.
    EXPECT_EQ(Path::CommonPath("a/b|c", "a\\b|d", "|"), "a/b");
    EXPECT_EQ(Path::CommonPath(L"a/b|c", L"a\\b|d", L"|"), L"");
}

TEST(PathTest, RelativePath)
{
    const struct
    {
        const char* from;
        bool fromIsFolder;
        const char* to;
        bool toIsFolder;
        const char* relative;
    } cases[] = {
        {"C:\\game\\data\\file.txt", false, "C:\\game\\images\\a.png", false, "..\\images\\a.png"},
        {"C:\\game", true, "C:\\game", true, ""},
        {"C:\\a", true, "C:\\a\\b\\c.txt", false, "b\\c.txt"},
        {"C:\\a\\b\\f.txt", false, "C:\\a", true, ".."},
        {"C:\\a\\b\\c\\", true, "C:\\a\\x\\", true, "..\\..\\x"},
        {"C:\\a", true, "D:\\a\\b.txt", false, "D:\\a\\b.txt"},
        {"", true, "C:\\a", false, "C:\\a"},
        {"C:\\a", true, "", false, ""},
        {"C:\\Game\\Data", true, "c:\\game\\data\\x.png", false, "x.png"},
    };
    // The from path loses its file name when fromIsFolder is false, then climbs with .. for each
    // folder below the common part and descends into to. Equal folders give an empty result, a
    // different drive or an empty from returns to unchanged, and names match without regard to
    // case.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Path::RelativePath(c.from, c.fromIsFolder, c.to, c.toIsFolder, kSeps), c.relative)
            << c.from << " -> " << c.to;
        EXPECT_EQ(Path::RelativePath(Wide(c.from), c.fromIsFolder, Wide(c.to), c.toIsFolder, kWideSeps),
                  Wide(c.relative))
            << c.from << " -> " << c.to;
    }
}

TEST(PathTest, NormalizeKeepsTheRoot)
{
    const struct
    {
        const char* path;
        bool isFolder;
        const char* normal;
    } cases[] = {
        {"C:\\a\\.\\b\\..\\c", true, "C:\\a\\c"},
        {"C:\\a\\b\\", true, "C:\\a\\b"},
        {"C:\\", true, "C:\\"},
        {"C:/a//b/", true, "C:\\a\\b"},
        {"C:\\..\\a", true, "C:\\a"},
        {"C:\\a\\..\\..\\..\\b", true, "C:\\b"},
        {"C:\\a\\..", true, "C:\\"},
        {"\\a\\..\\..\\b", true, "\\b"},
        {"\\\\server\\share\\..\\x", true, "\\\\server\\share\\x"},
        {"\\\\server\\share", true, "\\\\server\\share\\"},
        {"C:a\\..\\b", true, "C:b"},
        {"a\\..\\..\\b", true, "..\\b"},
        {"..\\..\\a", true, "..\\..\\a"},
        {".\\a\\.\\b", true, "a\\b"},
        {"a\\..", true, ""},
        {"abc", true, "abc"},
        {"..", true, ".."},
        {"", true, ""},
        {"C:\\a\\..\\x.txt", false, "C:\\x.txt"},
        {"C:\\..\\..\\x.txt", false, "C:\\x.txt"},
        {"a\\b\\..\\c.txt", false, "a\\c.txt"},
        {"a\\..\\c.txt", false, "c.txt"},
        {"..\\c.txt", false, "..\\c.txt"},
        {"\\x.txt", false, "\\x.txt"},
        {"x.txt", false, "x.txt"},
    };
    // Normalizes by dropping . and empty components, resolving .. against the previous component,
    // and turning slashes into backslashes. .. never climbs above a root such as C:\, a leading
    // backslash or \\server\share, and a bare \\server\share gains a trailing backslash. C:a keeps
    // its drive prefix, unresolvable leading .. stay, and a trailing separator goes except on C:\.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Path::Normalize(c.path, c.isFolder, kSeps), c.normal) << c.path;
        EXPECT_EQ(Path::Normalize(Wide(c.path), c.isFolder, kWideSeps), Wide(c.normal)) << c.path;
    }
}

TEST(PathTest, EmptySeparatorSetsJoinWithABackslash)
{
    // With no separator characters a backslash is still what gets inserted, so CommonPath of a and
    // a gives a\.
    EXPECT_EQ(Path::Append("a", "b", ""), "a\\b");
    EXPECT_EQ(Path::AddTrailingSeparator("", ""), "\\");
    EXPECT_EQ(Path::Normalize("a\\b", true, ""), "a\\b");
    EXPECT_EQ(Path::CommonPath("a", "a", ""), "a\\");
}

// Names from content stay files inside their base folder. Each case gives the
// reason it is refused, or null when it is accepted.
TEST(PathTest, ContentNamesStayInsideTheirFolder)
{
    // The rows refuse a drive prefix, a leading separator, a device prefix of two separators then
    // a dot or question mark in any slash mix, and a colon stream suffix. They also refuse a
    // component of only dots, or dots then spaces, and a device name in any case, with trailing
    // spaces or an extension, including COM or LPT with certain bytes above ASCII. An embedded
    // NUL, a control byte below 0x20, or over 32766 characters is refused too, while COM0, COM10,
    // LPT0 and longer names pass.
    const struct
    {
        std::string name;
        const char* refused;
    } cases[] = {
        {"data/texts.db", nullptr},
        {"images\\font-gui.png", nullptr},
        {"sfx/sub\\deeper/roar.wav", nullptr},
        {"plain.dll", nullptr},
        {".hidden", nullptr},
        {"a..b/c...d.png", nullptr},
        {"console.png", nullptr},
        {"icons/com10.png", nullptr},
        {"lpt0.txt", nullptr},
        {"nullable/auxiliary.db", nullptr},
        {"", "empty name"},
        {"C:x.db", "drive"},
        {"c:\\Windows\\x.db", "drive"},
        {"\\x.db", "root"},
        {"/x.db", "root"},
        {"\\\\server\\share\\x.db", "root"},
        {"\\\\.\\CON", "device path prefix"},
        {"//./pipe/x", "device path prefix"},
        {"\\\\?\\C:\\x.db", "device path prefix"},
        {"\\/?/c:/x", "device path prefix"},
        {"texts.db:stream", "stream suffix"},
        {"data/x.db::$DATA", "stream suffix"},
        {"..", "dot name"},
        {".", "dot name"},
        {"../outside.db", "dot name"},
        {"data\\..\\..\\outside.db", "dot name"},
        {"data/./x.db", "dot name"},
        {"data/.. /x.db", "dot name"},
        {"data/...", "dot name"},
        {"CON", "device name"},
        {"con", "device name"},
        {"Con.txt", "device name"},
        {"cOn .tar.gz", "device name"},
        {"PRN", "device name"},
        {"prn.db", "device name"},
        {"aux", "device name"},
        {"aux.dll", "device name"},
        {"Nul", "device name"},
        {"data/nUl.png", "device name"},
        {"CONIN$", "device name"},
        {"conout$.txt", "device name"},
        {"COM1", "device name"},
        {"com9.wav", "device name"},
        {"sfx\\CoM5\\x.wav", "device name"},
        {"LPT1", "device name"},
        {"lpt9.png", "device name"},
        {"Com\xB9", "device name"},
        {"lpt\xB3.txt", "device name"},
        {"COM\xC2\xB9", "device name"},
        {"lpt\xC2\xB2.txt", "device name"},
        {"data/Com\xC2\xB3 .wav", "device name"},
        {"com\xC2\xB4", nullptr},
        {"lpt\xC2", nullptr},
        {"COM\xB9\xB9", nullptr},
        {std::string("NUL\0.dat", 8), "NUL byte"},
        {std::string("COM1\0", 5), "NUL byte"},
        {std::string("level2.dat\0../x", 15), "NUL byte"},
        {std::string("\0", 1), "NUL byte"},
        {"data/\x01texts.db", "control character"},
        {"texts.db\n", "control character"},
        {"tab\there.png", "control character"},
        {"images/\x1F.png", "control character"},
        {"del\x7F.png", nullptr},
        {std::string(300, 'a'), nullptr},
        {"data/" + std::string(32761, 'x'), nullptr},
        {"data/" + std::string(32762, 'x'), "overlong name"},
        {"data/NULLIFY" + std::string(65536, 'x'), "overlong name"},
        {std::string(70000, '.'), "overlong name"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name.substr(0, 80));
        // Where several rules apply, the table fixes the reason reported: a NUL byte before a
        // device name, a device prefix before a root, and length before dot names.
        const char* refused = Path::RefusedContentPath(c.name);
        if (c.refused == nullptr)
        {
            EXPECT_EQ(refused, nullptr);
        }
        else
        {
            ASSERT_NE(refused, nullptr);
            EXPECT_STREQ(refused, c.refused);
        }
    }
}
