/*
 * These are wrappers over the Win32 registry calls. A scoped key holder opens or creates each key
 * and closes it on return, and helpers read strings (expanding REG_EXPAND_SZ), integers and raw
 * bytes, write strings and bytes, and delete values and keys. Three features are built on them:
 * file-type registration under HKEY_CLASSES_ROOT, a use counter under Software\application kept
 * per user or per machine, and an uninstall entry whose earlier values are discarded.
 */
#include "Util/RegistryFunctions.h"

#include "Util/TextConversions.h"

#include <cstring>
#include <vector>

namespace
{
// This is the size in characters of the fixed narrow buffer that the char[260] form of ReadString
// fills, and the byte size given to its query.
const DWORD BufferSize = 260;
// This is the largest expanded text, in characters, that the growable ReadString forms accept.
const DWORD ExpandLimit = 32768;

// Closes the key when it goes out of scope.
class OpenKey
{
public:
    OpenKey() = default;
    ~OpenKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool Open(HKEY root, const char* path, REGSAM access)
    {
        return RegOpenKeyExA(root, path, 0, access, &m_key) == ERROR_SUCCESS;
    }
    bool Open(HKEY root, const wchar_t* path, REGSAM access)
    {
        return RegOpenKeyExW(root, path, 0, access, &m_key) == ERROR_SUCCESS;
    }
    // RegCreateKeyExA also opens a key that already exists; disposition, when given, reports which
    // of the two happened, and RegisterUninstall depends on that.
    bool Create(HKEY root, const char* path, DWORD* disposition = nullptr)
    {
        return RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_key,
                               disposition) == ERROR_SUCCESS;
    }
    // Clearing the handle keeps the destructor from closing it a second time and lets the same
    // holder take a later Create.
    void Close()
    {
        if (m_key)
            RegCloseKey(m_key);
        m_key = nullptr;
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

bool OpenForWriting(OpenKey& key, HKEY root, const char* keyPath)
{
    // An existing key is opened with only set-value access first; the key is created, with full
    // access, only when that open fails.
    return key.Open(root, keyPath, KEY_SET_VALUE) || key.Create(root, keyPath);
}

bool SetValue(HKEY key, const char* valueName, DWORD type, const void* bytes, DWORD count)
{
    return RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE*>(bytes), count) == ERROR_SUCCESS;
}

bool SetText(HKEY key, const char* valueName, const char* text)
{
    // The byte count includes the terminating NUL, so "abc" stores 4 bytes.
    return SetValue(key, valueName, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

HKEY CounterRoot(bool perUser)
{
    return perUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

std::string CounterKey(const char* application)
{
    return std::string("Software\\") + application;
}

std::string DocumentType(const char* typeName)
{
    // Example: "Foo" gives "Foo.Document", the type name that an extension points to.
    return std::string(typeName) + ".Document";
}

LSTATUS QueryValueEx(HKEY key, const char* valueName, DWORD* type, BYTE* bytes, DWORD* size)
{
    return RegQueryValueExA(key, valueName, nullptr, type, bytes, size);
}

LSTATUS QueryValueEx(HKEY key, const wchar_t* valueName, DWORD* type, BYTE* bytes, DWORD* size)
{
    return RegQueryValueExW(key, valueName, nullptr, type, bytes, size);
}

// Raw value bytes with two zero bytes behind them, so that any text in them ends.
template <class Char>
bool QueryValue(HKEY key, const Char* valueName, DWORD& type, std::vector<BYTE>& bytes)
{
    // The first query passes no buffer, so it only learns the type and the size in bytes.
    DWORD size = 0;
    if (QueryValueEx(key, valueName, &type, nullptr, &size) != ERROR_SUCCESS)
        return false;
    bytes.assign(size + 2, 0);
    // size still holds the first answer, so if the value grew in between, this query fails instead
    // of writing past the padding.
    return QueryValueEx(key, valueName, &type, bytes.data(), &size) == ERROR_SUCCESS;
}
}

namespace Win::Registry
{
bool WriteString(HKEY root, const char* keyPath, const char* valueName, const char* text)
{
    OpenKey key;
    if (!OpenForWriting(key, root, keyPath))
        return false;
    // A null text still opens or creates the key and counts as success.
    return !text || SetText(key.Get(), valueName, text);
}

bool WriteBinary(HKEY root, const char* keyPath, const char* valueName, const void* bytes, uint32_t count)
{
    OpenKey key;
    if (!OpenForWriting(key, root, keyPath))
        return false;
    return SetValue(key.Get(), valueName, REG_BINARY, bytes, count);
}

bool ReadString(HKEY root, const char* keyPath, const char* valueName, char (&buffer)[260])
{
    // The buffer is cleared first, so every failing return leaves an empty string.
    std::memset(buffer, 0, BufferSize);
    OpenKey key;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE))
        return false;
    char area[BufferSize] = {};
    DWORD type = 0;
    DWORD size = BufferSize;
    if (RegQueryValueExA(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(area), &size) !=
        ERROR_SUCCESS)
        return false;
    // A value that fills the area without a terminator does not fit either.
    if (area[BufferSize - 1] != 0)
        return false;
    // Any type other than REG_EXPAND_SZ, binary data included, is copied as it is.
    if (type != REG_EXPAND_SZ)
    {
        std::memcpy(buffer, area, BufferSize);
        return true;
    }
    DWORD expanded = ExpandEnvironmentStringsA(area, buffer, BufferSize);
    // The returned count includes the terminator, so more than BufferSize means the expansion did
    // not fit, and 0 means it failed.
    if (expanded == 0 || expanded > BufferSize)
    {
        std::memset(buffer, 0, BufferSize);
        return false;
    }
    return true;
}

bool ReadString(HKEY root, const char* keyPath, const char* valueName, std::string& text)
{
    text.clear();
    OpenKey key;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE) || !QueryValue(key.Get(), valueName, type, bytes))
        return false;
    const char* value = reinterpret_cast<const char*>(bytes.data());
    if (type != REG_EXPAND_SZ)
    {
        // The copy stops at the first NUL, and the padding from QueryValue guarantees there is
        // one.
        text = value;
        return true;
    }
    std::vector<char> expanded(ExpandLimit, 0);
    DWORD length = ExpandEnvironmentStringsA(value, expanded.data(), ExpandLimit);
    // An expansion that needs more than ExpandLimit characters fails the read and leaves text
    // empty.
    if (length == 0 || length > ExpandLimit)
        return false;
    text = expanded.data();
    return true;
}

bool ReadString(HKEY root, const wchar_t* keyPath, const wchar_t* valueName, std::wstring& text)
{
    text.clear();
    OpenKey key;
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE) || !QueryValue(key.Get(), valueName, type, bytes))
        return false;
    // Copied into wide characters so that an odd byte count or alignment does not matter.
    std::wstring value(bytes.size() / 2, L'\0');
    // Integer division drops an odd last byte, and std::wstring keeps its own terminator past the
    // end, so c_str always ends.
    std::memcpy(value.data(), bytes.data(), value.size() * sizeof(wchar_t));
    if (type != REG_EXPAND_SZ)
    {
        // Taking c_str cuts the text at its first NUL, which drops the padding and any later
        // strings of a multi-string value.
        text = value.c_str();
        return true;
    }
    std::vector<wchar_t> expanded(ExpandLimit, 0);
    DWORD length = ExpandEnvironmentStringsW(value.c_str(), expanded.data(), ExpandLimit);
    if (length == 0 || length > ExpandLimit)
        return false;
    text = expanded.data();
    return true;
}

bool ReadInt(HKEY root, const char* keyPath, const char* valueName, int32_t& value)
{
    // value is zeroed and the query fills at most four bytes. A shorter value leaves the rest
    // zero, a longer one fails the query, and the type is never checked.
    value = 0;
    OpenKey key;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE))
        return false;
    DWORD size = sizeof value;
    return RegQueryValueExA(key.Get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
           ERROR_SUCCESS;
}

bool ReadBinary(HKEY root, const char* keyPath, const char* valueName, void* buffer, uint32_t size)
{
    std::memset(buffer, 0, size);
    OpenKey key;
    if (!key.Open(root, keyPath, KEY_QUERY_VALUE))
        return false;
    DWORD count = size;
    return RegQueryValueExA(key.Get(), valueName, nullptr, nullptr, static_cast<BYTE*>(buffer), &count) ==
           ERROR_SUCCESS;
}

bool DeleteValue(HKEY root, const char* keyPath, const char* valueName)
{
    OpenKey key;
    if (!key.Open(root, keyPath, KEY_SET_VALUE))
        return false;
    return RegDeleteValueA(key.Get(), valueName) == ERROR_SUCCESS;
}

bool DeleteKey(HKEY root, const char* keyPath)
{
    OpenKey opened;
    // A null subkey opens root itself, and RegDeleteKeyA then removes keyPath below it; that
    // deletion fails while keyPath still has subkeys.
    if (!opened.Open(root, static_cast<const char*>(nullptr), KEY_SET_VALUE))
        return false;
    return RegDeleteKeyA(opened.Get(), keyPath) == ERROR_SUCCESS;
}

bool IsKeyEmpty(HKEY root, const char* keyPath)
{
    OpenKey key;
    // A key that cannot be opened or queried counts as empty, so DecrementCounter goes on to try
    // deleting it.
    if (!key.Open(root, keyPath, KEY_READ))
        return true;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return true;
    return subkeys == 0 && values == 0;
}

bool RegisterFileType(const char* extension, const char* typeName, const char* iconText, const char* openCommand)
{
    std::string type = DocumentType(typeName);
    // The first three writes are not checked; only the command write decides the result.
    WriteString(HKEY_CLASSES_ROOT, extension, nullptr, type.c_str());
    WriteString(HKEY_CLASSES_ROOT, type.c_str(), nullptr, typeName);
    WriteString(HKEY_CLASSES_ROOT, (type + "\\DefaultIcon").c_str(), nullptr, iconText);
    return WriteString(HKEY_CLASSES_ROOT, (type + "\\shell\\open\\command").c_str(), nullptr, openCommand);
}

bool IsFileTypeRegistered(const char* extension, const char* typeName)
{
    char value[BufferSize];
    // A failed read leaves value empty, which never matches a type name ending in ".Document".
    ReadString(HKEY_CLASSES_ROOT, extension, nullptr, value);
    return _stricmp(value, DocumentType(typeName).c_str()) == 0;
}

bool UnregisterFileType(const char* extension, const char* typeName)
{
    // Only the extension key goes, and only when it points to this type; the type's own keys stay.
    return IsFileTypeRegistered(extension, typeName) && DeleteKey(HKEY_CLASSES_ROOT, extension);
}

int IncrementCounter(const char* application, const char* valueName, bool perUser)
{
    HKEY root = CounterRoot(perUser);
    std::string keyPath = CounterKey(application);
    char value[BufferSize];
    // A missing or unreadable value starts the count at 1.
    if (!ReadString(root, keyPath.c_str(), valueName, value))
    {
        WriteString(root, keyPath.c_str(), valueName, "1");
        return 1;
    }
    // The stored decimal text is read as unsigned and then one is added; the result is cast to 32
    // bits and written back as text.
    int32_t count = static_cast<int32_t>(StringToUInt(value, 10) + 1u);
    WriteString(root, keyPath.c_str(), valueName, ToString(static_cast<int64_t>(count)).c_str());
    return count;
}

bool DecrementCounter(const char* application, const char* valueName, bool perUser)
{
    HKEY root = CounterRoot(perUser);
    std::string keyPath = CounterKey(application);
    char value[BufferSize];
    if (!ReadString(root, keyPath.c_str(), valueName, value))
        return true;
    // The stored count is taken as signed 32 bits and then widened before the subtraction, so "1"
    // becomes 0 and the value is removed.
    int64_t count = static_cast<int64_t>(static_cast<int32_t>(StringToUInt(value, 10))) - 1;
    if (count > 0)
    {
        WriteString(root, keyPath.c_str(), valueName, ToString(count).c_str());
        // False means the counter still holds a positive count; true means the counter is gone.
        return false;
    }
    DeleteValue(root, keyPath.c_str(), valueName);
    // The application key is deleted only when it has no other values or subkeys left.
    if (IsKeyEmpty(root, keyPath.c_str()))
        DeleteKey(root, keyPath.c_str());
    return true;
}

bool RegisterUninstall(const char* application, const char* displayName, const char* uninstallCommand)
{
    OpenKey parent;
    // Opening this key needs write access to HKEY_LOCAL_MACHINE; without it nothing is registered.
    if (!parent.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                     KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE))
        return false;
    std::string entryPath = std::string("Uninstall\\") + application;
    OpenKey entry;
    DWORD disposition = 0;
    if (!entry.Create(parent.Get(), entryPath.c_str(), &disposition))
        return false;
    // An existing entry is deleted and made anew, so that no earlier values survive. If the
    // deletion fails, for example because the entry has subkeys, the second create finds the old
    // key and the function returns false.
    if (disposition == REG_OPENED_EXISTING_KEY)
    {
        entry.Close();
        RegDeleteKeyA(parent.Get(), entryPath.c_str());
        if (!entry.Create(parent.Get(), entryPath.c_str(), &disposition) || disposition != REG_CREATED_NEW_KEY)
            return false;
    }
    // Both values are written even when the first write fails.
    bool displayStored = SetText(entry.Get(), "DisplayName", displayName);
    bool commandStored = SetText(entry.Get(), "UninstallString", uninstallCommand);
    return displayStored && commandStored;
}
}
