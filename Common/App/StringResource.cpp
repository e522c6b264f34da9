/*
 * Reads the program's string table and raw resources through the Windows resource API. One helper
 * finds, loads and locks a resource and returns its bytes and size, or a null pointer and zero.
 * LoadStringResource walks one string-table block to the wanted entry and converts it from UTF-16
 * to the ANSI code page. StringResource tries the user's language before the neutral one, and
 * ResourceStream wraps a resource's bytes in a memory stream.
 */
#include "App/StringResource.h"

#include <cstring>
#include <utility>

namespace Win::Util
{
namespace
{
// The resource's bytes, or an empty view.
std::pair<const uint8_t*, DWORD> ResourceBytes(HMODULE module, HRSRC resource)
{
    if (!resource)
        return {nullptr, 0};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {nullptr, 0};
    return {static_cast<const uint8_t*>(bytes), SizeofResource(module, resource)};
}
}

std::string LoadStringResource(UINT id, LANGID language)
{
    HMODULE module = GetModuleHandleA(nullptr);
    // String tables are stored in blocks of sixteen, and block numbers start at 1: id 35 lies in
    // block 35 / 16 + 1 = 3 as entry 35 % 16 = 3.
    HRSRC block = FindResourceExA(module, RT_STRING, MAKEINTRESOURCEA(id / 16 + 1), language);
    auto [bytes, size] = ResourceBytes(module, block);
    // Sixteen entries, each a 16-bit length and that many UTF-16 units.
    size_t offset = 0;
    // The loop runs only when the block was found. Each pass reads one length and skips that
    // entry's text, so every earlier entry must fit in the block before entry id % 16 is reached.
    for (UINT entry = 0; bytes; ++entry)
    {
        if (offset + 2 > size)
            return {};
        uint16_t length;
        memcpy(&length, bytes + offset, 2);
        offset += 2;
        if (offset + size_t{length} * 2 > size)
            return {};
        if (entry == id % 16)
        {
            std::wstring wide(length, L'\0');
            memcpy(wide.data(), bytes + offset, size_t{length} * 2);
            // The first call measures the converted length and the second fills the text. A
            // zero-length entry therefore gives an empty string, just as a missing one does.
            int needed = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
            std::string text(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
            if (needed > 0)
                WideCharToMultiByte(CP_ACP, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
            return text;
        }
        offset += size_t{length} * 2;
    }
    return {};
}

std::string StringResource(UINT id)
{
    std::string text = LoadStringResource(id, GetUserDefaultLangID());
    // An empty entry also falls back to the neutral language, because it cannot be told apart from
    // a missing one.
    if (text.empty())
        text = LoadStringResource(id, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
    return text;
}

MemoryStream ResourceStream(HMODULE module, const char* name, const char* type)
{
    auto [bytes, size] = ResourceBytes(module, FindResourceA(module, name, type));
    if (!bytes)
        return MemoryStream();
    return MemoryStream(bytes, size, 1);
}
}
