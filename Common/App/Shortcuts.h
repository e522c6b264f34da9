#pragma once
#include <string>

// Shell shortcut files (".lnk"), written through COM.
namespace Win::Util
{
// Writes folder\linkName.lnk to the target, replacing an older file; the
// working directory is the target's folder. Null arguments or icon path are
// left out. False on a COM or file failure or a path of 260 or more.
bool CreateShortcut(const char* folder, const char* linkName, const char* target, const char* iconPath,
                    int iconIndex, const char* arguments);
// In "Programs" (current user) or "Common Programs" (all users).
bool CreateProgramsShortcut(const char* linkName, const char* target, const char* arguments, const char* iconPath,
                            int iconIndex, bool currentUser);
// On the "Desktop" of the current user or of all users.
bool CreateDesktopShortcut(const char* linkName, const char* target, const char* iconPath, int iconIndex,
                           bool currentUser);
}
