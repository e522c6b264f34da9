#pragma once
#include <windows.h>

class CWnd;

// The thread's window-creation hook binds a window created through a CWnd to
// its object while the system is still creating it: the object waits in the
// process-wide creating-window slot, and the hook moves it into the window map.

// Clears "QZCWnd-CreatingWnd" and "QZCWnd-WNDHELPER", builds the window map
// and installs the WH_CBT hook of the current thread.
void InstallCreationHook();
// Removes the hook when it is installed.
void RemoveCreationHook();
LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam);

// The slot of the first module of this process that asked; its address is
// published in "QZCWnd-CreatingWnd" as "<process id>:<address>" in decimal, so
// a value inherited from another process is ignored.
CWnd** CreatingWindowSlot();

// Installs the hook when built and removes it when destroyed. The program
// holds one as a static object in the same file as, and before, its
// application object, so the hook and the window map outlive it.
class CreationHook
{
public:
    CreationHook() { InstallCreationHook(); }
    ~CreationHook() { RemoveCreationHook(); }
    CreationHook(const CreationHook&) = delete;
    CreationHook& operator=(const CreationHook&) = delete;
};
