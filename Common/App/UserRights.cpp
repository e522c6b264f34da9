/*
 * Decides whether the process has administrator rights by reading the groups in its access token
 * and comparing each with the built-in Administrators SID.
 */
#include "App/UserRights.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace Win::Util
{
bool IsUserAdministrator()
{
    // The high bit of GetVersion marks Windows 9x, which has no access tokens, so every user there
    // counts as administrator.
    if (GetVersion() & 0x80000000)
        return true;
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    std::vector<uint8_t> buffer(1024);
    DWORD needed = 0;
    bool read = GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    // When 1024 bytes are too few, the buffer grows to the size the first call reported and the
    // read is tried once more.
    if (!read && GetLastError() == ERROR_INSUFFICIENT_BUFFER)
    {
        buffer.resize(needed);
        read = GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    }
    CloseHandle(token);
    if (!read)
        return false;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
        return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    bool found = false;
    // The search stops at the first matching group.
    for (DWORD i = 0; i < groups->GroupCount && !found; ++i)
        found = EqualSid(groups->Groups[i].Sid, administrators);
    FreeSid(administrators);
    return found;
}
}
