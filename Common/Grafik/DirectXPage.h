#pragma once
#include "Grafik/GFXPage.h"

#include <ddraw.h>

#include <cstdint>

namespace QZ::Graphic
{
// A page in the back buffer of a full-screen DirectDraw flip chain of its
// size and depth; drawn into while locked, presented by flipping. Depth 8
// keeps a 256-entry DirectDraw palette. Every page of the process shares one
// DirectDraw object from "ddraw.dll", loaded by name; the last page to go
// frees it. The page needs locking around pixel access: its pixel flags
// carry NeedsLock.
class DirectXPage : public GFXPage
{
public:
    DirectXPage();
    ~DirectXPage() override;

    // Depths 8, 15, 16, 24 and 32; 15 and 16 become what the display mode
    // is. A failure leaves the display mode and the normal cooperative
    // level, except when the palette fails: then the window is minimised.
    bool Create(HWND window, uint32_t width, uint32_t height, uint8_t depth);
    // Lock and unlock the back buffer; GFXBegin on a locked page is true.
    bool GFXBegin();
    bool GFXEnd();
    // The bracket of image drawing: locks when the page is not locked yet,
    // and then unlocks again at EndAccess. False when locking failed.
    bool BeginAccess();
    void EndAccess();
    // Sends a changed palette and flips; done while unlocked.
    bool GFXUpdate();
    bool IsLocked() const { return m_locked; }

    // 256 entries; smaller palettes are ignored.
    void SetPalette(const Palette& palette) override;
    void GetPalette(Palette& palette) override;

    // Leaves full screen when this page entered it, gives back the surfaces
    // and, for the last page, the DirectDraw object. Safe twice.
    bool Release();

    // The process's DirectDraw object; null when it could not be created.
    static IDirectDraw* SharedDirectDraw();

private:
    // The back buffer's pixels and pitch while locked; overridden by pages
    // that stand in for the surfaces.
    virtual bool LockBackBuffer(uint8_t*& pixels, uint32_t& pitch);
    virtual void UnlockBackBuffer();

    // Gives back the surfaces and the palette of this page.
    void ReleaseSurfaces();
    // Back to the desktop's mode and the normal cooperative level.
    void LeaveFullScreen(HWND window);
    bool RestoreSurfaces(const char* failure);

    bool m_user = false;
    bool m_fullScreen = false;
    bool m_paletteDirty = false;
    bool m_locked = false;
    uint8_t m_accessState = 0;
    uint8_t m_palette[256][3] = {};
    IDirectDrawSurface* m_primary = nullptr;
    IDirectDrawSurface* m_backBuffer = nullptr;
    IDirectDrawPalette* m_directPalette = nullptr;
};
}
