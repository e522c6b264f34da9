#pragma once
#include "App/CResizeWnd.h"
#include "App/CWnd.h"

// An application window of the class "AppClass" with its own message loop.
class CApp : public CResizeWndImpl<CWnd>
{
public:
    // False when the object has a window or "AppClass" cannot be registered
    // (also when another CApp registered it). The window is centred.
    bool Create(DWORD style, int width, int height, const char* caption, UINT menuId);
    void Quit(int exitCode);
    HICON LoadIcon(UINT id) const;

    virtual bool InitInstance();
    virtual void ExitInstance();
    // Pumps messages until WM_QUIT or a GetMessage error; the exit code.
    virtual int Run();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    int ExitCode() const { return m_exitCode; }

protected:
    HINSTANCE m_instance = nullptr;
    int m_exitCode = 0;
};
