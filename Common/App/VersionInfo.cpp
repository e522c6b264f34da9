/*
 * Reads version numbers of single files, DirectX, Internet Explorer and Windows. FileVersion takes
 * the fixed 64-bit version from a file's version resource, and DirectXVersion compares several
 * system-folder files against thresholds built with MakeVersion64. ModuleFileVersion instead reads
 * the "FileVersion" text of a module's own resource and passes each text to ParseFileVersionText,
 * which uses RemoveCharacter to strip spaces and NULs.
 */
#include "App/VersionInfo.h"

#include "Util/RegistryFunctions.h"
#include "Util/TextConversions.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Win::Util
{
uint64_t MakeVersion64(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    return (uint64_t{a} << 48) | (uint64_t{b} << 32) | (uint64_t{c} << 16) | d;
}

int CompareVersion64(uint64_t x, uint64_t y)
{
    return x > y ? 1 : (x < y ? -1 : 0);
}

HRESULT FileVersion(const char* fileName, uint64_t* version)
{
    if (!fileName || !version)
        return E_INVALIDARG;
    DWORD handle = 0;
    // Zero when the file has no version resource or cannot be read.
    DWORD size = GetFileVersionInfoSizeA(fileName, &handle);
    if (!size)
        return E_FAIL;
    std::vector<uint8_t> buffer;
    try
    {
        buffer.resize(size);
    }
    catch (const std::bad_alloc&)
    {
        // A failed resize becomes E_OUTOFMEMORY instead of an exception leaving the function.
        return E_OUTOFMEMORY;
    }
    if (!GetFileVersionInfoA(fileName, 0, size, buffer.data()))
        return E_FAIL;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    // The root query "\\" yields the fixed block, and the length check rejects one too short to
    // read. MS above LS is the layout MakeVersion64 builds.
    if (!VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return E_FAIL;
    *version = (uint64_t{info->dwFileVersionMS} << 32) | info->dwFileVersionLS;
    return S_OK;
}

std::string RemoveCharacter(std::string_view text, char character)
{
    std::string result;
    for (char c : text)
        if (c != character)
            result += c;
    return result;
}

void ParseFileVersionText(std::string_view text, int* major, int* minor, int* build, int* revision)
{
    // "1, 2, 3, 4" becomes "1,2,3,4". A dot anywhere makes the dot the separator; otherwise the
    // comma is.
    std::string rest = RemoveCharacter(RemoveCharacter(text, ' '), '\0');
    char separator = rest.find('.') != std::string::npos ? '.' : ',';
    // Only major, minor and build need a following separator, and what remains is the revision.
    // With "1.0.5", major is 1 and minor is 0, then no separator is left, so "5" goes to revision
    // and build keeps its old value.
    int* outputs[] = {major, minor, build};
    for (int* output : outputs)
    {
        size_t at = rest.find(separator);
        if (at == std::string::npos)
            break;
        // A null output still consumes its part.
        if (output)
            *output = StringToInt(std::string_view(rest).substr(0, at), 10);
        rest.erase(0, at + 1);
    }
    // A trailing separator leaves the rest empty, and revision keeps its old value.
    if (!rest.empty() && revision)
        *revision = StringToInt(rest, 10);
}

bool ModuleFileVersion(HMODULE module, UINT id, int* major, int* minor, int* build, int* revision)
{
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), RT_VERSION);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return false;
    DWORD size = SizeofResource(module, resource);
    // The second half is room for the ANSI texts VerQueryValueA makes.
    std::vector<uint8_t> copy(size_t{size} * 2, 0);
    memcpy(copy.data(), bytes, size);
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    // A resource without a translation table still answers true, with the outputs untouched.
    if (!VerQueryValueA(copy.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length))
        return true;
    // length is in bytes and each entry is two WORDs, so 8 bytes hold two translations.
    for (UINT i = 0; translations && i < length / sizeof(Translation); ++i)
    {
        char query[64];
        snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\FileVersion", translations[i].language,
                 translations[i].codePage);
        char* text = nullptr;
        UINT textLength = 0;
        // strnlen keeps the view within the reported length. Every translation that has the text
        // parses into the same outputs, so the last one listed wins.
        if (VerQueryValueA(copy.data(), query, reinterpret_cast<void**>(&text), &textLength) && text)
            ParseFileVersionText(std::string_view(text, strnlen(text, textLength)), major, minor, build, revision);
    }
    return true;
}

int InternetExplorerVersion()
{
    const char* key = "SOFTWARE\\Microsoft\\Internet Explorer";
    char text[260];
    if (Win::Registry::ReadString(HKEY_LOCAL_MACHINE, key, "Version", text))
        return StringToInt(text, 10);
    if (!Win::Registry::ReadString(HKEY_LOCAL_MACHINE, key, "IVer", text))
        return 0;
    // Only IVer values 100 to 103 map to a version: 103 gives 3, 101 or 102 give 2, 100 gives 1,
    // and anything else gives 0.
    switch (StringToInt(text, 10))
    {
    case 103:
        return 3;
    case 102:
    case 101:
        return 2;
    case 100:
        return 1;
    default:
        return 0;
    }
}

namespace
{
struct SystemFile
{
    std::string path;
    uint64_t version = 0;
    bool known = false;

    uint16_t Major() const { return static_cast<uint16_t>(version >> 48); }
    bool AtLeast(uint16_t a, uint16_t b, uint16_t c, uint16_t d) const
    {
        // An unreadable file never counts as new enough.
        return known && CompareVersion64(version, MakeVersion64(a, b, c, d)) >= 0;
    }
};

SystemFile ReadSystemFile(const std::string& folder, const char* name)
{
    SystemFile file;
    file.path = folder + name;
    file.known = FileVersion(file.path.c_str(), &file.version) == S_OK;
    return file;
}
}

int DirectXVersion()
{
    char folder[MAX_PATH];
    // A zero return is a failure, and a length at or past the buffer means the path did not fit;
    // both give 0.
    UINT length = GetSystemDirectoryA(folder, MAX_PATH - 1);
    if (!length || length >= MAX_PATH - 1)
        return 0;
    int result = 0;
    SystemFile ddraw = ReadSystemFile(folder, "\\ddraw.dll");
    if (ddraw.AtLeast(4, 2, 0, 95))
        result = 0x100;
    if (ddraw.AtLeast(4, 3, 0, 1096))
        result = 0x200;
    if (ddraw.AtLeast(4, 4, 0, 68))
        result = 0x300;
    if (ReadSystemFile(folder, "\\d3drg8x.dll").AtLeast(4, 4, 0, 70))
        result = 0x301;
    if (ddraw.AtLeast(4, 5, 0, 155))
        result = 0x500;
    if (ddraw.AtLeast(4, 6, 0, 318))
        result = 0x600;
    if (ddraw.AtLeast(4, 6, 0, 436))
        result = 0x601;
    if (ReadSystemFile(folder, "\\dplayx.dll").AtLeast(4, 6, 3, 518))
        result = 0x602;
    if (ddraw.AtLeast(4, 7, 0, 700) || (ddraw.Major() == 5 && ddraw.AtLeast(5, 0, 2180, 1)))
        result = 0x700;
    if (ReadSystemFile(folder, "\\dinput.dll").AtLeast(4, 7, 0, 716))
        result = 0x701;
    // Each alternative is tied to its own major version, so a file with major 6 or higher matches
    // neither.
    if ((ddraw.Major() == 4 && ddraw.AtLeast(4, 8, 0, 400)) || (ddraw.Major() == 5 && ddraw.AtLeast(5, 1, 2258, 400)))
        result = 0x800;
    SystemFile d3d8 = ReadSystemFile(folder, "\\d3d8.dll");
    if ((d3d8.Major() == 4 && d3d8.AtLeast(4, 8, 1, 881)) || (d3d8.Major() == 5 && d3d8.AtLeast(5, 1, 2600, 881)))
        result = 0x801;
    if ((d3d8.Major() == 4 && d3d8.AtLeast(4, 8, 1, 901)) || (d3d8.Major() == 5 && d3d8.AtLeast(5, 1, 2600, 901)))
        result = 0x802;
    if (ReadSystemFile(folder, "\\mpg2splt.ax").AtLeast(6, 3, 1, 885))
        result = 0x803;
    SystemFile dpnet = ReadSystemFile(folder, "\\dpnet.dll");
    if ((dpnet.Major() == 4 && dpnet.AtLeast(4, 9, 0, 134)) || (dpnet.Major() == 5 && dpnet.AtLeast(5, 2, 3677, 134)))
        result = 0x804;
    // Any readable version resource in d3d9.dll is enough, whatever its number.
    if (ReadSystemFile(folder, "\\d3d9.dll").known)
        result = 0x900;
    return result;
}

int WindowsVersionCode(DWORD platform, DWORD major, DWORD minor)
{
    if (platform == VER_PLATFORM_WIN32s)
        return 1;
    if (platform == VER_PLATFORM_WIN32_WINDOWS && major == 4)
        return minor == 10 ? 3 : (minor == 90 ? 4 : 0);
    if (platform != VER_PLATFORM_WIN32_NT)
        return 0;
    // On NT, 6.2 and everything later give 12, so 10.0 gives 12, 6.1 gives 11 and 6.0 gives 10.
    if (major > 6 || (major == 6 && minor >= 2))
        return 12;
    if (major == 6)
        return minor == 1 ? 11 : 10;
    if (major == 5)
        return minor == 0 ? 7 : (minor == 1 ? 8 : (minor == 2 ? 9 : 0));
    if (major == 4 && minor == 0)
        return 6;
    if (major == 3 && minor == 51)
        return 5;
    return 0;
}

int WindowsVersion()
{
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&info))
        return 0;
#pragma GCC diagnostic pop
    return WindowsVersionCode(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}
}
