#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

// Version queries of Windows, Internet Explorer, DirectX and files.
namespace Win::Util
{
// a.b.c.d as a * 2^48 + b * 2^32 + c * 2^16 + d, each part 16 bits.
uint64_t MakeVersion64(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
// Unsigned: 1 when x > y, -1 when x < y, 0 when equal.
int CompareVersion64(uint64_t x, uint64_t y);

// The fixed file version of the file's version resource: 0 on success,
// E_INVALIDARG for a null name or output, E_OUTOFMEMORY, else E_FAIL.
HRESULT FileVersion(const char* fileName, uint64_t* version);

// The "FileVersion" text of the module's version resource of that id, for
// every translation it lists; outputs that get no number stay as they were.
// False when the module holds no such resource.
bool ModuleFileVersion(HMODULE module, UINT id, int* major, int* minor, int* build, int* revision);
// Reads a "FileVersion" text such as "1, 2, 3, 4" or "1.0.5" into the outputs.
void ParseFileVersionText(std::string_view text, int* major, int* minor, int* build, int* revision);

std::string RemoveCharacter(std::string_view text, char character);

// From "SOFTWARE\Microsoft\Internet Explorer": "Version", else "IVer"; 0 when unknown.
int InternetExplorerVersion();
// 0x100 (DirectX 1) up to 0x900 (DirectX 9) from the system folder's files; 0 when unknown.
int DirectXVersion();
// The code of the running Windows: 1 Win32s, 3 to 4 Windows 9x, 5 to 12 NT 3.51 to 6.2 and later.
int WindowsVersion();
// The code for a platform id and version (VER_PLATFORM_*).
int WindowsVersionCode(DWORD platform, DWORD major, DWORD minor);
}
