/*
 * Runs the game as a child process and drives it through Win32. Start launches it in the program's
 * folder and keeps the process and thread handles in m_process. Window finds and caches its
 * visible top-level window of class "VFrameWndClass", and Activate and PostKey send focus and
 * keyboard messages to that window. IsRunning, WaitForExit and HasModule query the process handle,
 * and Kill ends the process; the handles are closed only by the next Start or by the destructor.
 * PostKey needs a window, so keys posted before the game has opened one fail.
 */
#include "GameProcess.h"

#include <tlhelp32.h>

#include <map>
#include <vector>

namespace
{
// Virtual key, hardware scan code and extended flag of one named key, which PostKey packs into the
// message's lParam.
struct KeyInfo
{
    WPARAM virtualKey;
    UINT scanCode;
    bool extended;
};

// Arrow keys carry the extended bit, or they arrive as the keypad's.
const std::map<std::string, KeyInfo> Keys = {
    {"Left", {VK_LEFT, 0x4B, true}},    {"Right", {VK_RIGHT, 0x4D, true}}, {"Up", {VK_UP, 0x48, true}},
    {"Down", {VK_DOWN, 0x50, true}},    {"Enter", {VK_RETURN, 0x1C, false}}, {"Escape", {VK_ESCAPE, 0x01, false}},
    {"Space", {VK_SPACE, 0x39, false}}, {"Ctrl", {VK_CONTROL, 0x1D, false}}, {"F3", {VK_F3, 0x3D, false}},
    {"D", {'D', 0x20, false}},          {"N", {'N', 0x31, false}},           {"O", {'O', 0x18, false}},
    {"P", {'P', 0x19, false}},
};

struct WindowSearch
{
    DWORD processId;
    HWND found;
};

// EnumWindows callback; returning FALSE stops the enumeration at the first visible window of the
// game's process with the expected class, and TRUE keeps searching.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (processId == search->processId && std::string(name) == "VFrameWndClass" && IsWindowVisible(window))
    {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
}

// A game that is still running is terminated first, and then both handles are closed.
GameProcess::~GameProcess()
{
    if (IsRunning())
        Kill();
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
}

bool GameProcess::Start(const std::string& program, const std::string& arguments)
{
    // The handles of a previous run are released before m_process is reused.
    if (m_process.hProcess)
    {
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
        m_process = {};
    }
    m_window = nullptr;
    // The working folder is the program path up to its last slash or backslash.
    m_folder = program.substr(0, program.find_last_of("\\/"));
    // The program is quoted so that a path with blanks stays one argument. CreateProcessA may
    // write to the command line, so it gets a writable, NUL-terminated copy.
    std::string commandLine = "\"" + program + "\" " + arguments;
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    return CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, m_folder.c_str(),
                          &startup, &m_process) != 0;
}

bool GameProcess::IsRunning() const
{
    // A zero wait that times out means the process handle is not yet signalled, so the process has
    // not ended.
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

bool GameProcess::HasModule(const std::string& name) const
{
    if (!IsRunning())
        return false;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, m_process.dwProcessId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    // Each module's base name is compared case-insensitively, and the loop stops at the first
    // match.
    for (BOOL more = Module32First(snapshot, &entry); more && !found; more = Module32Next(snapshot, &entry))
        found = lstrcmpiA(entry.szModule, name.c_str()) == 0;
    CloseHandle(snapshot);
    return found;
}

HWND GameProcess::Window()
{
    // The cached window is reused while it still exists. Otherwise every call searches again, so
    // null comes back until the game shows its window.
    if (m_window && IsWindow(m_window))
        return m_window;
    WindowSearch search{m_process.dwProcessId, nullptr};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    m_window = search.found;
    return m_window;
}

void GameProcess::Activate()
{
    HWND window = Window();
    if (!window)
        return;
    SetForegroundWindow(window);
    // SetForegroundWindow can be refused for a background process; the posted WM_ACTIVATE then
    // still tells the game it is active.
    if (GetForegroundWindow() != window)
        PostMessageA(window, WM_ACTIVATE, WA_ACTIVE, 0);
}

bool GameProcess::PostKey(const std::string& name, bool down)
{
    auto found = Keys.find(name);
    HWND window = Window();
    if (found == Keys.end() || !window)
        return false;
    const KeyInfo& key = found->second;
    // Bits 0-15 hold a repeat count of 1, bits 16-23 the scan code and bit 24 the extended flag; a
    // key up also sets bits 30 and 31. For Left this gives 0x014B0001 down and 0xC14B0001 up.
    LPARAM lParam = 1 | LPARAM(key.scanCode) << 16 | (key.extended ? LPARAM(1) << 24 : 0);
    if (!down)
        lParam |= LPARAM(3) << 30;
    return PostMessageA(window, down ? WM_KEYDOWN : WM_KEYUP, key.virtualKey, lParam) != 0;
}

bool GameProcess::WaitForExit(uint32_t milliseconds, uint32_t& exitCode)
{
    // On a timeout, or when no process was started, exitCode is left unchanged.
    if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, milliseconds) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    exitCode = code;
    return true;
}

void GameProcess::Kill()
{
    if (m_process.hProcess)
    {
        // The game is ended with exit code 99, and the wait of up to five seconds lets the
        // termination finish before the caller goes on.
        TerminateProcess(m_process.hProcess, 99);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
}
