/*
 * Exercises the window wrapper on real Win32 windows: creating a CWnd binds it to its handle
 * through a shared creation slot and the window map, subclassing routes messages through
 * CommonWindowProc, and WM_NCDESTROY or Detach undoes both. One window class with a plain default
 * procedure is registered lazily and shared by all tests. RecordingWnd logs every message its
 * WindowProc sees, so tests can check which messages reached the object. Further tests cover the
 * published slot address, a peer DLL sharing the same map and slot, the message pump, dialog
 * templates, resource text, anchored child layout and the single application window. Several tests
 * end by checking that the slot is null or the window map is empty.
 */
#include "App/CApp.h"
#include "App/CResizeWnd.h"
#include "App/CWnd.h"
#include "App/CreationHook.h"
#include "App/ResourceModules.h"
#include "App/WindowMap.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <new>
#include <vector>

namespace
{
// The test program's hook, built before any test runs, as a program's is.
CreationHook g_hook;

// Default-only procedure; tests compare a window's current procedure against it to see whether the
// wrapper subclassed the window or restored it.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

const char* TestClass()
{
    // The static initializer registers the class once per process, so every test shares it; the
    // name returned below must stay equal to lpszClassName.
    static bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PlainProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "QZWrapperTestClass";
        return RegisterClassA(&windowClass) != 0;
    }();
    EXPECT_TRUE(registered);
    return "QZWrapperTestClass";
}

// Wrapper that appends each message reaching its WindowProc to a log, in arrival order, before
// handing it to CWnd's own handling.
class RecordingWnd : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Claims only WM_USER + 1, so the pump test can show that a message taken here never reaches
    // WindowProc.
    bool PreTranslateMessage(HWND, UINT message, WPARAM, LPARAM, DWORD) override
    {
        return message == WM_USER + 1;
    }
    // Sets a flag so the dialog test can tell that the wrapper called OnInitDialog.
    int OnInitDialog() override
    {
        initialised = true;
        return 1;
    }

    bool Has(UINT message) const
    {
        for (UINT m : messages)
            if (m == message)
                return true;
        return false;
    }

    std::vector<UINT> messages;
    bool initialised = false;
};

// Memory for one object at an address above 4 GiB.
void* HighMemory(size_t size)
{
    // Tries fixed bases from 12 GiB upward in 4 GiB steps, each a multiple of the 64 KiB
    // allocation granularity, so any free base gives a block whose address needs more than 32
    // bits; returns nullptr if every base is taken.
    for (uintptr_t base = uintptr_t{0x300000000}; base < uintptr_t{0x7f0000000000}; base += uintptr_t{0x100000000})
        if (void* block = VirtualAlloc(reinterpret_cast<void*>(base), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
            return block;
    return nullptr;
}

// Turns a position and size into RECT edges: Box(10, 10, 40, 20) gives {10, 10, 50, 30}.
RECT Box(int x, int y, int width, int height)
{
    return RECT{x, y, x + width, y + height};
}

// Dispatches everything already queued for this thread, so later PumpMessage calls see only the
// messages a test posts.
void DrainMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&message);
}
}

// The object is constructed above 4 GiB, so a pointer cut to 32 bits on its way from Create
// through the creation slot would fail to bind the window.
TEST(WindowWrapperTest, ObjectAbove4GiBSeesItsWholeLife)
{
    void* block = HighMemory(sizeof(RecordingWnd));
    ASSERT_NE(block, nullptr);
    ASSERT_GT(reinterpret_cast<uintptr_t>(block), uintptr_t{0xFFFFFFFF});
    auto* object = new (block) RecordingWnd;

    ASSERT_TRUE(object->Create(TestClass(), "high", WS_POPUP, Box(0, 0, 50, 40), nullptr, nullptr, nullptr));
    HWND window = object->Handle();
    ASSERT_NE(window, nullptr);
    // The slot must be empty again once the window is bound.
    EXPECT_EQ(*CreatingWindowSlot(), nullptr);
    EXPECT_EQ(FindWnd(window), object);
    // Subclassing put CommonWindowProc in place of the class procedure and kept PlainProc for
    // forwarding.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(CommonWindowProc));
    EXPECT_EQ(object->PreviousWindowProc(), PlainProc);
    ASSERT_GE(object->messages.size(), 2u);
    EXPECT_TRUE(object->Has(WM_NCCREATE));
    EXPECT_TRUE(object->Has(WM_CREATE));

    // The object stays bound until WM_NCDESTROY, after which it has dropped its handle and its map
    // entry.
    DestroyWindow(window);
    EXPECT_TRUE(object->Has(WM_NCDESTROY));
    EXPECT_EQ(object->Handle(), nullptr);
    EXPECT_EQ(FindWnd(window), nullptr);
    EXPECT_TRUE(WindowMap::Instance()->IsEmpty());

    // Placement new needs an explicit destructor call before the pages are released.
    object->~RecordingWnd();
    VirtualFree(block, 0, MEM_RELEASE);
}

// With no object waiting in the slot, a directly created window keeps its class procedure and gets
// no map entry.
TEST(WindowWrapperTest, WindowCreatedWithoutWaitingObjectKeepsItsProcedure)
{
    HWND window = CreateWindowExA(0, TestClass(), "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(PlainProc));
    EXPECT_EQ(FindWnd(window), nullptr);
    DestroyWindow(window);
}

// The slot address is published in an environment variable as decimal process id, colon, decimal
// address; values belonging to another process or failing to parse must not change the slot used,
// and the variable is expected to hold this process's value again afterwards.
TEST(WindowWrapperTest, SlotIsPublishedWithItsFullAddressAndProcess)
{
    CWnd** slot = CreatingWindowSlot();
    char text[261] = "";
    ASSERT_GT(GetEnvironmentVariableA("QZCWnd-CreatingWnd", text, sizeof text), 0u);
    char expected[64];
    snprintf(expected, sizeof expected, "%lu:%" PRIuPTR, static_cast<unsigned long>(GetCurrentProcessId()),
             reinterpret_cast<uintptr_t>(slot));
    EXPECT_STREQ(text, expected);
    EXPECT_GT(reinterpret_cast<uintptr_t>(slot), uintptr_t{0xFFFFFFFF});

    // Another process id, no separator, empty, non-numeric fields, and the largest 32-bit id.
    const char* const foreign[] = {"1:4096", "12345", "", "x:y", "4294967295:1"};
    for (const char* value : foreign)
    {
        SetEnvironmentVariableA("QZCWnd-CreatingWnd", value);
        EXPECT_EQ(CreatingWindowSlot(), slot) << value;
    }
    GetEnvironmentVariableA("QZCWnd-CreatingWnd", text, sizeof text);
    EXPECT_STREQ(text, expected);
}

// Loading through LoadModule should register the peer with the map, and the peer's exports should
// return this program's map and slot rather than separate ones.
TEST(WindowWrapperTest, PeerModuleSharesMapAndSlot)
{
    HMODULE peer = LoadModule("wrapperpeer.dll");
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(WindowMap::Instance()->ModuleBefore(nullptr), peer);
    auto peerMap = reinterpret_cast<WindowMap* (*)()>(reinterpret_cast<void*>(GetProcAddress(peer, "PeerWindowMap")));
    auto peerSlot = reinterpret_cast<CWnd** (*)()>(reinterpret_cast<void*>(GetProcAddress(peer, "PeerCreatingWindowSlot")));
    ASSERT_NE(peerMap, nullptr);
    ASSERT_NE(peerSlot, nullptr);
    EXPECT_EQ(peerMap(), WindowMap::Instance());
    EXPECT_EQ(peerSlot(), CreatingWindowSlot());

    // After FreeModule the peer is unloaded and unregistered; a load that fails registers nothing.
    FreeModule(peer);
    EXPECT_EQ(GetModuleHandleA("wrapperpeer.dll"), nullptr);
    EXPECT_EQ(WindowMap::Instance()->ModuleBefore(nullptr), nullptr);
    EXPECT_EQ(LoadModule("no-such-module.dll"), nullptr);
    EXPECT_EQ(WindowMap::Instance()->ModuleBefore(nullptr), nullptr);
}

// Version resource 1 is expected from the program's own module; id 999 is expected nowhere and
// gives nullptr.
TEST(WindowWrapperTest, ResourceModuleFallsBackToTheProgram)
{
    EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEA(1), RT_VERSION), GetModuleHandleA(nullptr));
    EXPECT_EQ(FindResourceModule(MAKEINTRESOURCEA(999), RT_VERSION), nullptr);
}

// A failed Create must leave the slot empty; otherwise the next window made on this thread could
// bind to this object, which the plain window below checks.
TEST(WindowWrapperTest, FailedCreationLeavesTheSlotEmpty)
{
    RecordingWnd object;
    EXPECT_FALSE(object.Create("QZNoSuchClass", "none", WS_POPUP, Box(0, 0, 10, 10), nullptr, nullptr, nullptr));
    EXPECT_EQ(*CreatingWindowSlot(), nullptr);
    EXPECT_EQ(object.Handle(), nullptr);

    HWND window = CreateWindowExA(0, TestClass(), "next", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(FindWnd(window), nullptr);
    EXPECT_TRUE(object.messages.empty());
    DestroyWindow(window);
}

// Attach subclasses an existing window and Detach restores PlainProc; leaving scope while attached
// must also restore it without destroying the window.
TEST(WindowWrapperTest, AttachSubclassesAndDetachRestores)
{
    HWND window = CreateWindowExA(0, TestClass(), "foreign", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    {
        RecordingWnd object;
        EXPECT_TRUE(object.Attach(window));
        EXPECT_TRUE(object.IsAttached());
        EXPECT_EQ(FindWnd(window), &object);
        SendMessageA(window, WM_USER + 7, 0, 0);
        EXPECT_TRUE(object.Has(WM_USER + 7));
        EXPECT_EQ(object.Detach(), window);
        EXPECT_EQ(FindWnd(window), nullptr);
        EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(PlainProc));
        EXPECT_TRUE(object.Attach(window));
    }
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(FindWnd(window), nullptr);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(PlainProc));
    DestroyWindow(window);
}

// PreTranslateMessage sees each posted message before dispatch: WM_USER + 1 is claimed there and
// never logged, WM_USER + 2 reaches WindowProc and becomes PreviousMessage; PumpMessage returns 1
// per message and 0 on WM_QUIT.
TEST(WindowWrapperTest, PumpMessageLetsTheObjectTakeMessagesFirst)
{
    RecordingWnd object;
    ASSERT_TRUE(object.Create(TestClass(), "pump", WS_POPUP, Box(0, 0, 10, 10), nullptr, nullptr, nullptr));
    DrainMessages();
    object.PostMessage(WM_USER + 1, 0, 0);
    object.PostMessage(WM_USER + 2, 0, 0);
    EXPECT_EQ(PumpMessage(), 1);
    EXPECT_EQ(PumpMessage(), 1);
    EXPECT_FALSE(object.Has(WM_USER + 1));
    EXPECT_TRUE(object.Has(WM_USER + 2));
    EXPECT_EQ(object.PreviousMessage().message, static_cast<UINT>(WM_USER + 2));
    PostQuitMessage(4);
    EXPECT_EQ(PumpMessage(), 0);
}

TEST(WindowWrapperTest, DialogFromTemplateIsBoundAndInitialised)
{
    // The zeroed words after the DLGTEMPLATE header read as no menu, the default dialog class, an
    // empty title and zero controls; the template must be DWORD-aligned.
    alignas(4) WORD memory[32] = {};
    auto* dialog = reinterpret_cast<DLGTEMPLATE*>(memory);
    dialog->style = WS_POPUP;
    dialog->cx = 40;
    dialog->cy = 30;
    RecordingWnd object;
    ASSERT_TRUE(object.CreateDialogIndirect(dialog, nullptr, GetModuleHandleA(nullptr)));
    EXPECT_TRUE(object.IsDialog());
    EXPECT_TRUE(object.initialised);
    EXPECT_EQ(FindWnd(object.Handle()), &object);
    EXPECT_EQ(*CreatingWindowSlot(), nullptr);
    object.Destroy();
    EXPECT_TRUE(WindowMap::Instance()->IsEmpty());
}

// String 100 is expected only in the neutral language, so the lookup must fall back to it; an
// absent id sets empty text instead of keeping the previous text.
TEST(WindowWrapperTest, TextFromResourceUsesTheNeutralFallback)
{
    RecordingWnd object;
    ASSERT_TRUE(object.Create(TestClass(), "text", WS_POPUP, Box(0, 0, 10, 10), nullptr, nullptr, nullptr));
    object.SetTextFromResource(100);
    EXPECT_EQ(object.GetWindowText(), "only neutral");
    object.SetTextFromResource(999);
    EXPECT_EQ(object.GetWindowText(), "");
}

// The parent grows from 200x100 to 400x150, a change of 200 across and 50 down. The MoveRight and
// StretchBottom child {10, 10, 50, 30} shifts 200 right to 210..250 and its bottom grows 50 to 80;
// the scaled child {20, 10, 60, 30} is multiplied by 2 across and 1.5 down, giving 40..120 and
// 15..45.
TEST(WindowWrapperTest, AnchoredChildrenFollowTheParent)
{
    CResizeWndImpl<CWnd> parent;
    ASSERT_TRUE(parent.Create(TestClass(), "parent", WS_POPUP, Box(0, 0, 200, 100), nullptr, nullptr, nullptr));
    // A borderless popup's client area equals its window box, so the recorded initial width is
    // 200.
    EXPECT_EQ(parent.InitialClientRect().right, 200);
    HWND moving = CreateWindowExA(0, TestClass(), "", WS_CHILD, 10, 10, 40, 20, parent.Handle(), nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    HWND scaled = CreateWindowExA(0, TestClass(), "", WS_CHILD, 20, 10, 40, 20, parent.Handle(), nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    parent.AddAnchor(moving, WindowAnchor::MoveRight | WindowAnchor::StretchBottom);
    parent.AddAnchor(scaled, WindowAnchor::ScaleHorizontal | WindowAnchor::ScaleVertical);

    parent.SetWindowPos(nullptr, 0, 0, 400, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // GetWindowRect gives screen coordinates; mapping both corners into the parent gives the
    // child's position within it.
    auto rectOf = [&](HWND child) {
        RECT rect;
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, parent.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    };
    RECT m = rectOf(moving);
    EXPECT_EQ(m.left, 210);
    EXPECT_EQ(m.right, 250);
    EXPECT_EQ(m.top, 10);
    EXPECT_EQ(m.bottom, 80);
    RECT s = rectOf(scaled);
    EXPECT_EQ(s.left, 40);
    EXPECT_EQ(s.right, 120);
    EXPECT_EQ(s.top, 15);
    EXPECT_EQ(s.bottom, 45);
    EXPECT_EQ(parent.ClientRect().right, 400);
}

// The parent's initial client area is 0 by 0, so scaling by new size over old size would divide by
// zero; the child is expected to keep its width of 3.
TEST(WindowWrapperTest, RelayoutOfAnEmptyParentNeverDividesByZero)
{
    CResizeWndImpl<CWnd> parent;
    ASSERT_TRUE(parent.Create(TestClass(), "empty", WS_POPUP, Box(0, 0, 0, 0), nullptr, nullptr, nullptr));
    HWND child = CreateWindowExA(0, TestClass(), "", WS_CHILD, 1, 2, 3, 4, parent.Handle(), nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    parent.AddAnchor(child, WindowAnchor::ScaleHorizontal | WindowAnchor::ScaleVertical);
    parent.RelayoutChildren(100, 100);
    RECT rect;
    GetWindowRect(child, &rect);
    EXPECT_EQ(rect.right - rect.left, 3);
}

// Only one application window may exist, so a second Create on the same or another CApp fails. Run
// pumps until WM_CLOSE ends the window, then returns 0 with the window unbound; when InitInstance
// refuses, Run returns the exit code it set.
TEST(WindowWrapperTest, ApplicationWindowRunsAndCannotBeCreatedTwice)
{
    CApp app;
    ASSERT_TRUE(app.Create(WS_OVERLAPPEDWINDOW, 300, 200, "app", 0));
    EXPECT_FALSE(app.Create(WS_OVERLAPPEDWINDOW, 300, 200, "again", 0));
    CApp second;
    EXPECT_FALSE(second.Create(WS_OVERLAPPEDWINDOW, 300, 200, "second", 0));
    EXPECT_EQ(second.Handle(), nullptr);

    app.PostMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.Handle(), nullptr);
    EXPECT_TRUE(WindowMap::Instance()->IsEmpty());

    struct Refusing : CApp
    {
        bool InitInstance() override
        {
            m_exitCode = 9;
            return false;
        }
    } refusing;
    EXPECT_EQ(refusing.Run(), 9);
}
