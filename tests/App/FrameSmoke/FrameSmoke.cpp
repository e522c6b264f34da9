// A program on the application frame. Its static objects are built before
// the entry in the order of this file: the window-creation hook, then the
// application object, so the hook and its window map outlive the frame.
// The frame starts, asks through the queue to shut down with exit code 3
// and returns that code, whichever window is active meanwhile.
#include "App/CreationHook.h"
#include "App/Frame/CVFrameApp.h"
#include "Data/EventQueue.h"

namespace
{
class SmokeFrame final : public CVFrameApp
{
public:
    bool InitInstance() override
    {
        EventQueue::Instance().QueueEvent("App.ShutDown", 3, 0, 0, 0);
        SendMessageA(GetWindow(), WM_ACTIVATE, WA_ACTIVE, 0);
        return CVFrameApp::InitInstance();
    }
    // Stays active when another program takes the activation: an inactive
    // frame waits for messages and would never deliver the queued shut-down.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE)
            wParam = WA_ACTIVE;
        return CVFrameApp::WindowProc(message, wParam, lParam);
    }
};

CreationHook g_creationHook;
SmokeFrame g_application;
}

int main()
{
    if (!g_application.Create(WS_OVERLAPPED | WS_SYSMENU, 800, 600, "frame smoke", 0, 0, 0))
        return 1;
    return g_application.Run();
}
