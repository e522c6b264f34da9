#pragma once

namespace Win::Util
{
// True on Windows 9x, else when the process token holds the built-in
// Administrators group; false when the token cannot be read.
bool IsUserAdministrator();
}
