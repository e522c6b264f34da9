#pragma once
#include <windows.h>

#include <string>

// The wrapper's own operation of this name replaces the system's macro.
#undef CreateDialogIndirect

// A Win32 window bound to an object. A window created through Create (or
// CreateEx, CreateDialogIndirect) is bound while the system creates it, by
// the thread's creation hook, and from then on every message, the first
// creation messages included, reaches the object's WindowProc through
// CommonWindowProc. Attach subclasses a window created elsewhere.
class CWnd
{
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual LONG GetStyle() const;
    virtual LONG GetExStyle() const;
    // Removes and adds style bits; with position flags, SetWindowPos with
    // them and SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE.
    virtual bool ModifyStyle(LONG remove, LONG add, UINT positionFlags);
    virtual bool ModifyStyleEx(LONG remove, LONG add, UINT positionFlags);
    // The explicit parent when set, else the system's parent.
    virtual HWND GetParentWindow() const;
    virtual void SetParentWindow(HWND parent);
    // True keeps PumpMessage from translating and dispatching the message.
    virtual bool PreTranslateMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);
    virtual bool Attach(HWND window);
    virtual void OnAttach();
    // The previous window, or null when the object was not attached.
    virtual HWND Detach();
    virtual bool Create(const char* className, const char* caption, DWORD style, const RECT& rect, HWND parent,
                        HMENU menu, void* parameter);
    virtual bool Destroy();
    virtual LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    virtual void EndModal(int result);
    virtual int OnInitDialog();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual ~CWnd();

    bool CreateEx(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, void* parameter);
    bool CreateEx(DWORD exStyle, const char* className, const char* caption, DWORD style, const RECT& rect,
                  HWND parent, HMENU menu, void* parameter);
    bool CreateDialogIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent, HINSTANCE instance);

    // Default processing of the current message.
    LRESULT Default();
    // Unbinds the object when its own window gets WM_NCDESTROY. Returns 0.
    LRESULT AfterMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    HWND Handle() const { return m_hWnd; }
    bool IsAttached() const { return m_attached; }
    bool IsModal() const { return m_modal; }
    int ModalResult() const { return m_modalResult; }
    bool IsDialog() const { return m_dialog; }
    const MSG& CurrentMessage() const { return m_currentMessage; }
    const MSG& PreviousMessage() const { return m_previousMessage; }
    WNDPROC PreviousWindowProc() const { return m_previousProc; }

    // Centred on the other window, else on the parent, else on the screen.
    void CenterWindow(HWND other);
    void CenterOnScreen();
    void MoveTo(int x, int y, bool repaint);
    std::string GetWindowText() const;
    // The string-table text of the id (0: the window's control id).
    void SetTextFromResource(UINT id);
    // Every child whose control id is not -1 gets the text of its id.
    void LocalizeChildren();
    void ClientToScreenRect(RECT& rect) const;
    void ScreenToClientRect(RECT& rect) const;
    bool IsWindow() const { return ::IsWindow(m_hWnd); }

    BOOL GetClientRect(RECT* rect) const { return ::GetClientRect(m_hWnd, rect); }
    BOOL GetWindowRect(RECT* rect) const { return ::GetWindowRect(m_hWnd, rect); }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL InvalidateRect(bool erase) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
    BOOL InvalidateRect(const RECT* rect, bool erase) { return ::InvalidateRect(m_hWnd, rect, erase); }
    BOOL ValidateRect(const RECT* rect) { return ::ValidateRect(m_hWnd, rect); }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    BOOL GetScrollRange(int bar, int* minimum, int* maximum) const
    {
        return ::GetScrollRange(m_hWnd, bar, minimum, maximum);
    }
    int SetScrollPos(int bar, int position, bool redraw) { return ::SetScrollPos(m_hWnd, bar, position, redraw); }
    BOOL SetScrollRange(int bar, int minimum, int maximum, bool redraw)
    {
        return ::SetScrollRange(m_hWnd, bar, minimum, maximum, redraw);
    }
    BOOL EnableScrollBar(UINT bars, UINT arrows) { return ::EnableScrollBar(m_hWnd, bars, arrows); }
    BOOL ShowScrollBar(int bar, bool show) { return ::ShowScrollBar(m_hWnd, bar, show); }
    void SetFont(HFONT font, bool redraw)
    {
        ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), MAKELPARAM(redraw ? 1 : 0, 0));
    }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)); }
    BOOL LockWindowUpdate(bool lock) { return ::LockWindowUpdate(lock ? m_hWnd : nullptr); }
    BOOL EnableWindow(bool enable) { return ::EnableWindow(m_hWnd, enable); }
    BOOL ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }
    BOOL MoveWindow(int x, int y, int width, int height, bool repaint)
    {
        return ::MoveWindow(m_hWnd, x, y, width, height, repaint);
    }
    BOOL MoveWindow(const RECT& rect, bool repaint)
    {
        return ::MoveWindow(m_hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
    }
    BOOL SetWindowText(const char* text) { return ::SetWindowTextA(m_hWnd, text); }
    BOOL SetWindowText(const std::string& text) { return ::SetWindowTextA(m_hWnd, text.c_str()); }
    int GetWindowText(char* buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    HWND SetCapture() { return ::SetCapture(m_hWnd); }
    BOOL UpdateWindow() { return ::UpdateWindow(m_hWnd); }
    BOOL ScreenToClient(POINT* point) const { return ::ScreenToClient(m_hWnd, point); }
    BOOL ClientToScreen(POINT* point) const { return ::ClientToScreen(m_hWnd, point); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL CloseWindow() { return m_hWnd ? ::CloseWindow(m_hWnd) : FALSE; }
    BOOL GetUpdateRect(RECT* rect, bool erase) { return ::GetUpdateRect(m_hWnd, rect, erase); }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int MessageBox(const char* text, const char* caption, UINT type)
    {
        return ::MessageBoxA(m_hWnd, text, caption, type);
    }
    HWND SetActiveWindow() { return ::SetActiveWindow(m_hWnd); }
    static HWND GetActiveWindow() { return ::GetActiveWindow(); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static HWND GetForegroundWindow() { return ::GetForegroundWindow(); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    BOOL SetDlgItemText(int id, const char* text) { return ::SetDlgItemTextA(m_hWnd, id, text); }
    BOOL SetDlgItemText(int id, const std::string& text) { return ::SetDlgItemTextA(m_hWnd, id, text.c_str()); }
    HWND SetParent(HWND parent) { return ::SetParent(m_hWnd, parent); }
    void DragAcceptFiles(bool accept) { ::DragAcceptFiles(m_hWnd, accept); }
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds) { return ::SetTimer(m_hWnd, id, milliseconds, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    HDC GetDC() { return ::GetDC(m_hWnd); }
    int ReleaseDC(HDC dc) { return ::ReleaseDC(m_hWnd, dc); }
    LONG_PTR SetWindowLong(int index, LONG_PTR value) { return ::SetWindowLongPtrA(m_hWnd, index, value); }
    LONG_PTR GetWindowLong(int index) const { return ::GetWindowLongPtrA(m_hWnd, index); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    HWND GetNextDlgTabItem(HWND dialog, bool previous) const
    {
        return ::GetNextDlgTabItem(dialog, m_hWnd, previous);
    }
    int SetWindowRgn(HRGN region, bool redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
    int GetWindowRgn(HRGN region) const { return ::GetWindowRgn(m_hWnd, region); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
    HICON SetIcon(HICON icon, bool big)
    {
        return reinterpret_cast<HICON>(
            ::SendMessageA(m_hWnd, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
    }
    BOOL CreateSolidCaret(int width, int height) { return ::CreateCaret(m_hWnd, nullptr, width, height); }
    BOOL HideCaret() { return ::HideCaret(m_hWnd); }
    static BOOL SetCaretPos(int x, int y) { return ::SetCaretPos(x, y); }
    BOOL ShowCaret() { return ::ShowCaret(m_hWnd); }
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    static HWND GetCapture() { return ::GetCapture(); }
    static HWND GetFocus() { return ::GetFocus(); }
    HWND GetWindow(UINT command) const { return ::GetWindow(m_hWnd, command); }

protected:
    HWND m_hWnd = nullptr;
    HWND m_explicitParent = nullptr;
    bool m_attached = false;
    bool m_modal = false;
    bool m_dialog = false;
    int m_modalResult = 0;
    MSG m_currentMessage{};
    MSG m_previousMessage{};
    WNDPROC m_previousProc = nullptr;

private:
    void StartCreation();
    void FinishCreation(HWND window);

    friend LRESULT CALLBACK CreationHookProc(int, WPARAM, LPARAM);
    friend LRESULT CALLBACK CommonWindowProc(HWND, UINT, WPARAM, LPARAM);
};

// The window procedure of every bound window.
LRESULT CALLBACK CommonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The dialog procedure of CreateDialogIndirect: WM_INITDIALOG goes to OnInitDialog.
INT_PTR CALLBACK CommonDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One step of a message loop: the GetMessage result (0 on WM_QUIT, -1 on error).
int PumpMessage();
// True when the message's window or one of its parents has an object whose
// PreTranslateMessage takes the message.
bool PreTranslateChain(const MSG& message);
