/*
 * Binds Win32 windows to CWnd objects through a window map. CommonWindowProc finds the object for
 * each message, records the message, and calls the virtual WindowProc. WindowProc forwards the
 * message to a subclassed previous procedure or to DefWindowProcA. Attach subclasses an existing
 * window and saves its procedure. Detach, and AfterMessage on WM_NCDESTROY, put that procedure
 * back and drop the map entry. PumpMessage lets each object up a message's parent chain consume it
 * before translation and dispatch.
 */
#include "App/CWnd.h"

#include "App/CreationHook.h"
#include "App/StringResource.h"
#include "App/WindowMap.h"

#include <vector>

namespace
{
WNDPROC WindowProcedure(HWND window)
{
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
}

void SetWindowProcedure(HWND window, WNDPROC procedure)
{
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

void RemoveFromMap(HWND window)
{
    // When the map doesn't exist, removal is skipped.
    if (WindowMap* map = WindowMap::Instance())
        map->Remove(window);
}
}

LONG CWnd::GetStyle() const
{
    return static_cast<LONG>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

LONG CWnd::GetExStyle() const
{
    return static_cast<LONG>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

bool CWnd::ModifyStyle(LONG remove, LONG add, UINT positionFlags)
{
    // Removed bits are cleared before added bits are set, so a bit named in both ends up set.
    SetWindowLongPtrA(m_hWnd, GWL_STYLE, (GetStyle() & ~remove) | add);
    // With zero flags the change is stored but no SetWindowPos follows; frame style changes
    // usually need SWP_FRAMECHANGED here to show.
    if (positionFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, positionFlags | 0x17);
    return true;
}

bool CWnd::ModifyStyleEx(LONG remove, LONG add, UINT positionFlags)
{
    SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, (GetExStyle() & ~remove) | add);
    if (positionFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, positionFlags | 0x17);
    return true;
}

HWND CWnd::GetParentWindow() const
{
    // The explicit parent comes from SetParentWindow or from CreateEx with a non-null parent.
    return m_explicitParent ? m_explicitParent : ::GetParent(m_hWnd);
}

void CWnd::SetParentWindow(HWND parent)
{
    m_explicitParent = parent;
}

bool CWnd::PreTranslateMessage(HWND, UINT, WPARAM, LPARAM, DWORD)
{
    return false;
}

bool CWnd::Attach(HWND window)
{
    // The old window is unsubclassed only when this object attached it and it still exists.
    if (m_hWnd && m_attached && ::IsWindow(m_hWnd))
    {
        if (m_previousProc)
            SetWindowProcedure(m_hWnd, m_previousProc);
        m_previousProc = nullptr;
        RemoveFromMap(m_hWnd);
    }
    m_hWnd = window;
    // A handle that is not a window is stored but not subclassed, and the call still returns true.
    if (!::IsWindow(window))
        return true;
    WindowMap* map = WindowMap::Instance();
    // A window already bound to any object is stored without being subclassed again, and
    // m_attached stays as it was.
    if (map && map->Find(window))
        return true;
    // The old procedure is saved before the swap so WindowProc, Default and Detach can reach it.
    m_previousProc = WindowProcedure(window);
    SetWindowProcedure(window, CommonWindowProc);
    // Until the map entry exists, CommonWindowProc gives this window default processing.
    if (map)
        map->Add(window, this);
    m_attached = true;
    OnAttach();
    return true;
}

void CWnd::OnAttach() {}

HWND CWnd::Detach()
{
    // Windows bound by creation are never attached, so for them this returns null and leaves the
    // procedure and map alone.
    if (!m_hWnd || !m_attached)
        return nullptr;
    // If the window is already gone, only the saved procedure and the map entry are cleared.
    if (::IsWindow(m_hWnd) && m_previousProc)
        SetWindowProcedure(m_hWnd, m_previousProc);
    m_previousProc = nullptr;
    RemoveFromMap(m_hWnd);
    HWND old = m_hWnd;
    m_hWnd = nullptr;
    m_attached = false;
    return old;
}

void CWnd::StartCreation()
{
    *CreatingWindowSlot() = this;
}

void CWnd::FinishCreation(HWND window)
{
    // A creation that failed before the hook ran leaves the object waiting.
    CWnd** slot = CreatingWindowSlot();
    // The slot is cleared only while it still names this object, so another object's entry is
    // never overwritten.
    if (*slot == this)
        *slot = nullptr;
    // On failure m_hWnd becomes null.
    m_hWnd = window;
}

bool CWnd::Create(const char* className, const char* caption, DWORD style, const RECT& rect, HWND parent,
                  HMENU menu, void* parameter)
{
    return CreateEx(0, className, caption, style, rect, parent, menu, parameter);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* caption, DWORD style, const RECT& rect,
                    HWND parent, HMENU menu, void* parameter)
{
    return CreateEx(exStyle, className, caption, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent, menu, parameter);
}

bool CWnd::CreateEx(DWORD exStyle, const char* className, const char* caption, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, void* parameter)
{
    // The slot must be set before CreateWindowExA, because creation messages arrive during that
    // call.
    StartCreation();
    HWND window = CreateWindowExA(exStyle, className, caption, style, x, y, width, height, parent, menu,
                                  GetModuleHandleA(nullptr), parameter);
    FinishCreation(window);
    if (!window)
        return false;
    // A null parent keeps any explicit parent that was set earlier.
    if (parent)
        m_explicitParent = parent;
    return true;
}

bool CWnd::CreateDialogIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent, HINSTANCE instance)
{
    StartCreation();
    m_dialog = true;
    // CommonDialogProc answers only WM_INITDIALOG. Every other message returns 0, which leaves it
    // to the dialog manager.
    HWND window = CreateDialogIndirectParamA(instance, dialogTemplate, parent, CommonDialogProc, 0);
    FinishCreation(window);
    return window != nullptr;
}

bool CWnd::Destroy()
{
    if (m_hWnd)
    {
        // Messages sent during DestroyWindow, WM_NCDESTROY included, still see m_hWnd set.
        DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    return true;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    return ::SetWindowPos(m_hWnd, insertAfter, x, y, width, height, flags);
}

void CWnd::EndModal(int result)
{
    // Calls outside a modal state do nothing, so a second call cannot change the stored result.
    if (!m_modal)
        return;
    m_modalResult = result;
    m_modal = false;
    ::PostMessageA(m_hWnd, 0, 0, 0);
}

int CWnd::OnInitDialog()
{
    return 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = m_hWnd;
    LRESULT result;
    // CommonWindowProc is excluded to avoid recursion. Windows bound by creation have no saved
    // procedure and always go to DefWindowProcA.
    if (m_previousProc && m_previousProc != CommonWindowProc && m_previousProc != DefWindowProcA)
        result = CallWindowProcA(m_previousProc, window, message, wParam, lParam);
    else
        result = DefWindowProcA(window, message, wParam, lParam);
    // The unbinding runs only after the procedure has handled WM_NCDESTROY.
    AfterMessage(window, message, wParam, lParam, &result);
    // This also clears the handle of windows bound by creation, which Detach leaves untouched.
    if (message == WM_NCDESTROY)
        m_hWnd = nullptr;
    return result;
}

LRESULT CWnd::Default()
{
    // This is the message CommonWindowProc recorded, so Default only makes sense while a message
    // is being handled.
    const MSG& current = m_currentMessage;
    if (!m_previousProc || m_previousProc == CommonWindowProc)
        return DefWindowProcA(current.hwnd, current.message, current.wParam, current.lParam);
    LRESULT result = CallWindowProcA(m_previousProc, current.hwnd, current.message, current.wParam, current.lParam);
    AfterMessage(current.hwnd, current.message, current.wParam, current.lParam, &result);
    return result;
}

LRESULT CWnd::AfterMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT*)
{
    if (!m_hWnd || window != m_hWnd || message != WM_NCDESTROY)
        return 0;
    // Detach handles attached windows; the next lines cover windows bound by creation, which
    // Detach skips.
    Detach();
    RemoveFromMap(window);
    if (m_previousProc)
    {
        SetWindowProcedure(window, m_previousProc);
        m_previousProc = nullptr;
    }
    return 0;
}

CWnd::~CWnd()
{
    // A window this object created is destroyed with it; an attached window is only unsubclassed
    // and stays alive.
    if (!m_attached && m_hWnd)
        Destroy();
    if (HWND old = Detach())
        RemoveFromMap(old);
}

void CWnd::CenterWindow(HWND other)
{
    RECT own;
    ::GetWindowRect(m_hWnd, &own);
    RECT area;
    HWND parent = ::GetParent(m_hWnd);
    if (other)
        ::GetWindowRect(other, &area);
    else if (parent && ::IsWindow(parent))
        ::GetWindowRect(parent, &area);
    else
        area = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    // Example: an area from 0 to 1920 and a width of 800 give x = 0 + (1920 - 800) / 2 = 560.
    int x = area.left + (area.right - area.left - width) / 2;
    int y = area.top + (area.bottom - area.top - height) / 2;
    ::MoveWindow(m_hWnd, x, y, width, height, TRUE);
}

void CWnd::CenterOnScreen()
{
    // The desktop window's rectangle is the primary screen.
    CenterWindow(GetDesktopWindow());
}

void CWnd::MoveTo(int x, int y, bool repaint)
{
    RECT own;
    ::GetWindowRect(m_hWnd, &own);
    ::MoveWindow(m_hWnd, x, y, own.right - own.left, own.bottom - own.top, repaint);
}

std::string CWnd::GetWindowText() const
{
    // WM_GETTEXTLENGTH may report more than the text holds, so the buffer gets one extra byte for
    // the terminator and the result uses the copied count.
    auto length = static_cast<int>(::SendMessageA(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
    if (length <= 0)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    int copied = ::GetWindowTextA(m_hWnd, buffer.data(), length + 1);
    return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

void CWnd::SetTextFromResource(UINT id)
{
    // Id 0 stands for the window's own control id.
    if (id == 0)
        id = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
    ::SetWindowTextA(m_hWnd, Win::Util::StringResource(id).c_str());
}

void CWnd::LocalizeChildren()
{
    EnumChildWindows(
        m_hWnd,
        [](HWND child, LPARAM) -> BOOL {
            int id = ::GetDlgCtrlID(child);
            if (id != -1)
                ::SetWindowTextA(child, Win::Util::StringResource(static_cast<UINT>(id)).c_str());
            // TRUE keeps the enumeration going, and EnumChildWindows also reaches grandchildren.
            return TRUE;
        },
        0);
}

// A RECT's two corners lie in memory as two POINTs, which these calls convert one at a time.
void CWnd::ClientToScreenRect(RECT& rect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect.left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&rect.right));
}

void CWnd::ScreenToClientRect(RECT& rect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&rect.right));
}

LRESULT CALLBACK CommonWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* object = FindWnd(window);
    // Windows not in the map, such as one between subclassing and Add, get default processing.
    if (!object)
        return DefWindowProcA(window, message, wParam, lParam);
    // A map entry whose object now holds a different handle is swallowed and returns 0.
    if (object->m_hWnd != window)
        return 0;
    // The message is recorded before WindowProc runs so that Default can replay it.
    object->m_currentMessage.hwnd = window;
    object->m_currentMessage.message = message;
    object->m_currentMessage.wParam = wParam;
    object->m_currentMessage.lParam = lParam;
    LRESULT result = object->WindowProc(message, wParam, lParam);
    object->m_previousMessage = object->m_currentMessage;
    return result;
}

INT_PTR CALLBACK CommonDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    CWnd* object = FindWnd(window);
    // OnInitDialog's value becomes the dialog procedure's answer, and the base returns 0.
    if (object && message == WM_INITDIALOG)
        return object->OnInitDialog();
    return 0;
}

int PumpMessage()
{
    MSG message;
    int got = GetMessageA(&message, nullptr, 0, 0);
    // WM_QUIT and errors are returned without being dispatched.
    if (got == 0 || got == -1)
        return got;
    if (!PreTranslateChain(message))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return got;
}

bool PreTranslateChain(const MSG& message)
{
    // The walk starts at the message's own window and the first object that takes the message
    // wins. Thread messages, which have a null window, skip the chain.
    for (HWND window = message.hwnd; window; window = ::GetParent(window))
    {
        CWnd* object = FindWnd(window);
        if (object && object->PreTranslateMessage(message.hwnd, message.message, message.wParam, message.lParam,
                                                  message.time))
            return true;
    }
    return false;
}
