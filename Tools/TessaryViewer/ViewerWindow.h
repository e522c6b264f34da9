#pragma once
#include <windows.h>

#include <functional>
#include <string_view>

// A top-level window titled "Tessary V2" that receives debug-log lines as
// WM_COPYDATA messages and hands each message's bytes to a callback.
class ViewerWindow
{
public:
    static constexpr const char* Title = "Tessary V2";

    // Called with each message as it arrived.
    using DataHandler = std::function<void(const COPYDATASTRUCT& message)>;

    // The exact bytes of a message: cbData bytes of lpData.
    static std::string_view Bytes(const COPYDATASTRUCT& message)
    {
        return {static_cast<const char*>(message.lpData), message.cbData};
    }

    ViewerWindow(DataHandler onData, bool visible);
    ~ViewerWindow();
    ViewerWindow(const ViewerWindow&) = delete;
    ViewerWindow& operator=(const ViewerWindow&) = delete;

    HWND Handle() const { return m_window; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    DataHandler m_onData;
    HWND m_window = nullptr;
};
