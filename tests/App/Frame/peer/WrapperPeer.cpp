/*
 * Exports the peer module's view of the window map and creation slot, so the test can compare them
 * with the program's.
 */
#include "App/CreationHook.h"
#include "App/WindowMap.h"

extern "C" __declspec(dllexport) WindowMap* PeerWindowMap()
{
    return WindowMap::Instance();
}

extern "C" __declspec(dllexport) CWnd** PeerCreatingWindowSlot()
{
    return CreatingWindowSlot();
}
