/*
 * Tests the Win32 utility helpers: version packing, comparison and parsing, file and module
 * versions read from the test program's own resources, and Windows version codes. It also covers
 * starting programs and waiting on them, string and raw resources, bitmap regions and icons,
 * window lookup by title, and the administrator check. The test executable itself is expected to
 * carry the resources with ids 1 to 3, 100 and 101 and a file version of 1.2.3.4.
 */
#include "App/IconTools.h"
#include "App/ProgramRunner.h"
#include "App/StringResource.h"
#include "App/UserRights.h"
#include "App/VersionInfo.h"
#include "App/WindowLookup.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace Win::Util;

TEST(VersionInfoTest, VersionsCompareUnsignedHighPartFirst)
{
    // Each part fills 16 bits, highest first, so 4, 8, 1 and 881 (0x371) give
    // 0x0004'0008'0001'0371.
    EXPECT_EQ(MakeVersion64(4, 8, 1, 881), 0x0004000800010371u);
    struct Case
    {
        uint64_t x;
        uint64_t y;
        int result;
    };
    // Results are -1, 0 or 1. The last case shows the parts compare as unsigned: 0x8000 in the
    // third part beats 0x7FFF with a full fourth part.
    const Case cases[] = {
        {MakeVersion64(4, 8, 1, 881), MakeVersion64(4, 8, 1, 901), -1},
        {MakeVersion64(4, 8, 1, 901), MakeVersion64(4, 8, 1, 881), 1},
        {MakeVersion64(5, 0, 0, 0), MakeVersion64(5, 0, 0, 0), 0},
        {MakeVersion64(0xFFFF, 0, 0, 0), MakeVersion64(1, 0, 0, 0), 1},
        {MakeVersion64(1, 0, 0, 0xFFFF), MakeVersion64(1, 1, 0, 0), -1},
        {MakeVersion64(0, 0, 0x8000, 0), MakeVersion64(0, 0, 0x7FFF, 0xFFFF), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersion64(c.x, c.y), c.result) << std::hex << c.x << " " << c.y;
}

TEST(VersionInfoTest, FileVersionTextsFillTheirParts)
{
    struct Case
    {
        std::string text;
        int parts[4];
    };
    // Numbers are split by commas or dots. With fewer than four numbers the last one goes to the
    // fourth part and the gaps keep the caller's -1, so "1.0.5" gives 1, 0, -1, 5 and "7" sets
    // only the fourth part. Text after an embedded zero byte is still read, a fifth number is
    // dropped, and a non-numeric piece reads as 0.
    const Case cases[] = {
        {"1, 2, 3, 4", {1, 2, 3, 4}},
        {"1.0.5", {1, 0, -1, 5}},
        {"10.20.0.3", {10, 20, 0, 3}},
        {"7", {-1, -1, -1, 7}},
        {"", {-1, -1, -1, -1}},
        {std::string("2\0.3", 4), {2, -1, -1, 3}},
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"a,b", {0, -1, -1, 0}},
    };
    for (const Case& c : cases)
    {
        int parts[4] = {-1, -1, -1, -1};
        ParseFileVersionText(c.text, &parts[0], &parts[1], &parts[2], &parts[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(parts[i], c.parts[i]) << c.text << " part " << i;
    }
}

TEST(VersionInfoTest, ModuleFileVersionReadsTheResourceTexts)
{
    HMODULE program = GetModuleHandleA(nullptr);
    struct Case
    {
        UINT id;
        int parts[4];
    };
    // Each id names a version text in the program's resources, parsed as in the cases above. Id 77
    // is missing, so the call returns false.
    const Case cases[] = {{1, {1, 2, 3, 4}}, {2, {1, 0, -1, 5}}, {3, {10, 20, 0, 3}}};
    for (const Case& c : cases)
    {
        int parts[4] = {-1, -1, -1, -1};
        EXPECT_TRUE(ModuleFileVersion(program, c.id, &parts[0], &parts[1], &parts[2], &parts[3]));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(parts[i], c.parts[i]) << c.id << " part " << i;
    }
    int unused = 0;
    EXPECT_FALSE(ModuleFileVersion(program, 77, &unused, &unused, &unused, &unused));
}

TEST(VersionInfoTest, FileVersionOfFilesAndBadArguments)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    uint64_t version = 0;
    // The test program's own file version is 1.2.3.4. A null path or a null out-pointer gives
    // E_INVALIDARG, and a missing file gives E_FAIL.
    EXPECT_EQ(FileVersion(path, &version), S_OK);
    EXPECT_EQ(version, MakeVersion64(1, 2, 3, 4));
    EXPECT_EQ(FileVersion(nullptr, &version), E_INVALIDARG);
    EXPECT_EQ(FileVersion(path, nullptr), E_INVALIDARG);
    EXPECT_EQ(FileVersion("C:\\no\\such\\file.dll", &version), E_FAIL);
    EXPECT_EQ(DirectXVersion(), 0x900);
}

TEST(VersionInfoTest, WindowsVersionCodes)
{
    struct Case
    {
        DWORD platform, major, minor;
        int code;
    };
    // Unknown platforms, and unknown versions within a platform, give 0. Every NT version from 6.2
    // on, including 10.0, gives 12.
    const Case cases[] = {
        {VER_PLATFORM_WIN32s, 3, 1, 1},       {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 3},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 4}, {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0},
        {VER_PLATFORM_WIN32_NT, 3, 51, 5},    {VER_PLATFORM_WIN32_NT, 4, 0, 6},
        {VER_PLATFORM_WIN32_NT, 5, 0, 7},     {VER_PLATFORM_WIN32_NT, 5, 1, 8},
        {VER_PLATFORM_WIN32_NT, 5, 2, 9},     {VER_PLATFORM_WIN32_NT, 6, 0, 10},
        {VER_PLATFORM_WIN32_NT, 6, 1, 11},    {VER_PLATFORM_WIN32_NT, 6, 2, 12},
        {VER_PLATFORM_WIN32_NT, 6, 3, 12},    {VER_PLATFORM_WIN32_NT, 10, 0, 12},
        {VER_PLATFORM_WIN32_NT, 3, 10, 0},    {7, 6, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowsVersionCode(c.platform, c.major, c.minor), c.code) << c.platform << " " << c.major << "."
                                                                            << c.minor;
    // The running system is expected to report at least code 7.
    EXPECT_GE(WindowsVersion(), 7);
}

TEST(ProgramRunnerTest, ModuleAndWorkingFolderOfCommandLines)
{
    struct Case
    {
        const char* line;
        const char* module;
        const char* folder;
    };
    // On an unquoted line the module ends at the first space, and a quoted module ends at the
    // closing quote or, if there is none, at the end. The folder is the text before the last
    // backslash, which keeps its backslash only for a drive root ("C:\\"), and it is empty when
    // there is no backslash.
    const Case cases[] = {
        {"C:\\game.exe", "C:\\game.exe", "C:\\"},
        {"C:\\Games\\Fern\\game.exe -w", "C:\\Games\\Fern\\game.exe", "C:\\Games\\Fern"},
        {"\"C:\\Program Files\\x.exe\" /a", "C:\\Program Files\\x.exe", "C:\\Program Files"},
        {"\"C:\\Program Files\\x.exe /a", "C:\\Program Files\\x.exe /a", "C:\\Program Files"},
        {"game.exe", "game.exe", ""},
        {"\\\\server\\share\\a.exe", "\\\\server\\share\\a.exe", "\\\\server\\share"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        ProgramStart start = ParseProgramCommandLine(c.line);
        EXPECT_EQ(start.module, c.module) << c.line;
        EXPECT_EQ(start.folder, c.folder) << c.line;
    }
}

TEST(ProgramRunnerTest, WaitsForTheExitCodeOfTheWholeCommandLine)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    std::string cmd = std::string(system) + "\\cmd.exe";
    struct Case
    {
        std::string arguments;
        DWORD code;
    };
    // 259 equals STILL_ACTIVE, the code GetExitCodeProcess also reports while a process runs, so
    // the wait must end on the process and not on the code.
    const Case cases[] = {{" /c exit 7", 7}, {" /c exit 259", 259}, {" /c exit 0", 0}};
    for (const Case& c : cases)
    {
        DWORD code = 12345;
        EXPECT_TRUE(RunProgramAndWait((cmd + c.arguments).c_str(), &code, SW_HIDE));
        EXPECT_EQ(code, c.code) << c.arguments;
    }
    // A line padded past MAX_PATH with spaces is still passed whole, and cmd still sees "/c exit
    // 5".
    std::string padded = cmd + std::string(300, ' ') + "/c exit 5";
    DWORD code = 0;
    EXPECT_TRUE(RunProgramAndWait(padded.c_str(), &code, SW_HIDE));
    EXPECT_EQ(code, 5u);

    // A missing program fails both with and without waiting.
    EXPECT_FALSE(RunProgramAndWait("C:\\no\\such\\program.exe", &code, SW_HIDE));
    EXPECT_FALSE(RunProgram("C:\\no\\such\\program.exe", SW_HIDE));
    EXPECT_TRUE(RunProgram((cmd + " /c exit 0").c_str(), SW_HIDE));
}

TEST(ProgramRunnerTest, QuitMessageEndsTheWaitAndIsPostedAgain)
{
    // A WM_QUIT already in the queue ends the wait at once with false. It is posted again with the
    // same code, 6, so the caller's own loop still sees it.
    PostQuitMessage(6);
    EXPECT_FALSE(WaitPumpingMessages(5000));
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 6u);
    // With nothing queued, a 30 ms wait returns true.
    EXPECT_TRUE(WaitPumpingMessages(30));
}

TEST(StringResourceTest, LanguagesAndNeutralFallback)
{
    // LoadStringResource looks only in the given language, 0 meaning neutral, and gives "" when
    // that language lacks the id. StringResource falls back to the neutral entry, as id 100 shows.
    EXPECT_EQ(LoadStringResource(101, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), "English");
    EXPECT_EQ(LoadStringResource(101, MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)), "Deutsch");
    EXPECT_EQ(LoadStringResource(101, 0), "neutral");
    EXPECT_EQ(LoadStringResource(100, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)), "");
    EXPECT_EQ(LoadStringResource(102, 0), "");
    EXPECT_EQ(LoadStringResource(5000, 0), "");
    EXPECT_EQ(StringResource(100), "only neutral");
    EXPECT_EQ(StringResource(999), "");
}

TEST(StringResourceTest, ResourceStreamOverTheBytes)
{
    MemoryStream version = ResourceStream(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1), RT_VERSION);
    EXPECT_TRUE(version.IsGood());
    EXPECT_GT(version.GetSize(), 0u);
    // The first 16-bit word of a version resource is its total length, so it must equal the
    // stream's size.
    EXPECT_EQ(version.ReadU16(), version.GetSize());
    // A missing resource gives an empty stream.
    MemoryStream missing = ResourceStream(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(55), RT_VERSION);
    EXPECT_EQ(missing.GetSize(), 0u);
}

namespace
{
// A 32-bit bitmap whose pixels come from the function (0x00RRGGBB).
template <class Pixel>
HBITMAP MakeBitmap(int width, int height, Pixel pixel)
{
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof header.bmiHeader;
    header.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at pixels[y * width].
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // With a null device context, CreateDIBSection sets bits to the pixel memory that the loop
    // then fills.
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = pixel(x, y);
    return bitmap;
}
}

TEST(IconToolsTest, RegionHoldsExactlyThePixelsOtherThanTheKey)
{
    const DWORD key = 0x00FF00FF;
    // Columns alternate between the key and a colour, and the pattern shifts by one column every 8
    // rows.
    auto pixel = [key](int x, int y) -> uint32_t { return ((x + y / 8) % 2 == 0) ? key : 0x00123456u; };
    const int width = 90, height = 50;  // 45 runs per row, 2250 in all
    HBITMAP bitmap = MakeBitmap(width, height, pixel);
    HRGN region = RegionFromBitmap(bitmap, key);
    ASSERT_NE(region, nullptr);
    int wrong = 0;
    // Every pixel is checked: it must lie inside the region exactly when it is not the key colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += (PtInRegion(region, x, y) != 0) != (pixel(x, y) != key);
    EXPECT_EQ(wrong, 0);
    DeleteObject(region);
    DeleteObject(bitmap);

    // A bitmap of only key pixels gives an empty region rather than null, while a null bitmap
    // gives null.
    HBITMAP allKey = MakeBitmap(8, 8, [key](int, int) -> uint32_t { return key; });
    region = RegionFromBitmap(allKey, key);
    ASSERT_NE(region, nullptr);
    RECT box;
    EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
    DeleteObject(region);
    DeleteObject(allKey);
    EXPECT_EQ(RegionFromBitmap(nullptr, key), nullptr);
}

TEST(IconToolsTest, IconsFromBitmapsAndGreyCopies)
{
    // The left half is red and the right half green, in 0x00RRGGBB, with green as the icon's key
    // colour.
    HBITMAP bitmap = MakeBitmap(16, 16, [](int x, int) -> uint32_t { return x < 8 ? 0x00FF0000u : 0x0000FF00u; });
    HDC screen = GetDC(nullptr);
    HICON icon = IconFromBitmap(screen, bitmap, 0x0000FF00);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(icon, nullptr);

    HICON grey = MakeGrayIcon(icon, false);
    ASSERT_NE(grey, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(grey, &info));
    BITMAP colour{};
    ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, info.hbmColor);
    // Point (2, 2) lies in the red half, so the grey copy is read where the source was red.
    COLORREF red = GetPixel(dc, 2, 2);
    EXPECT_EQ(GetRValue(red), GetGValue(red));
    EXPECT_EQ(GetGValue(red), GetBValue(red));
    EXPECT_EQ(GetRValue(red), 76);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(grey);
    DestroyIcon(icon);
    DeleteObject(bitmap);

    BYTE andMask[32 * 4];
    BYTE xorMask[32 * 4] = {};
    memset(andMask, 0xFF, sizeof andMask);
    // A 32×32 icon with one plane and one bit per pixel. MakeGrayIcon refuses it, and a null icon
    // as well.
    HICON monochrome = CreateIcon(GetModuleHandleA(nullptr), 32, 32, 1, 1, andMask, xorMask);
    ASSERT_NE(monochrome, nullptr);
    EXPECT_EQ(MakeGrayIcon(monochrome, true), nullptr);
    DestroyIcon(monochrome);
    EXPECT_EQ(MakeGrayIcon(nullptr, true), nullptr);
}

TEST(WindowLookupTest, FindsWindowsByAPartOfTheirTitle)
{
    HWND window = CreateWindowExA(0, "STATIC", "QZ lookup 4711 window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    std::vector<HWND> all = TopLevelWindows();
    EXPECT_NE(std::find(all.begin(), all.end(), window), all.end());
    // Matching takes any part of the title, so "lookup 4711" finds the window created above.
    EXPECT_EQ(FindWindowByTitlePart("lookup 4711"), window);
    EXPECT_EQ(FindWindowByTitlePart("no window has this title 0815"), nullptr);
    DestroyWindow(window);
}

TEST(UserRightsTest, AgreesWithTheShell)
{
    // IsUserAnAdmin returns a BOOL, so it is turned into bool before the comparison.
    EXPECT_EQ(IsUserAdministrator(), IsUserAnAdmin() != FALSE);
}
