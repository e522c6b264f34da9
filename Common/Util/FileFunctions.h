#pragma once
// windows.h comes first so that MoveFile and CopyFile below are renamed by its
// macros the same way in every file that includes this one.
#include <windows.h>

#include "Util/ByteBuffer.h"
#include "Util/DateTime.h"

#include <string>
#include <vector>

// Free functions over the Win32 file system, each with a wide twin except the
// whole-file reads and writes.
namespace Win::Util
{
// False when the path or a folder on the way is missing; true otherwise
// (folders count, and so does a path the system refuses for another reason).
bool FileExists(const std::string& path);
bool FileExists(const std::wstring& path);

bool RemoveFile(const std::string& path);
bool RemoveFile(const std::wstring& path);

// Moves within one volume, with write-through; never replaces the target.
bool RenameFile(const std::string& oldPath, const std::string& newPath);
bool RenameFile(const std::wstring& oldPath, const std::wstring& newPath);

// Moves, copying across volumes when needed.
bool MoveFile(const std::string& oldPath, const std::string& newPath, bool replace);
bool MoveFile(const std::wstring& oldPath, const std::wstring& newPath, bool replace);

bool CopyFile(const std::string& oldPath, const std::string& newPath, bool failIfExists);
bool CopyFile(const std::wstring& oldPath, const std::wstring& newPath, bool failIfExists);

// Appends folder part + name for every file matching the pattern (and for
// every folder but "." and ".." when includeFolders). Without a backslash in
// the pattern the folder part is the current folder.
void EnumerateFiles(const std::string& pattern, std::vector<std::string>& list, bool includeFolders, bool clearFirst);
void EnumerateFiles(const std::wstring& pattern, std::vector<std::wstring>& list, bool includeFolders,
                    bool clearFirst);
// Empties the list, then lists only the folders.
void EnumerateFolders(const std::string& pattern, std::vector<std::string>& list);
void EnumerateFolders(const std::wstring& pattern, std::vector<std::wstring>& list);

// Creates every missing folder of the path; a relative path is taken from the
// current folder, which is never changed. Double quotes around the path and
// doubled separators are allowed.
bool CreateSubDir(const std::string& path, const std::string& separators);
bool CreateSubDir(const std::wstring& path, const std::wstring& separators);

// The file's creation time, as local time or as UTC after the date's own
// flag; the flag and the microseconds are left as they were.
bool GetFileCreationTime(const std::string& path, DateTime& date);
bool GetFileCreationTime(const std::wstring& path, DateTime& date);

// The whole file; empty when it cannot be opened.
ByteBuffer ReadFileData(const std::string& path);
std::string ReadFileText(const std::string& path);
// Creates or empties the file; true when every byte was written.
bool WriteFileData(const std::string& path, const ByteBuffer& data);
bool WriteFileText(const std::string& path, const std::string& text);

// Case-sensitive: * matches any run of characters, ? any one character.
bool WildcardMatch(const char* pattern, const char* text);
}
