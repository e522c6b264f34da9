/*
 * Binds each window created through a CWnd to its object during creation, using a thread-local
 * WH_CBT hook. A caller stores the CWnd in the slot returned by CreatingWindowSlot before creating
 * the window. On HCBT_CREATEWND, CreationHookProc takes the object out of the slot, records the
 * handle on it, adds the pair to the window map and subclasses the window with CommonWindowProc.
 * The slot's address is published in an environment variable, so every module of the process that
 * asks shares one slot.
 */
#include "App/CreationHook.h"

#include "App/CWnd.h"
#include "App/WindowMap.h"
#include "Util/DebugLog.h"

#include <cinttypes>
#include <cstdio>

namespace
{
const char* const SlotVariable = "QZCWnd-CreatingWnd";

CWnd* g_slot = nullptr;
HHOOK g_hook = nullptr;

// The slot named by the variable's text when it was written by this process.
CWnd** ParseSlot(const char* text)
{
    unsigned long processId = 0;
    uintptr_t address = 0;
    int consumed = 0;
    // %n stores how many characters were read but does not count toward sscanf's result, so
    // success is exactly 2; the check on text[consumed] also rejects trailing characters, such as
    // "12:34x".
    if (sscanf(text, "%lu:%" SCNuPTR "%n", &processId, &address, &consumed) != 2 || text[consumed] != '\0')
        return nullptr;
    // A different process id means the text was inherited, and a zero address is never a slot;
    // both fall back to this module's own slot.
    if (processId != GetCurrentProcessId() || !address)
        return nullptr;
    return reinterpret_cast<CWnd**>(address);
}
}

void InstallCreationHook()
{
    // Clearing the variables first drops any value inherited from a parent process, and the window
    // map exists before the first hooked creation needs it.
    SetEnvironmentVariableA(SlotVariable, nullptr);
    SetEnvironmentVariableA("QZCWnd-WNDHELPER", nullptr);
    WindowMap::Instance();
    if (!g_hook)
        g_hook = SetWindowsHookExA(WH_CBT, CreationHookProc, nullptr, GetCurrentThreadId());
}

void RemoveCreationHook()
{
    if (!g_hook)
        return;
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
}

CWnd** CreatingWindowSlot()
{
    char text[261];
    DWORD length = GetEnvironmentVariableA(SlotVariable, text, sizeof text);
    // A length of 0 means the variable is unset, and a length of at least the buffer size is the
    // size the value would need, so the text was not read.
    if (length > 0 && length < sizeof text)
        if (CWnd** slot = ParseSlot(text))
            return slot;
    // No usable slot is published, so this module's g_slot becomes the slot for the whole process.
    snprintf(text, sizeof text, "%lu:%" PRIuPTR, static_cast<unsigned long>(GetCurrentProcessId()),
             reinterpret_cast<uintptr_t>(&g_slot));
    SetEnvironmentVariableA(SlotVariable, text);
    return &g_slot;
}

LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND)
    {
        CWnd** slot = CreatingWindowSlot();
        if (CWnd* object = *slot)
        {
            *slot = nullptr;
            auto window = reinterpret_cast<HWND>(wParam);
            if (object->m_hWnd)
                DebugLog("OVERRIDE HWND!!!!\n");
            object->m_hWnd = window;
            if (WindowMap* map = WindowMap::Instance())
                map->Add(window, object);
            auto procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
            // A window whose procedure is already CommonWindowProc is not subclassed again, so
            // m_previousProc never ends up pointing back at CommonWindowProc.
            if (procedure != CommonWindowProc)
            {
                object->m_previousProc = procedure;
                SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CommonWindowProc));
            }
        }
    }
    // Every hook code, including HCBT_CREATEWND, is passed on to the next hook.
    return CallNextHookEx(g_hook, code, wParam, lParam);
}
