#include "Quellon2013.h"

#include "App/CreationHook.h"

#include <windows.h>

// Built in this order before the entry: the window-creation hook, then the
// one application object, so the hook and its window map outlive it.
static CreationHook g_creationHook;
static Quellon2013 g_application;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    g_application.Create(0x10480000, 800, 600, "Tallowmere", 0, 106, 0);
    g_application.Run();
    return 0;
}
