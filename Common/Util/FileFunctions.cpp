/*
 * Wraps Win32 file calls behind the Api traits for char and wchar_t, so each operation is one
 * template and the narrow and wide overloads only forward to it. Enumeration builds full names
 * from the pattern's folder part, and CreateSubDir creates a path one prefix at a time. The
 * creation-time lookup turns a file time into Unix seconds and then into the caller's DateTime.
 * Whole-file reads and writes go through one ByteBuffer and take narrow paths only.
 */
#include "Util/FileFunctions.h"

#include "Util/DebugLog.h"
#include "Util/TextConversions.h"

#include <limits>

namespace
{
// The narrow and wide Win32 calls behind one name, so that each function is
// written once.
template <class Char>
struct Api;

template <>
struct Api<char>
{
    using String = std::string;
    using FindData = WIN32_FIND_DATAA;
    static DWORD Attributes(const char* path) { return GetFileAttributesA(path); }
    static bool Delete(const char* path) { return DeleteFileA(path) != FALSE; }
    static bool Move(const char* from, const char* to, DWORD flags) { return MoveFileExA(from, to, flags) != FALSE; }
    static bool Copy(const char* from, const char* to, bool failIfExists)
    {
        return CopyFileA(from, to, failIfExists) != FALSE;
    }
    static HANDLE FindFirst(const char* pattern, FindData& data) { return FindFirstFileA(pattern, &data); }
    static bool FindNext(HANDLE search, FindData& data) { return FindNextFileA(search, &data) != FALSE; }
    static DWORD CurrentFolder(DWORD size, char* buffer) { return GetCurrentDirectoryA(size, buffer); }
    static bool MakeFolder(const char* path) { return CreateDirectoryA(path, nullptr) != FALSE; }
    static HANDLE OpenShared(const char* path)
    {
        // Read access with read and write sharing lets a file that is still open for writing
        // elsewhere be read; OPEN_EXISTING makes a missing file fail instead of creating it.
        return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static std::string Narrow(const std::string& text) { return text; }
};

template <>
struct Api<wchar_t>
{
    using String = std::wstring;
    using FindData = WIN32_FIND_DATAW;
    static DWORD Attributes(const wchar_t* path) { return GetFileAttributesW(path); }
    static bool Delete(const wchar_t* path) { return DeleteFileW(path) != FALSE; }
    static bool Move(const wchar_t* from, const wchar_t* to, DWORD flags)
    {
        return MoveFileExW(from, to, flags) != FALSE;
    }
    static bool Copy(const wchar_t* from, const wchar_t* to, bool failIfExists)
    {
        return CopyFileW(from, to, failIfExists) != FALSE;
    }
    static HANDLE FindFirst(const wchar_t* pattern, FindData& data) { return FindFirstFileW(pattern, &data); }
    static bool FindNext(HANDLE search, FindData& data) { return FindNextFileW(search, &data) != FALSE; }
    static DWORD CurrentFolder(DWORD size, wchar_t* buffer) { return GetCurrentDirectoryW(size, buffer); }
    static bool MakeFolder(const wchar_t* path) { return CreateDirectoryW(path, nullptr) != FALSE; }
    static HANDLE OpenShared(const wchar_t* path)
    {
        return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    static std::string Narrow(const std::wstring& text) { return ToNarrowString(text); }
};

template <class Char>
bool FileExistsOf(const std::basic_string<Char>& path)
{
    if (Api<Char>::Attributes(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    // The attribute query failed. Only a missing file or folder counts as absent, so access denied
    // or an invalid name still returns true.
    DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

template <class Char>
std::basic_string<Char> CurrentFolderWithSeparator()
{
    // Asked with size 0, the call returns the length needed including the terminating zero, and
    // the second call returns the length copied without it. Example: for C:\Work, size is 8 and
    // length is 7, so the zero is cut off. If length is not below size, the text is emptied and
    // only a backslash remains.
    DWORD size = Api<Char>::CurrentFolder(0, nullptr);
    std::basic_string<Char> folder(size, Char(0));
    DWORD length = size ? Api<Char>::CurrentFolder(size, folder.data()) : 0;
    folder.resize(length < size ? length : 0);
    if (folder.empty() || folder.back() != Char('\\'))
        folder += Char('\\');
    return folder;
}

bool IsDotName(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool IsDotName(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

template <class Char>
void Enumerate(const std::basic_string<Char>& pattern, std::vector<std::basic_string<Char>>& list, bool files,
               bool folders)
{
    // Only backslashes count: for C:\Data\*.txt the folder part is C:\Data\, while a pattern with
    // only forward slashes gets the current folder as its folder part.
    size_t lastBackslash = pattern.rfind(Char('\\'));
    std::basic_string<Char> folderPart = lastBackslash == std::basic_string<Char>::npos
                                             ? CurrentFolderWithSeparator<Char>()
                                             : pattern.substr(0, lastBackslash + 1);
    typename Api<Char>::FindData entry{};
    HANDLE search = Api<Char>::FindFirst(pattern.c_str(), entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Anything not marked as a directory counts as a file, and the dot entries are never
        // listed.
        bool wanted = isFolder ? folders && !IsDotName(entry.cFileName) : files;
        if (wanted)
            list.push_back(folderPart + entry.cFileName);
    } while (Api<Char>::FindNext(search, entry));
    FindClose(search);
}

template <class Char>
bool IsIn(Char c, const std::basic_string<Char>& separators)
{
    return separators.find(c) != std::basic_string<Char>::npos;
}

// A prefix of one or two characters ending in ':' names a drive, not a folder.
template <class Char>
bool IsDrive(const std::basic_string<Char>& prefix)
{
    return prefix.size() == 2 && prefix[1] == Char(':');
}

template <class Char>
bool MakeFolderLevel(const std::basic_string<Char>& level)
{
    // An existing folder counts as success; an existing file of that name falls through to
    // CreateDirectory, which then fails.
    DWORD attributes = Api<Char>::Attributes(level.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    return Api<Char>::MakeFolder(level.c_str());
}

template <class Char>
bool CreateSubDirOf(const std::basic_string<Char>& path, const std::basic_string<Char>& separators)
{
    std::basic_string<Char> prefix;
    for (size_t i = 0; i < path.size(); ++i)
    {
        prefix += path[i];
        bool last = i + 1 == path.size();
        if (!last && path[i + 1] != Char('"') && !IsIn(path[i + 1], separators))
            continue;
        std::basic_string<Char> level = prefix;
        if (!level.empty() && (level.front() == Char('"') || IsIn(level.front(), separators)))
            level.erase(0, 1);
        if (!level.empty() && (level.back() == Char('"') || IsIn(level.back(), separators)))
            level.pop_back();
        if (level.empty() || IsDrive(level))
            continue;
        if (!MakeFolderLevel(level))
        {
            DWORD error = GetLastError();
            // The narrow form logs the failing level and the wide form the whole path; the error
            // code is printed in hex.
            DebugLog("Win::Util::CreateSubDir  Failed to create directory %s (%lx)",
                     Api<Char>::Narrow(sizeof(Char) == 1 ? level : path).c_str(), static_cast<unsigned long>(error));
            return false;
        }
    }
    return true;
}

// Seconds since 1970 of a file time (100-nanosecond units since 1601).
int64_t UnixSeconds(const FILETIME& time)
{
    uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // 11644473600 is the number of seconds between the two epochs, so ticks of 116444736000000000
    // give 0; dividing by 10000000 drops the part below a second.
    return static_cast<int64_t>(ticks / 10000000) - 11644473600LL;
}

template <class Char>
bool CreationTimeOf(const std::basic_string<Char>& path, DateTime& date)
{
    HANDLE file = Api<Char>::OpenShared(path.c_str());
    if (file == INVALID_HANDLE_VALUE)
        return false;
    FILETIME created{};
    bool read = GetFileTime(file, &created, nullptr, nullptr) != FALSE;
    CloseHandle(file);
    if (!read)
        return false;
    DateTime stamp;
    // Stamps that cannot be converted or that fall before 1900 are refused.
    if (!stamp.FromUtcTime(UnixSeconds(created)) || stamp.Year() < 1900)
        return false;
    // stamp holds UTC and is turned to local time only when the caller's date is not UTC; only its
    // tm record is passed on.
    if (!date.IsUTC() && !stamp.ToLocal())
        return false;
    date.SetTm(stamp.GetTm());
    return true;
}
}

namespace Win::Util
{
bool FileExists(const std::string& path)
{
    return FileExistsOf(path);
}

bool FileExists(const std::wstring& path)
{
    return FileExistsOf(path);
}

bool RemoveFile(const std::string& path)
{
    return Api<char>::Delete(path.c_str());
}

bool RemoveFile(const std::wstring& path)
{
    return Api<wchar_t>::Delete(path.c_str());
}

bool RenameFile(const std::string& oldPath, const std::string& newPath)
{
    return Api<char>::Move(oldPath.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH);
}

bool RenameFile(const std::wstring& oldPath, const std::wstring& newPath)
{
    return Api<wchar_t>::Move(oldPath.c_str(), newPath.c_str(), MOVEFILE_WRITE_THROUGH);
}

bool MoveFile(const std::string& oldPath, const std::string& newPath, bool replace)
{
    return Api<char>::Move(oldPath.c_str(), newPath.c_str(),
                           MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

bool MoveFile(const std::wstring& oldPath, const std::wstring& newPath, bool replace)
{
    return Api<wchar_t>::Move(oldPath.c_str(), newPath.c_str(),
                              MOVEFILE_COPY_ALLOWED | (replace ? MOVEFILE_REPLACE_EXISTING : 0));
}

bool CopyFile(const std::string& oldPath, const std::string& newPath, bool failIfExists)
{
    return Api<char>::Copy(oldPath.c_str(), newPath.c_str(), failIfExists);
}

bool CopyFile(const std::wstring& oldPath, const std::wstring& newPath, bool failIfExists)
{
    return Api<wchar_t>::Copy(oldPath.c_str(), newPath.c_str(), failIfExists);
}

void EnumerateFiles(const std::string& pattern, std::vector<std::string>& list, bool includeFolders, bool clearFirst)
{
    if (clearFirst)
        list.clear();
    Enumerate(pattern, list, true, includeFolders);
}

void EnumerateFiles(const std::wstring& pattern, std::vector<std::wstring>& list, bool includeFolders,
                    bool clearFirst)
{
    if (clearFirst)
        list.clear();
    Enumerate(pattern, list, true, includeFolders);
}

void EnumerateFolders(const std::string& pattern, std::vector<std::string>& list)
{
    list.clear();
    Enumerate(pattern, list, false, true);
}

void EnumerateFolders(const std::wstring& pattern, std::vector<std::wstring>& list)
{
    list.clear();
    Enumerate(pattern, list, false, true);
}

bool CreateSubDir(const std::string& path, const std::string& separators)
{
    return CreateSubDirOf(path, separators);
}

bool CreateSubDir(const std::wstring& path, const std::wstring& separators)
{
    return CreateSubDirOf(path, separators);
}

bool GetFileCreationTime(const std::string& path, DateTime& date)
{
    return CreationTimeOf(path, date);
}

bool GetFileCreationTime(const std::wstring& path, DateTime& date)
{
    return CreationTimeOf(path, date);
}

ByteBuffer ReadFileData(const std::string& path)
{
    HANDLE file = Api<char>::OpenShared(path.c_str());
    if (file == INVALID_HANDLE_VALUE)
        return ByteBuffer();
    LARGE_INTEGER size{};
    // ByteBuffer sizes are 32-bit, so a file of 4 GiB or more gives an empty buffer, as does a
    // failed size query.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > std::numeric_limits<uint32_t>::max())
    {
        CloseHandle(file);
        return ByteBuffer();
    }
    ByteBuffer data(static_cast<uint32_t>(size.QuadPart));
    uint32_t total = 0;
    // ReadFile may return fewer bytes than asked, and a zero-byte read means the file ended early.
    // Example: a file of 100 bytes cut to 60 after its size was read stops at total 60, and the
    // buffer is resized to that.
    while (total < data.Size())
    {
        DWORD read = 0;
        if (!ReadFile(file, data.DataAt(total), data.Size() - total, &read, nullptr) || read == 0)
            break;
        total += read;
    }
    CloseHandle(file);
    data.Resize(total);
    return data;
}

std::string ReadFileText(const std::string& path)
{
    return ReadFileData(path).ToString();
}

bool WriteFileData(const std::string& path, const ByteBuffer& data)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Everything is written in one WriteFile call. Empty data skips the call, and written then
    // stays 0, which matches the size, so an empty file counts as success.
    bool ok = data.Size() == 0 || WriteFile(file, data.Data(), data.Size(), &written, nullptr);
    CloseHandle(file);
    return ok && written == data.Size();
}

bool WriteFileText(const std::string& path, const std::string& text)
{
    if (text.size() > std::numeric_limits<uint32_t>::max())
        return false;
    return WriteFileData(path, ByteBuffer(text.data(), static_cast<uint32_t>(text.size())));
}

bool WildcardMatch(const char* pattern, const char* text)
{
    // Literal prefix: characters and ? are matched one to one until the first star or the end of
    // the text.
    while (*text && *pattern != '*')
    {
        if (*pattern != *text && *pattern != '?')
            return false;
        ++pattern;
        ++text;
    }
    // The first star replaces these values before they can be used, because this phase begins
    // either at a star or with the text used up.
    const char* resumePattern = pattern;
    const char* resumeText = text;
    while (*text)
    {
        if (*pattern == '*')
        {
            // A star at the end of the pattern matches all the text that is left.
            if (!*++pattern)
                return true;
            resumePattern = pattern;
            // The star first matches nothing, and each retry makes it take one more character.
            resumeText = text + 1;
        }
        else if (*pattern == *text || *pattern == '?')
        {
            ++pattern;
            ++text;
        }
        else
        {
            // Example: pattern *ab on text aab matches a, then fails b against a, so it restarts
            // ab at the second character and succeeds.
            pattern = resumePattern;
            text = resumeText++;
        }
    }
    // Trailing stars match the empty rest; any other pattern left over means the text was too
    // short, as with abc against ab.
    while (*pattern == '*')
        ++pattern;
    return !*pattern;
}
}
