/*
 * Creates a top-level window of the class "AppClass", centred on the screen, and runs its message
 * loop. The class procedure is DefWindowProcA, and the object's WindowProc then receives the
 * window's messages. Run calls InitInstance, pumps messages until WM_QUIT or a GetMessage error,
 * then calls ExitInstance. Closing or quitting destroys the window, and WM_DESTROY posts the quit
 * that ends the loop.
 */
#include "App/CApp.h"

bool CApp::Create(DWORD style, int width, int height, const char* caption, UINT menuId)
{
    // One object holds at most one window, so a second Create fails before registering anything.
    if (m_hWnd)
        return false;
    m_instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = m_instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = menuId ? MAKEINTRESOURCEA(menuId) : nullptr;
    windowClass.lpszClassName = "AppClass";
    if (!RegisterClassA(&windowClass))
        return false;
    RECT rect;
    // Example: a 1920-pixel-wide screen and width 800 give left 560 and right 1360. A window
    // larger than the screen gets a negative origin.
    rect.left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    rect.top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    return CWnd::Create("AppClass", caption, style, rect, nullptr, nullptr, nullptr);
}

void CApp::Quit(int exitCode)
{
    m_exitCode = exitCode;
    // Destroying the window leads to WM_DESTROY, which ends Run's loop; Run then returns the code
    // stored here.
    Destroy();
}

HICON CApp::LoadIcon(UINT id) const
{
    return ::LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
}

bool CApp::InitInstance()
{
    return true;
}

void CApp::ExitInstance() {}

int CApp::Run()
{
    if (!InitInstance())
        return m_exitCode;
    // Without a window there is nothing to pump, so Run goes straight to ExitInstance.
    if (m_hWnd)
        while (true)
        {
            int got = PumpMessage();
            if (got == 0 || got == -1)
                break;
        }
    ExitInstance();
    return m_exitCode;
}

LRESULT CApp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_DESTROY:
        // The 0 in WM_QUIT only stops the loop; Run returns m_exitCode instead.
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE:
        Destroy();
        return 0;
    default:
        return CResizeWndImpl<CWnd>::WindowProc(message, wParam, lParam);
    }
}
