#pragma once
#include "Util/Delegate.h"

#include <windows.h>

#include <string>

using SubclassProc = Delegate<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// One named window-procedure handler of the subclass chain; handlers are
// identified by name.
struct SubclassHandler
{
    std::string name;
    SubclassProc proc;

    bool operator==(const SubclassHandler& other) const { return name == other.name; }
    bool operator<(const SubclassHandler& other) const { return name < other.name; }
};
