// The debug viewer: shows every received log line in a list and prints it
// to the standard output.
#include "ViewerWindow.h"

#include <cstdio>
#include <string>

namespace
{
// Stays null until the list box is created after the viewer window, so lines that arrive before
// then are only printed.
HWND g_list = nullptr;

void AddLine(std::string_view bytes)
{
    // Text is cut at the first NUL, if any. The rest, with its line breaks, is printed and flushed
    // at once, and the trailing CR and LF characters are stripped only for the list.
    std::string text(bytes.substr(0, bytes.find('\0')));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (g_list)
    {
        LRESULT index = SendMessageA(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // Makes the newly added line the top visible row, so the list follows the newest output.
        SendMessageA(g_list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
}
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    ViewerWindow viewer([](const COPYDATASTRUCT& message) { AddLine(ViewerWindow::Bytes(message)); }, true);
    if (!viewer.Handle())
        return 1;
    RECT client;
    GetClientRect(viewer.Handle(), &client);
    g_list = CreateWindowExA(0, "LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                             0, 0, client.right, client.bottom, viewer.Handle(), nullptr, instance, nullptr);
    MSG message;
    // The loop ends when the window is destroyed, which clears Handle(), or when GetMessageA
    // returns 0 or -1.
    while (viewer.Handle() && GetMessageA(&message, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
