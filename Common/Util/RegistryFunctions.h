#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// Free functions over the Win32 registry. Each opens the keys it needs and
// closes them before it returns. A null or empty value name addresses the
// key's default value.
namespace Win::Registry
{
// Opens or creates the key; a null text only makes sure the key exists.
bool WriteString(HKEY root, const char* keyPath, const char* valueName, const char* text);
bool WriteBinary(HKEY root, const char* keyPath, const char* valueName, const void* bytes, uint32_t count);

// A value of up to 259 characters with its terminator; REG_EXPAND_SZ values
// are expanded. False with an empty buffer otherwise.
bool ReadString(HKEY root, const char* keyPath, const char* valueName, char (&buffer)[260]);
// A value of any length, up to its first zero character.
bool ReadString(HKEY root, const char* keyPath, const char* valueName, std::string& text);
bool ReadString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, std::wstring& text);
// Up to 4 bytes of a value of any type.
bool ReadInt(HKEY root, const char* keyPath, const char* valueName, int32_t& value);
bool ReadBinary(HKEY root, const char* keyPath, const char* valueName, void* buffer, uint32_t size);

bool DeleteValue(HKEY root, const char* keyPath, const char* valueName);
// The key must have no subkeys.
bool DeleteKey(HKEY root, const char* keyPath);
// True also when the key cannot be opened or queried.
bool IsKeyEmpty(HKEY root, const char* keyPath);

// Ties an extension key such as ".abc" to the document type "<typeName>.Document"
// under HKEY_CLASSES_ROOT.
bool RegisterFileType(const char* extension, const char* typeName, const char* iconText, const char* openCommand);
bool IsFileTypeRegistered(const char* extension, const char* typeName);
// Removes the extension key only; the document type keys stay.
bool UnregisterFileType(const char* extension, const char* typeName);

// A count stored as decimal text in "Software\<application>" under
// HKEY_CURRENT_USER (perUser) or HKEY_LOCAL_MACHINE. Increment returns the
// new count; Decrement returns true when the counter is gone.
int IncrementCounter(const char* application, const char* valueName, bool perUser);
bool DecrementCounter(const char* application, const char* valueName, bool perUser);

// Writes the application's entry in the list of uninstallable programs,
// replacing an existing one.
bool RegisterUninstall(const char* application, const char* displayName, const char* uninstallCommand);
}
