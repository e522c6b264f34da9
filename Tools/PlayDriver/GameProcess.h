#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// The game under test: started with its command line in its own folder,
// its main window found and activated, keys posted to it as the keyboard
// would send them.
class GameProcess
{
public:
    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Start(const std::string& program, const std::string& arguments);
    bool IsRunning() const;
    // Whether the running game has loaded the module ("brenmoor.dll").
    bool HasModule(const std::string& name) const;
    // The main window once it exists; null before.
    HWND Window();
    // Brings the window to the front; when the desktop leaves it inactive,
    // tells it that it is active.
    void Activate();
    // Key down or up by name ("Left", "Enter", "F3", "O"); false for an
    // unknown name.
    bool PostKey(const std::string& name, bool down);
    // Waits for the end of the process; false on timeout.
    bool WaitForExit(uint32_t milliseconds, uint32_t& exitCode);
    void Kill();
    const std::string& Folder() const { return m_folder; }

private:
    PROCESS_INFORMATION m_process{};
    HWND m_window = nullptr;
    std::string m_folder;
};
