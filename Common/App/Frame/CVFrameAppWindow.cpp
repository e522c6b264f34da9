/*
 * Creates the main window and handles its messages. Create registers the window class, loads the
 * menu and creates the window with this app as the creation parameter. MainWndProc uses that
 * parameter on WM_NCCREATE to set the current app and its window. It then sends each message
 * either straight to WindowProc or through the subclass manager, whose "MainApp" handler calls
 * WindowProc. WindowProc keeps the renderer in step with size, activation and painting, collects
 * console keystrokes, and accepts name=value settings sent by WM_COPYDATA.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/VInput.h"
#include "App/VRenderer.h"

#include <cstring>
#include <string>

bool CVFrameApp::Create(DWORD style, int width, int height, const char* caption, int splashId, int iconId,
                        int menuId)
{
    m_splashId = splashId;
    m_iconId = iconId;
    RECT rect{0, 0, width, height};
    // A caption is always added, and the rect grows from the requested client size to the full
    // window size.
    style |= WS_CAPTION;
    AdjustWindowRectEx(&rect, style, menuId != 0, WS_EX_WINDOWEDGE);

    WNDCLASSA windowClass{};
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = MainWndProc;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = LoadIconA(m_instance, MAKEINTRESOURCEA(iconId));
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszMenuName = menuId ? MAKEINTRESOURCEA(menuId) : nullptr;
    windowClass.lpszClassName = "VFrameWndClass";
    // RegisterClassA fails when the class name is already registered, so a second Create in one
    // process returns false.
    if (!RegisterClassA(&windowClass))
        return false;
    if (menuId)
        m_menu = LoadMenuA(m_instance, MAKEINTRESOURCEA(menuId));
    // The size is set before creation, so handlers run during CreateWindowExA already see the
    // requested size.
    GetWindowFrame().SetSize(width, height);
    HWND window = CreateWindowExA(0, "VFrameWndClass", caption, style, 0, 0, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, m_menu, m_instance, this);
    if (window)
    {
        // The handler is added only after creation; messages sent during creation go straight to
        // WindowProc through the empty manager.
        SubclassProc handler;
        handler.Bind<&CVFrameApp::MainAppHandler>(this);
        m_subclassManager.AddHandler("MainApp", handler);
        GetWindowFrame().SetWindow(window);
    }
    else if (m_menu)
    {
        // No window took the menu, so it is destroyed here.
        DestroyMenu(m_menu);
        m_menu = nullptr;
    }
    // Assets are created and set up even when window creation failed.
    CreateAssets();
    SetupAssets();
    return window != nullptr;
}

void CVFrameApp::ShowSplash()
{
    // Without a window there is nothing to paint on.
    if (!m_window)
        return;
    RECT client;
    GetClientRect(m_window, &client);
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    if (m_splashId)
    {
        // The bitmap is stretched over the whole client area; if the resource fails to load,
        // nothing is painted.
        if (HBITMAP bitmap = LoadBitmapA(m_instance, MAKEINTRESOURCEA(m_splashId)))
        {
            HDC memory = CreateCompatibleDC(dc);
            SetStretchBltMode(dc, COLORONCOLOR);
            BITMAP size{};
            GetObjectA(bitmap, sizeof size, &size);
            HGDIOBJ old = SelectObject(memory, bitmap);
            StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
            SelectObject(memory, old);
            DeleteDC(memory);
            DeleteObject(bitmap);
        }
    }
    else
    {
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetTextColor(dc, 0xFFFFFF);
        SetBkMode(dc, TRANSPARENT);
        DrawTextA(dc, "loading...", 10, &client, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    ReleaseDC(m_window, dc);
    // The window is repainted at once instead of waiting for the message loop.
    UpdateWindow(m_window);
}

LRESULT CALLBACK CVFrameApp::MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // lpCreateParams is the app pointer that Create passed, and WM_NCCREATE arrives before
    // WM_CREATE.
    if (message == WM_NCCREATE)
    {
        auto* frame = static_cast<CVFrameApp*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetCurrent(frame);
        if (frame)
            frame->m_window = window;
    }
    CVFrameApp* frame = Current();
    // Messages for other windows, or before WM_NCCREATE, get default handling.
    if (!frame || frame->m_window != window)
        return DefWindowProcA(window, message, wParam, lParam);
    LRESULT result = frame->m_subclassManager.IsEmpty() ? frame->WindowProc(message, wParam, lParam)
                                                         : frame->m_subclassManager.Process(window, message, wParam, lParam);
    // WM_NCDESTROY is the window's last message, so the current pointer is cleared to keep later
    // messages away from this app.
    if (message == WM_NCDESTROY && Current() == frame)
        SetCurrent(nullptr);
    return result;
}

LRESULT CVFrameApp::MainAppHandler(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

void CVFrameApp::SetCopyData(WPARAM sender, const COPYDATASTRUCT* data)
{
    // Only the debug viewer may set values.
    auto window = reinterpret_cast<HWND>(sender);
    // The sender must be an existing top-level window other than this app's own.
    if (!window || !IsWindow(window) || GetAncestor(window, GA_ROOT) != window || window == m_window)
        return;
    char title[16] = "";
    // The title must be exactly 10 characters and equal the viewer's title; the 16-byte buffer is
    // enough to read it.
    if (GetWindowTextA(window, title, sizeof title) != 10 || strcmp(title, "Tessary V2") != 0)
        return;
    if (!data || !data->lpData || data->cbData == 0)
        return;
    // cbData counts a trailing zero, which is dropped, and the text is cut at any earlier zero;
    // "[set]fps=60" with cbData 12 sets fps to "60".
    std::string text(static_cast<const char*>(data->lpData), data->cbData - 1);
    text = text.substr(0, text.find('\0'));
    if (text.compare(0, 5, "[set]") != 0)
        return;
    size_t equals = text.find('=', 5);
    if (equals == std::string::npos)
        return;
    SetString(text.substr(5, equals - 5), text.substr(equals + 1));
    InvalidateRect(m_window, nullptr, FALSE);
}

LRESULT CVFrameApp::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CREATE:
    {
        RECT rect;
        GetWindowRect(m_window, &rect);
        // The window is centred on screen during creation; a 656x519 window on 1920x1080 moves to
        // (632, 280).
        SetWindowPos(m_window, nullptr, (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    case WM_DESTROY:
        // PostQuitMessage makes GetMessageA return 0, which ends Run's loop.
        ExitInstance();
        EventProducer<QZ::Gamebase::tVFrameEvent>::RemoveListener(this);
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
    case WM_EXITSIZEMOVE:
        if (m_renderer)
        {
            // Both size messages refit the renderer, drop the console font, send size type 1 and
            // then WindowResized, which OnFrameEvent answers with type 3.
            m_renderer->WindowResized();
            m_consoleFont = nullptr;
            GetWindowFrame().SetSize(m_renderer->Width(), m_renderer->Height());
            SendFrameSize(1);
            SendFrameEvent(QZ::Gamebase::tVFrameEvent::WindowResized);
        }
        break;
    case WM_ACTIVATE:
        // A low word of zero means the window is becoming inactive.
        m_active = LOWORD(wParam) != 0;
        // The clip is re-applied on activation and released on deactivation, but only when one was
        // set.
        if (!IsRectEmpty(&m_clipRect))
        {
            if (m_active)
                RestoreCursorClip();
            else
                ClipCursor(nullptr);
        }
        break;
    case WM_PAINT:
        if (m_renderer)
        {
            if (m_renderer->BeginScene())
            {
                Render(m_renderer);
                if (GetInput())
                    DrawMouseCursor(GetInput()->GetMousePos());
                if (m_consoleOpen)
                    DrawConsole();
                m_renderer->EndScene();
                Present();
            }
            // The window is validated even if BeginScene failed, so WM_PAINT does not repeat at
            // once.
            ValidateRect(m_window, nullptr);
        }
        else if (m_consoleOpen)
        {
            DrawConsole();
            ValidateRect(m_window, nullptr);
        }
        else
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(m_window, &paint);
            RECT client;
            GetClientRect(m_window, &client);
            FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            EndPaint(m_window, &paint);
            // EndPaint has already validated the window, so the default handler is skipped.
            return 0;
        }
        break;
    case WM_CLOSE:
        // The default handler is skipped, so the window is not destroyed here; Quit takes over.
        Quit(0);
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 marks the background as erased, so GDI does not fill over the renderer's
        // frame.
        if (m_renderer)
            return 1;
        break;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT)
        {
            // In the client area the cursor is hidden while it is switched off or drawn by the
            // renderer.
            SetCursor(!m_cursorVisible || m_customCursor ? nullptr : m_systemCursor);
            return 1;
        }
        break;
    case WM_COPYDATA:
        SetCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        // The message is answered with 1 whether or not the data was accepted.
        return 1;
    case WM_GETICON:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_F11)
            ToggleConsole();
        // Without a renderer, keys are echoed only through a GDI repaint.
        if (!m_renderer)
            InvalidateRect(m_window, nullptr, FALSE);
        break;
    case WM_CHAR:
        if (m_consoleOpen)
        {
            // Only the low byte is kept: 13 submits the line, 8 deletes the last character, other
            // codes below 32 are ignored and the rest are appended.
            auto code = static_cast<unsigned>(wParam) & 0xFF;
            if (code == 13)
            {
                // The line is copied and the input cleared before the event is sent, so handlers
                // see the submitted text and an empty input line.
                std::string line = m_consoleInput;
                m_consoleInput.clear();
                SendEvent(QZ::Gamebase::tVFrameEvent(QZ::Gamebase::tVFrameEvent::ConsoleLine, line));
            }
            else if (code == 8)
            {
                if (!m_consoleInput.empty())
                    m_consoleInput.pop_back();
            }
            else if (code >= 32)
                m_consoleInput += static_cast<char>(code);
            if (!m_renderer)
                InvalidateRect(m_window, nullptr, FALSE);
        }
        break;
    case WM_SYSCHAR:
        // Alt+Enter arrives as WM_SYSCHAR 13; the clip is re-applied because the client area moves
        // with the mode.
        if (wParam == 13 && m_renderer)
        {
            ToggleFullscreen();
            if (!IsRectEmpty(&m_clipRect))
                RestoreCursorClip();
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(m_window, message, wParam, lParam);
}
