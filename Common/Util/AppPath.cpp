/*
 * Builds names of files below the program folder. The folder comes from the executable's module
 * path with the file name stripped, then a trailing RELEASE and a trailing DEBUG folder dropped,
 * and is cached once per character width. AppPath formats the caller's text into a static buffer,
 * and Compose joins folder and text into a second static 260-character buffer, logging when either
 * was cut. AppPathString formats straight into a new string without that limit.
 */
#include "Util/AppPath.h"

#include "Util/DebugLog.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace
{
// Also the buffer size given to GetModuleFileName, so a result holds at most 259 characters plus
// the terminator.
constexpr size_t kResultSize = 260;

template <typename Char>
using View = std::basic_string_view<Char>;
template <typename Char>
using Text = std::basic_string<Char>;

// The text up to and including its last backslash; empty when there is none.
template <typename Char>
Text<Char> UpToLastBackslash(View<Char> text)
{
    size_t backslash = text.rfind(Char('\\'));
    return backslash == View<Char>::npos ? Text<Char>() : Text<Char>(text.substr(0, backslash + 1));
}

// Drops the last folder of a folder text ending in a backslash when that
// folder's name ends in the given upper-case letters and a parent exists.
template <typename Char>
void DropBuildFolder(Text<Char>& folder, std::string_view name)
{
    if (folder.size() < name.size() + 1)
        return;
    // Example: "C:\Game\Release\" has 16 characters, so for RELEASE (7) start is 8, where
    // "Release" begins; it matches once upper-cased, and the parent of "C:\Game\Release" is
    // "C:\Game\". Only the end of the name is compared, so "MYRELEASE" matches too.
    size_t start = folder.size() - 1 - name.size();
    for (size_t i = 0; i < name.size(); ++i)
    {
        Char c = folder[start + i];
        // Only ASCII lower-case letters are folded.
        if (c >= Char('a') && c <= Char('z'))
            c = static_cast<Char>(c - Char('a') + Char('A'));
        if (c != Char(name[i]))
            return;
    }
    Text<Char> parent = UpToLastBackslash<Char>(View<Char>(folder).substr(0, folder.size() - 1));
    // A match with no backslash before it keeps the folder.
    if (!parent.empty())
        folder = parent;
}

template <typename Char>
Text<Char> FolderOf(View<Char> modulePath)
{
    Text<Char> folder = UpToLastBackslash(modulePath);
    // Release is checked before Debug, so "...\Debug\Release\" loses both levels while
    // "...\Release\Debug\" loses only Debug.
    DropBuildFolder(folder, "RELEASE");
    DropBuildFolder(folder, "DEBUG");
    return folder;
}

const std::string& NarrowFolder()
{
    static const std::string folder = [] {
        char path[kResultSize] = {};
        GetModuleFileNameA(nullptr, path, kResultSize);
        // Forces a terminator in case the module path filled the whole buffer.
        path[kResultSize - 1] = '\0';
        return ProgramFolder(path);
    }();
    return folder;
}

const std::wstring& WideFolder()
{
    static const std::wstring folder = [] {
        wchar_t path[kResultSize] = {};
        GetModuleFileNameW(nullptr, path, kResultSize);
        path[kResultSize - 1] = L'\0';
        return ProgramFolder(path);
    }();
    return folder;
}

// Folder and text into the result buffer, cut to its size with a log line.
template <typename Char>
const Char* Compose(Char (&result)[kResultSize], const Text<Char>& folder, const Char* text, bool textCut)
{
    size_t length = 0;
    // Folder first, then text, at most 259 characters in all, always terminated.
    for (; length < folder.size() && length < kResultSize - 1; ++length)
        result[length] = folder[length];
    for (; *text && length < kResultSize - 1; ++text, ++length)
        result[length] = *text;
    result[length] = Char();
    // Logs when text is left over, when the caller reports an earlier cut, or when the folder
    // alone filled the buffer.
    if (*text || textCut || folder.size() >= kResultSize)
        DebugLogWarning("AppPath: Path longer than %u characters cut", static_cast<unsigned>(kResultSize - 1));
    return result;
}
}

std::string ProgramFolder(std::string_view modulePath)
{
    return FolderOf(modulePath);
}

std::wstring ProgramFolder(std::wstring_view modulePath)
{
    return FolderOf(modulePath);
}

const char* AppPath(const char* format, ...)
{
    static char text[3000];
    static char result[kResultSize];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length it wanted, so 3000 or more means the text was cut; a negative
    // result empties it.
    int length = vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        text[0] = '\0';
    return Compose(result, NarrowFolder(), text, length >= static_cast<int>(sizeof text));
}

const wchar_t* AppPath(const wchar_t* format, ...)
{
    static wchar_t text[258];
    static wchar_t result[kResultSize];
    va_list args;
    va_start(args, format);
    // vswprintf reports a cut with a negative result, so negative or oversized counts as cut; the
    // last element is zeroed so the buffer ends in a terminator after any call.
    int length = vswprintf(text, sizeof text / sizeof text[0], format, args);
    va_end(args);
    text[sizeof text / sizeof text[0] - 1] = L'\0';
    return Compose(result, WideFolder(), text, length < 0 || length >= static_cast<int>(sizeof text / sizeof text[0]));
}

std::string AppPathString(const char* format, ...)
{
    static const std::string folder = NarrowFolder();
    va_list args;
    va_start(args, format);
    // The sizing pass consumes args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string path = folder;
    if (length > 0)
    {
        // One extra character for the terminator vsnprintf writes, removed by pop_back; folder
        // "C:\Game\" (8) and "a.txt" (5) resize to 14 and end at 13. A zero or negative length
        // returns the folder alone.
        path.resize(folder.size() + static_cast<size_t>(length) + 1);
        vsnprintf(path.data() + folder.size(), static_cast<size_t>(length) + 1, format, again);
        path.pop_back();
    }
    va_end(again);
    return path;
}
