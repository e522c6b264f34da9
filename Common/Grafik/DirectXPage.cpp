/*
 * Runs a full-screen DirectDraw page. One IDirectDraw object is loaded from ddraw.dll on first
 * construction and shared by all pages through a static user count. Create switches the display
 * mode and builds a primary surface with one attached back buffer. Drawing happens between
 * GFXBegin and GFXEnd, or inside the BeginAccess/EndAccess bracket; these lock the back buffer and
 * point the page's data and pitch at it. GFXUpdate then uploads any pending palette and flips, and
 * Release unwinds in reverse order.
 */
#include "Grafik/DirectXPage.h"

#include "Grafik/Palette.h"
#include "Util/DebugLog.h"

namespace QZ::Graphic
{
namespace
{
using DirectDrawCreateFunction = HRESULT(WINAPI*)(GUID*, IDirectDraw**, IUnknown*);

// The DirectDraw object shared by every page, its library and its users.
struct SharedDirectDraw
{
    HMODULE library = nullptr;
    IDirectDraw* object = nullptr;
    bool created = false;
    int users = 0;
};

SharedDirectDraw& Shared()
{
    // Function-local static, created on first use and shared by every page of the process.
    static SharedDirectDraw shared;
    return shared;
}

IDirectDraw* CreateDirectDraw(HMODULE& library)
{
    library = LoadLibraryA("ddraw.dll");
    if (!library)
        return nullptr;
    auto create = reinterpret_cast<DirectDrawCreateFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "DirectDrawCreate")));
    IDirectDraw* object = nullptr;
    // A missing entry point or a failed create both leave object null, and the library is then
    // freed below.
    if (!create || FAILED(create(nullptr, &object, nullptr)))
        object = nullptr;
    if (!object)
    {
        FreeLibrary(library);
        library = nullptr;
    }
    return object;
}

template <class T>
void ReleaseInterface(T*& object)
{
    if (object)
        object->Release();
    // The pointer is nulled even when already null, so a second release does nothing.
    object = nullptr;
}
}

IDirectDraw* DirectXPage::SharedDirectDraw()
{
    return Shared().object;
}

DirectXPage::DirectXPage()
{
    auto& shared = Shared();
    ++shared.users;
    m_user = true;
    // created is set even when creation fails, so later pages do not retry until the last user has
    // released and reset the flag.
    if (!shared.created)
    {
        shared.object = CreateDirectDraw(shared.library);
        if (!shared.object)
            MessageBoxA(nullptr, "Couldn\xB4t create DirectDraw Object.", "Fehler/Error", MB_OK);
        shared.created = true;
    }
}

DirectXPage::~DirectXPage()
{
    Release();
}

bool DirectXPage::Create(HWND window, uint32_t width, uint32_t height, uint8_t depth)
{
    if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32)
    {
        DebugLog("Fehler: DirectXPage.Create Unsupported Bit Depth.");
        return false;
    }
    IDirectDraw* directDraw = Shared().object;
    if (!directDraw)
        return false;
    // Any earlier lock and surfaces of this page are dropped first, so Create may be called again
    // on the same page.
    GFXEnd();
    ReleaseSurfaces();
    if (FAILED(directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
        return false;
    if (FAILED(directDraw->SetDisplayMode(width, height, depth)))
    {
        // Undoes the exclusive level, so a failed mode change leaves the window in normal mode.
        directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
        return false;
    }
    DDSURFACEDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    // Requests a complex flipping primary with one back buffer; the back buffer is fetched from it
    // after creation.
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    description.dwBackBufferCount = 1;
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    DDCAPS caps{};
    caps.dwSize = sizeof(caps);
    if (FAILED(directDraw->CreateSurface(&description, &m_primary, nullptr)) ||
        FAILED(m_primary->GetAttachedSurface(&backCaps, &m_backBuffer)) ||
        FAILED(directDraw->GetCaps(&caps, nullptr)))
    {
        ReleaseSurfaces();
        LeaveFullScreen(window);
        return false;
    }
    m_fullScreen = true;

    uint32_t flags = NeedsLock;
    if (depth == 15 || depth == 16)
    {
        DDSURFACEDESC mode{};
        mode.dwSize = sizeof(mode);
        // A green mask of 0x07E0 is six bits of green, the 5-6-5 layout. Anything else is taken as
        // 5-5-5, and the depth passed to Init follows this choice.
        bool is565 = SUCCEEDED(directDraw->GetDisplayMode(&mode)) && (mode.ddpfPixelFormat.dwFlags & DDPF_RGB) &&
                     mode.ddpfPixelFormat.dwGBitMask == 0x07E0;
        depth = is565 ? 16 : 15;
        flags |= is565 ? Layout565 : Layout555;
    }
    SetPixelFlags(flags);
    Init(window, width, height, depth);
    // Only 8-bit pages need a DirectDraw palette.
    if (depth != 8)
        return true;

    PALETTEENTRY entries[256];
    // Starts the palette with red = blue = index and green = 0, in both the local copy and the
    // entries given to DirectDraw.
    for (int i = 0; i < 256; ++i)
    {
        m_palette[i][0] = uint8_t(i);
        m_palette[i][1] = 0;
        m_palette[i][2] = uint8_t(i);
        entries[i] = PALETTEENTRY{uint8_t(i), 0, uint8_t(i), 0};
    }
    if (FAILED(directDraw->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &m_directPalette, nullptr)) ||
        FAILED(m_primary->SetPalette(m_directPalette)))
    {
        // Minimises the window. m_fullScreen stays set, so Release later restores the display
        // mode.
        CloseWindow(window);
        return false;
    }
    return true;
}

bool DirectXPage::LockBackBuffer(uint8_t*& pixels, uint32_t& pitch)
{
    if (!m_backBuffer)
        return false;
    RECT whole{0, 0, LONG(GetWidth()), LONG(GetHeight())};
    // Loops until the lock succeeds. A lost surface is restored and retried, a surface still
    // drawing is retried at once, and any other error ends with false.
    for (;;)
    {
        DDSURFACEDESC description{};
        description.dwSize = sizeof(description);
        HRESULT result = m_backBuffer->Lock(&whole, &description, 0, nullptr);
        if (SUCCEEDED(result))
        {
            pixels = static_cast<uint8_t*>(description.lpSurface);
            pitch = uint32_t(description.lPitch);
            return true;
        }
        if (result == DDERR_SURFACELOST)
        {
            if (!RestoreSurfaces("Fehler: DirectXPage.GFXBegin Couldn\xB4t restore back Screen."))
                return false;
        }
        else if (result != DDERR_WASSTILLDRAWING)
        {
            DebugLog("Fehler: DirectXPage.GFXBegin Irgendwas ist nicht in Ordnung.");
            return false;
        }
    }
}

void DirectXPage::UnlockBackBuffer()
{
    if (m_backBuffer)
        m_backBuffer->Unlock(nullptr);
}

bool DirectXPage::GFXBegin()
{
    if (m_locked)
        return true;
    uint8_t* pixels = nullptr;
    uint32_t pitch = 0;
    if (!LockBackBuffer(pixels, pitch))
        return false;
    // The page's pixel data and pitch are valid only while locked. The pitch is the surface's own,
    // which can exceed the width times bytes per pixel.
    SetData(pixels);
    SetPitch(pitch);
    m_locked = true;
    return true;
}

bool DirectXPage::GFXEnd()
{
    if (m_locked)
    {
        UnlockBackBuffer();
        m_locked = false;
    }
    return true;
}

bool DirectXPage::BeginAccess()
{
    if (m_locked)
    {
        // State 1 records that the page was already locked, so EndAccess leaves that lock in
        // place. State 2 means this call locked it and EndAccess must unlock.
        m_accessState = 1;
        return true;
    }
    m_accessState = GFXBegin() ? 2 : 0;
    return m_accessState == 2;
}

void DirectXPage::EndAccess()
{
    if (m_accessState == 2)
        GFXEnd();
    m_accessState = 0;
}

bool DirectXPage::RestoreSurfaces(const char* failure)
{
    // The primary is restored first. A failure there returns without a log entry, while a
    // back-buffer failure logs the caller's message.
    if (FAILED(m_primary->Restore()))
        return false;
    if (FAILED(m_backBuffer->Restore()))
    {
        DebugLog("%s", failure);
        return false;
    }
    return true;
}

bool DirectXPage::GFXUpdate()
{
    if (!m_primary)
        return false;
    if (m_paletteDirty && m_directPalette)
    {
        // The whole 256-entry copy is sent only when SetPalette has changed it since the last
        // update.
        m_paletteDirty = false;
        PALETTEENTRY entries[256];
        for (int i = 0; i < 256; ++i)
            entries[i] = PALETTEENTRY{m_palette[i][0], m_palette[i][1], m_palette[i][2], 0};
        m_directPalette->SetEntries(0, 0, 256, entries);
    }
    for (;;)
    {
        HRESULT result = m_primary->Flip(nullptr, 0);
        if (SUCCEEDED(result))
            return true;
        if (result == DDERR_SURFACELOST)
        {
            if (!RestoreSurfaces("Fehler: DirectXPage.GFXUpdate Couldn\xB4t restore back Screen."))
                return false;
        }
        else if (result != DDERR_WASSTILLDRAWING)
        {
            DebugLog("Fehler: DirectXPage.GFXUpdate Irgendwas ist nicht in Ordnung.");
            return false;
        }
    }
}

void DirectXPage::SetPalette(const Palette& palette)
{
    if (palette.Count() < 256)
        return;
    // Only the first 256 entries are used; the copy reaches DirectDraw on the next GFXUpdate.
    for (uint32_t i = 0; i < 256; ++i)
    {
        m_palette[i][0] = palette.Red(i);
        m_palette[i][1] = palette.Green(i);
        m_palette[i][2] = palette.Blue(i);
    }
    m_paletteDirty = true;
}

void DirectXPage::GetPalette(Palette& palette)
{
    if (palette.Count() < 256)
        return;
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetColor(i, m_palette[i][0], m_palette[i][1], m_palette[i][2]);
}

void DirectXPage::ReleaseSurfaces()
{
    ReleaseInterface(m_directPalette);
    ReleaseInterface(m_backBuffer);
    ReleaseInterface(m_primary);
}

void DirectXPage::LeaveFullScreen(HWND window)
{
    IDirectDraw* directDraw = Shared().object;
    if (!directDraw)
        return;
    directDraw->RestoreDisplayMode();
    directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
}

bool DirectXPage::Release()
{
    // The page is unlocked before the surfaces are released, and full screen is left before the
    // shared object can go away.
    GFXEnd();
    ReleaseSurfaces();
    if (m_fullScreen)
        LeaveFullScreen(GetWindow());
    m_fullScreen = false;
    m_paletteDirty = false;
    m_accessState = 0;
    // m_user makes the count drop only once per page, even when Release runs explicitly and again
    // from the destructor.
    if (m_user)
    {
        m_user = false;
        auto& shared = Shared();
        if (--shared.users == 0)
        {
            ReleaseInterface(shared.object);
            if (shared.library)
                FreeLibrary(shared.library);
            shared.library = nullptr;
            // Resetting created lets a later page create the object anew.
            shared.created = false;
        }
    }
    return GFXPage::Release();
}
}
