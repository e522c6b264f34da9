#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Path texts split, joined and compared under a caller-given separator set,
// as a rule "\\/": every character of the set is a separator, and joins use
// its first one. Each function has a narrow and a wide form.
namespace Path
{
// The text before the last separator; the whole path when it holds none.
std::string RemoveFileSpec(std::string_view path, std::string_view seps);
std::wstring RemoveFileSpec(std::wstring_view path, std::wstring_view seps);

// The text after the last separator; the whole path when it holds none.
std::string FileName(std::string_view path, std::string_view seps);
std::wstring FileName(std::wstring_view path, std::wstring_view seps);

// The file name without its extension.
std::string FileTitle(std::string_view path, std::string_view seps);
std::wstring FileTitle(std::wstring_view path, std::wstring_view seps);

// The extension functions look for the last '.' after the last backslash or slash.
std::string RemoveExtension(std::string_view path);
std::wstring RemoveExtension(std::wstring_view path);
// Empty when there is no '.' or it ends the path.
std::string Extension(std::string_view path);
std::wstring Extension(std::wstring_view path);
std::string ReplaceExtension(std::string_view path, std::string_view extension);
std::wstring ReplaceExtension(std::wstring_view path, std::wstring_view extension);

// The two joined with exactly one separator; an empty path adds none.
std::string Append(std::string_view path, std::string_view part, std::string_view seps);
std::wstring Append(std::wstring_view path, std::wstring_view part, std::wstring_view seps);
std::string ReplaceFileName(std::string_view path, std::string_view name, std::string_view seps);
std::wstring ReplaceFileName(std::wstring_view path, std::wstring_view name, std::wstring_view seps);

std::string AddTrailingSeparator(std::string_view path, std::string_view seps);
std::wstring AddTrailingSeparator(std::wstring_view path, std::wstring_view seps);
std::string RemoveTrailingSeparator(std::string_view path, std::string_view seps);
std::wstring RemoveTrailingSeparator(std::wstring_view path, std::wstring_view seps);

// The path without its last component (a trailing separator ignored); a drive
// root and names of up to two characters stay as they are.
std::string ParentFolder(std::string_view path, std::string_view seps);
std::wstring ParentFolder(std::wstring_view path, std::wstring_view seps);
// The last component (a trailing separator ignored).
std::string LastComponent(std::string_view path, std::string_view seps);
std::wstring LastComponent(std::wstring_view path, std::wstring_view seps);

// False for a path that begins with two separators or a drive.
bool IsRelative(std::string_view path, std::string_view seps);
bool IsRelative(std::wstring_view path, std::wstring_view seps);

// The path that leads from the folder of from (from itself when fromIsFolder) to to.
std::string RelativePath(std::string_view from, bool fromIsFolder, std::string_view to, bool toIsFolder,
                         std::string_view seps);
std::wstring RelativePath(std::wstring_view from, bool fromIsFolder, std::wstring_view to, bool toIsFolder,
                          std::wstring_view seps);

// The leading components both paths share, compared without case.
std::string CommonPath(std::string_view first, std::string_view second, std::string_view seps);
std::wstring CommonPath(std::wstring_view first, std::wstring_view second, std::wstring_view seps);

// The path with "." and ".." resolved and its separators made seps[0]. The
// root (a drive, a leading separator or a network share) is always kept and
// never climbed above; a relative path keeps the ".." it cannot resolve.
std::string Normalize(std::string_view path, bool isFolder, std::string_view seps);
std::wstring Normalize(std::wstring_view path, bool isFolder, std::wstring_view seps);

// Not empty and free of slash, double quote, colon, asterisk and question mark.
bool IsValidFileName(std::string_view name);
bool IsValidFileName(std::wstring_view name);

// Why a name from content (a file that the asset project names, a module
// that the engine configuration names) would not stay a file inside its base
// folder; null when it does. Refused: an empty name, a name of 32,767
// characters or more (no path that long opens), a NUL byte or another
// control character (the open call would see another name than this check),
// a drive, a root, the "\\.\" and "\\?\" prefixes, a stream suffix (any
// ':'), a component of nothing but dots and blanks ("." and "..") and a
// component that is a reserved device name (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1-COM9, LPT1-LPT9, also with the superscript digits 1-3 in
// ISO-8859-1 or UTF-8) with or without an extension, in any case. Narrow
// only: names from content are 8-bit texts.
const char* RefusedContentPath(std::string_view name);

bool BeginsWith(std::string_view text, std::string_view prefix);
bool BeginsWith(std::wstring_view text, std::wstring_view prefix);

bool IsSeparator(char character, std::string_view seps);
bool IsSeparator(wchar_t character, std::wstring_view seps);

// The index of the first separator at or after start; -1 when there is none.
std::ptrdiff_t FindSeparator(std::string_view path, size_t start, std::string_view seps);
std::ptrdiff_t FindSeparator(std::wstring_view path, size_t start, std::wstring_view seps);
}
