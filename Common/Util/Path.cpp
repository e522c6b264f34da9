/*
 * Path text operations on narrow and wide strings: splitting off file names, extensions and parent
 * folders, and joining, comparing and normalizing paths. Each public Path function forwards to one
 * template in the anonymous namespace, written once for both character types. Most take seps, the
 * set of characters counted as separators, and join with its first character, or a backslash when
 * seps is empty. The extension and relative-path rules also use both backslash and slash. Nothing
 * touches the file system, and every result is a new string.
 */
#include "Util/Path.h"

#include <cctype>
#include <cwctype>
#include <algorithm>
#include <vector>

namespace
{
template <typename Char>
using View = std::basic_string_view<Char>;
template <typename Char>
using Text = std::basic_string<Char>;

template <typename Char>
constexpr size_t npos = View<Char>::npos;

// Backslash and slash, the set the extension and relative-path rules use.
template <typename Char>
constexpr Char kBothSeparators[] = {Char('\\'), Char('/')};

template <typename Char>
View<Char> BothSeparators()
{
    return View<Char>(kBothSeparators<Char>, 2);
}

template <typename Char>
Char JoinSeparator(View<Char> seps)
{
    // Example: seps "/\\" joins with a slash; empty seps still join with a backslash.
    return seps.empty() ? Char('\\') : seps[0];
}

template <typename Char>
bool IsSep(Char character, View<Char> seps)
{
    return seps.find(character) != npos<Char>;
}

char Upper(char character)
{
    // Cast to unsigned char first, because toupper needs a non-negative value for characters above
    // 127.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
}

wchar_t Upper(wchar_t character)
{
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(character)));
}

// Narrow components also take a backslash and a slash for the same character.
bool SameInComponent(char a, char b)
{
    return Upper(a) == Upper(b) || ((a == '\\' || a == '/') && (b == '\\' || b == '/'));
}

bool SameInComponent(wchar_t a, wchar_t b)
{
    // Case is ignored here too, but without the separator rule.
    return Upper(a) == Upper(b);
}

template <typename Char>
size_t ExtensionDot(View<Char> path)
{
    size_t dot = path.rfind(Char('.'));
    size_t separator = path.find_last_of(BothSeparators<Char>());
    // A dot before the last separator belongs to a folder: "dir.v\\file" has no extension, while
    // "a\\f.tar.gz" has "gz".
    if (dot == npos<Char> || (separator != npos<Char> && dot < separator))
        return npos<Char>;
    return dot;
}

template <typename Char>
Text<Char> RemoveFileSpec(View<Char> path, View<Char> seps)
{
    size_t separator = path.find_last_of(seps);
    // Without a separator the whole path comes back, not an empty folder.
    return Text<Char>(separator == npos<Char> ? path : path.substr(0, separator));
}

template <typename Char>
Text<Char> FileName(View<Char> path, View<Char> seps)
{
    size_t separator = path.find_last_of(seps);
    return Text<Char>(separator == npos<Char> ? path : path.substr(separator + 1));
}

template <typename Char>
Text<Char> RemoveExtension(View<Char> path)
{
    size_t dot = ExtensionDot(path);
    return Text<Char>(dot == npos<Char> ? path : path.substr(0, dot));
}

template <typename Char>
Text<Char> Extension(View<Char> path)
{
    size_t dot = ExtensionDot(path);
    return dot == npos<Char> ? Text<Char>() : Text<Char>(path.substr(dot + 1));
}

template <typename Char>
Text<Char> ReplaceExtension(View<Char> path, View<Char> extension)
{
    Text<Char> result = RemoveExtension(path);
    // The dot is always added, so an empty extension leaves "name.".
    result += Char('.');
    result += extension;
    return result;
}

template <typename Char>
Text<Char> Append(View<Char> path, View<Char> part, View<Char> seps)
{
    Text<Char> result(path);
    // Exactly one separator ends up between the two: a trailing one on path or a single leading
    // one on part is reused. Example: "C:\\a" and "\\b" give "C:\\a\\b"; an empty path with "\\b"
    // gives "b".
    if (!result.empty() && !IsSep(result.back(), seps))
        result += JoinSeparator(seps);
    if (!part.empty() && IsSep(part[0], seps))
        part.remove_prefix(1);
    result += part;
    return result;
}

template <typename Char>
Text<Char> AddTrailingSeparator(View<Char> path, View<Char> seps)
{
    Text<Char> result(path);
    if (result.empty() || !IsSep(result.back(), seps))
        result += JoinSeparator(seps);
    return result;
}

template <typename Char>
Text<Char> RemoveTrailingSeparator(View<Char> path, View<Char> seps)
{
    // Only one trailing separator is removed.
    if (!path.empty() && IsSep(path.back(), seps))
        path.remove_suffix(1);
    return Text<Char>(path);
}

// ParentFolder (before) and LastComponent (after the last separator).
template <typename Char>
Text<Char> SplitLastComponent(View<Char> path, View<Char> seps, bool parent)
{
    if (path.empty())
        return Text<Char>();
    View<Char> copy = path;
    // A trailing separator is dropped first, so "C:\\dir\\" splits into parent "C:" and last
    // "dir".
    if (IsSep(copy.back(), seps))
        copy.remove_suffix(1);
    size_t separator = copy.find_last_of(seps);
    if (separator != npos<Char>)
        return Text<Char>(parent ? copy.substr(0, separator) : copy.substr(separator + 1));
    // No separator left: a text longer than two characters comes back whole for both parent and
    // last. A shorter one, such as "C:" from "C:\\", returns the original path.
    return Text<Char>(copy.size() > 2 ? copy : path);
}

template <typename Char>
bool IsRelative(View<Char> path, View<Char> seps)
{
    if (path.size() < 2)
        return true;
    // Absolute means two leading separators or ':' in second place, so "\\dir" counts as relative
    // and "C:x" as absolute.
    return !((IsSep(path[0], seps) && IsSep(path[1], seps)) || path[1] == Char(':'));
}

template <typename Char>
std::ptrdiff_t FindSeparator(View<Char> path, size_t start, View<Char> seps)
{
    // -1 when start is at or past the end, or when no separator follows.
    if (start >= path.size())
        return -1;
    size_t separator = path.find_first_of(seps, start);
    return separator == npos<Char> ? -1 : static_cast<std::ptrdiff_t>(separator);
}

template <typename Char>
bool SameComponent(View<Char> first, View<Char> second)
{
    // second is read by first's length, so it must be at least as long; CommonPath only passes
    // equal lengths.
    for (size_t i = 0; i < first.size(); ++i)
        if (!SameInComponent(first[i], second[i]))
            return false;
    return true;
}

template <typename Char>
Text<Char> CommonPath(View<Char> first, View<Char> second, View<Char> seps)
{
    Text<Char> result;
    if (first.empty() || second.empty())
        return result;
    size_t start = 0;
    while (start < first.size() && start < second.size())
    {
        std::ptrdiff_t firstSep = FindSeparator(first, start, seps);
        std::ptrdiff_t secondSep = FindSeparator(second, start, seps);
        size_t end = firstSep < 0 ? first.size() : static_cast<size_t>(firstSep);
        size_t secondEnd = secondSep < 0 ? second.size() : static_cast<size_t>(secondSep);
        // From a shared start, equal end indices mean equal component lengths before the
        // characters are compared.
        if (end != secondEnd || !SameComponent(first.substr(start, end - start), second.substr(start, end - start)))
            break;
        result += first.substr(start, end - start);
        result += JoinSeparator(seps);
        if (firstSep < 0 || secondSep < 0)
            break;
        start = end + 1;
    }
    // The trailing separator goes unless three characters or fewer remain, which keeps a root like
    // "C:\\". Example: "C:\\a\\b" and "C:\\a\\c" build "C:\\a\\", trimmed to "C:\\a".
    return result.size() > 3 ? RemoveTrailingSeparator<Char>(result, seps) : result;
}

template <typename Char>
Text<Char> RelativePath(View<Char> from, bool fromIsFolder, View<Char> to, bool toIsFolder, View<Char> seps)
{
    if (from.empty() || to.empty())
        return Text<Char>(to);
    View<Char> both = BothSeparators<Char>();
    // Both sides become folders ending in a separator; a file is replaced by its folder.
    Text<Char> fromFolder = AddTrailingSeparator<Char>(fromIsFolder ? Text<Char>(from) : RemoveFileSpec(from, both), both);
    Text<Char> toFolder = AddTrailingSeparator<Char>(toIsFolder ? Text<Char>(to) : RemoveFileSpec(to, both), both);
    // Different first characters, such as different drive letters, leave no relative route, so to
    // comes back unchanged.
    if (Upper(from[0]) != Upper(to[0]))
        return Text<Char>(to);
    Text<Char> common = CommonPath<Char>(fromFolder, toFolder, seps);

    Text<Char> result;
    // One ".." per component of fromFolder past the common prefix. Example with seps "\\": from
    // "C:\\a\\b\\f.txt" and to "C:\\a\\c\\g.txt" share "C:\\a". b gives "..\\", and appending
    // "\\c\\g.txt" makes "..\\c\\g.txt".
    for (size_t i = common.size(); i < fromFolder.size(); ++i)
    {
        if (IsSep(fromFolder[i], seps))
            continue;
        std::ptrdiff_t next = FindSeparator<Char>(fromFolder, i + 1, seps);
        result += Char('.');
        result += Char('.');
        if (next < 0)
            break;
        result += JoinSeparator(seps);
        i = static_cast<size_t>(next);
    }
    // The remainder is cut from to itself, not from toFolder, so a file name in to is kept.
    if (common.size() < to.size())
        result = Append<Char>(result, to.substr(common.size()), both);

    View<Char> trimmed = result;
    // A leading separator, left when nothing was climbed, and a trailing one are removed.
    if (!trimmed.empty() && IsSep(trimmed[0], seps))
        trimmed.remove_prefix(1);
    return RemoveTrailingSeparator(trimmed, seps);
}

template <typename Char>
bool IsDot(View<Char> component, size_t dots)
{
    // Exactly dots characters, all of them dots: "." for 1 and ".." for 2.
    return component.size() == dots && component.find_first_not_of(Char('.')) == npos<Char>;
}

// The end of the component that starts at start.
template <typename Char>
size_t ComponentEnd(View<Char> path, size_t start, View<Char> seps)
{
    std::ptrdiff_t separator = FindSeparator(path, start, seps);
    return separator < 0 ? path.size() : static_cast<size_t>(separator);
}

template <typename Char>
Text<Char> NormalizeFolder(View<Char> path, View<Char> seps)
{
    // A path without separators, even "..", is returned unchanged.
    if (path.find_first_of(seps) == npos<Char>)
        return Text<Char>(path);
    Char join = JoinSeparator(seps);

    // The root: a drive, a network share or a leading separator. A rooted
    // path never climbs above it; a relative one keeps the climbs left over.
    size_t start = 0;
    bool rooted = true;
    bool share = false;
    if (path.size() >= 2 && path[1] == Char(':'))
    {
        start = 2;
        if (start < path.size() && IsSep(path[start], seps))
            ++start;
    }
    else if (path.size() >= 2 && IsSep(path[0], seps) && IsSep(path[1], seps))
    {
        share = true;
        // A share root spans the two leading separators, the server name, the share name and the
        // separator after it. ComponentEnd finds the end of the server name, then the end of the
        // share name.
        start = ComponentEnd(path, 2, seps);
        if (start < path.size())
            start = std::min(ComponentEnd(path, start + 1, seps) + 1, path.size());
    }
    else if (IsSep(path[0], seps))
    {
        start = 1;
    }
    else
    {
        rooted = false;
    }
    Text<Char> result;
    for (Char c : path.substr(0, start))
        result += IsSep(c, seps) ? join : c;
    if (share && !IsSep(result.back(), seps))
        result += join;

    std::vector<View<Char>> components;
    while (start < path.size())
    {
        size_t end = ComponentEnd(path, start, seps);
        View<Char> component = path.substr(start, end - start);
        start = end + 1;
        // Empty components from doubled separators vanish, and so does ".".
        if (component.empty() || IsDot(component, 1))
            continue;
        // ".." removes the last kept name; with none, a rooted path drops it and a relative path
        // keeps it. Example with seps "\\/": "C:/a/b/../../../c" gives "C:\\c", and "a/../../b"
        // gives "..\\b".
        if (!IsDot(component, 2))
            components.push_back(component);
        else if (!components.empty() && !IsDot(components.back(), 2))
            components.pop_back();
        else if (!rooted)
            components.push_back(component);
    }

    // Components are joined with no trailing separator.
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (i > 0)
            result += join;
        result += components[i];
    }
    return result;
}

template <typename Char>
Text<Char> Normalize(View<Char> path, bool isFolder, View<Char> seps)
{
    if (path.empty())
        return Text<Char>();
    if (isFolder)
        return NormalizeFolder(path, seps);
    size_t separator = path.find_last_of(seps);
    if (separator == npos<Char>)
        return Text<Char>(path);
    // Only the folder part, up to and including the last separator, is normalized; the file name
    // is appended as it is. Example: "a\\..\\f.txt" gives the folder "", then "f.txt".
    Text<Char> folder = NormalizeFolder(path.substr(0, separator + 1), seps);
    return Append<Char>(folder, path.substr(separator + 1), seps);
}

template <typename Char>
bool IsValidFileName(View<Char> name)
{
    static constexpr Char forbidden[] = {Char('/'), Char('"'), Char(':'), Char('*'), Char('?')};
    // Empty names fail, and so do names containing slash, double quote, colon, star or question
    // mark.
    return !name.empty() && name.find_first_of(View<Char>(forbidden, 5)) == npos<Char>;
}
}

namespace Path
{
std::string RemoveFileSpec(std::string_view path, std::string_view seps)
{
    return ::RemoveFileSpec(path, seps);
}
std::wstring RemoveFileSpec(std::wstring_view path, std::wstring_view seps)
{
    return ::RemoveFileSpec(path, seps);
}

std::string FileName(std::string_view path, std::string_view seps)
{
    return ::FileName(path, seps);
}
std::wstring FileName(std::wstring_view path, std::wstring_view seps)
{
    return ::FileName(path, seps);
}

std::string FileTitle(std::string_view path, std::string_view seps)
{
    return ::RemoveExtension<char>(::FileName(path, seps));
}
std::wstring FileTitle(std::wstring_view path, std::wstring_view seps)
{
    return ::RemoveExtension<wchar_t>(::FileName(path, seps));
}

std::string RemoveExtension(std::string_view path)
{
    return ::RemoveExtension(path);
}
std::wstring RemoveExtension(std::wstring_view path)
{
    return ::RemoveExtension(path);
}

std::string Extension(std::string_view path)
{
    return ::Extension(path);
}
std::wstring Extension(std::wstring_view path)
{
    return ::Extension(path);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension)
{
    return ::ReplaceExtension(path, extension);
}
std::wstring ReplaceExtension(std::wstring_view path, std::wstring_view extension)
{
    return ::ReplaceExtension(path, extension);
}

std::string Append(std::string_view path, std::string_view part, std::string_view seps)
{
    return ::Append(path, part, seps);
}
std::wstring Append(std::wstring_view path, std::wstring_view part, std::wstring_view seps)
{
    return ::Append(path, part, seps);
}

std::string ReplaceFileName(std::string_view path, std::string_view name, std::string_view seps)
{
    // When path has no separator, the whole path is kept as the folder and name follows after a
    // separator.
    return ::Append<char>(::RemoveFileSpec(path, seps), name, seps);
}
std::wstring ReplaceFileName(std::wstring_view path, std::wstring_view name, std::wstring_view seps)
{
    return ::Append<wchar_t>(::RemoveFileSpec(path, seps), name, seps);
}

std::string AddTrailingSeparator(std::string_view path, std::string_view seps)
{
    return ::AddTrailingSeparator(path, seps);
}
std::wstring AddTrailingSeparator(std::wstring_view path, std::wstring_view seps)
{
    return ::AddTrailingSeparator(path, seps);
}

std::string RemoveTrailingSeparator(std::string_view path, std::string_view seps)
{
    return ::RemoveTrailingSeparator(path, seps);
}
std::wstring RemoveTrailingSeparator(std::wstring_view path, std::wstring_view seps)
{
    return ::RemoveTrailingSeparator(path, seps);
}

std::string ParentFolder(std::string_view path, std::string_view seps)
{
    return SplitLastComponent(path, seps, true);
}
std::wstring ParentFolder(std::wstring_view path, std::wstring_view seps)
{
    return SplitLastComponent(path, seps, true);
}

std::string LastComponent(std::string_view path, std::string_view seps)
{
    return SplitLastComponent(path, seps, false);
}
std::wstring LastComponent(std::wstring_view path, std::wstring_view seps)
{
    return SplitLastComponent(path, seps, false);
}

bool IsRelative(std::string_view path, std::string_view seps)
{
    return ::IsRelative(path, seps);
}
bool IsRelative(std::wstring_view path, std::wstring_view seps)
{
    return ::IsRelative(path, seps);
}

std::string RelativePath(std::string_view from, bool fromIsFolder, std::string_view to, bool toIsFolder,
                         std::string_view seps)
{
    return ::RelativePath(from, fromIsFolder, to, toIsFolder, seps);
}
std::wstring RelativePath(std::wstring_view from, bool fromIsFolder, std::wstring_view to, bool toIsFolder,
                          std::wstring_view seps)
{
    return ::RelativePath(from, fromIsFolder, to, toIsFolder, seps);
}

std::string CommonPath(std::string_view first, std::string_view second, std::string_view seps)
{
    return ::CommonPath(first, second, seps);
}
std::wstring CommonPath(std::wstring_view first, std::wstring_view second, std::wstring_view seps)
{
    return ::CommonPath(first, second, seps);
}

std::string Normalize(std::string_view path, bool isFolder, std::string_view seps)
{
    return ::Normalize(path, isFolder, seps);
}
std::wstring Normalize(std::wstring_view path, bool isFolder, std::wstring_view seps)
{
    return ::Normalize(path, isFolder, seps);
}

bool IsValidFileName(std::string_view name)
{
    return ::IsValidFileName(name);
}
bool IsValidFileName(std::wstring_view name)
{
    return ::IsValidFileName(name);
}

bool BeginsWith(std::string_view text, std::string_view prefix)
{
    // Exact, case-sensitive prefix test.
    return text.starts_with(prefix);
}
bool BeginsWith(std::wstring_view text, std::wstring_view prefix)
{
    return text.starts_with(prefix);
}

bool IsSeparator(char character, std::string_view seps)
{
    return IsSep(character, seps);
}
bool IsSeparator(wchar_t character, std::wstring_view seps)
{
    return IsSep(character, seps);
}

std::ptrdiff_t FindSeparator(std::string_view path, size_t start, std::string_view seps)
{
    return ::FindSeparator(path, start, seps);
}
std::ptrdiff_t FindSeparator(std::wstring_view path, size_t start, std::wstring_view seps)
{
    return ::FindSeparator(path, start, seps);
}
}
