/*
 * Keeps the mouse cursor state. The cursor is either the system arrow or a custom image section
 * that the renderer draws each frame at the mouse position minus a hot spot. SetMouseCursor picks
 * the mode. ApplyCursor and ShowMouseCursor set the Windows cursor, which stays hidden while a
 * custom one is drawn. The clip functions confine the pointer to a client-area rectangle.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/VRenderer.h"
#include "App/VTexture.h"

namespace
{
// ImageFormat codes with an alpha channel.
bool HasAlpha(const VTexture* texture)
{
    if (!texture)
        return false;
    switch (texture->format)
    {
    case 2:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}
}

void CVFrameApp::SetMouseCursor(const ImageSection& section, Point hotSpot, uint32_t colour)
{
    m_cursorColour = colour;
    m_cursorSection = section;
    m_cursorHotSpot = hotSpot;
    // A section with zero width or height selects the system arrow instead of a custom image.
    m_customCursor = section.width != 0 && section.height != 0;
    ApplyCursor(m_customCursor ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
}

void CVFrameApp::ApplyCursor(HCURSOR cursor)
{
    m_systemCursor = cursor;
    if (!m_window)
        return;
    POINT position;
    if (!GetCursorPos(&position))
        return;
    // The cursor changes at once only when the pointer is over the client area; elsewhere
    // WM_SETCURSOR applies the stored cursor later.
    LRESULT hit = SendMessageA(m_window, WM_NCHITTEST, 0, MAKELPARAM(position.x, position.y));
    if (hit == HTCLIENT)
        SetCursor(m_customCursor ? nullptr : m_systemCursor);
}

void CVFrameApp::ShowMouseCursor(bool show)
{
    if (show == m_cursorVisible)
        return;
    m_cursorVisible = show;
    SetCursor(show && !m_customCursor ? LoadCursorA(nullptr, IDC_ARROW) : nullptr);
}

void CVFrameApp::ClipCursorRect(const RECT& rect)
{
    m_clipRect = rect;
    // An empty rect releases any existing clip.
    if (IsRectEmpty(&m_clipRect))
    {
        ClipCursor(nullptr);
        return;
    }
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    // The stored rect becomes screen-based; with the client origin at (100, 50), {0,0,640,480}
    // becomes {100,50,740,530}.
    OffsetRect(&m_clipRect, origin.x, origin.y);
    ClipCursor(&m_clipRect);
}

void CVFrameApp::RestoreCursorClip()
{
    // The stored rect is in screen coordinates, so only its size is kept and the clip is rebuilt
    // from the current client origin, for example after the window moved.
    ClipCursorRect(RECT{0, 0, m_clipRect.right - m_clipRect.left, m_clipRect.bottom - m_clipRect.top});
}

void CVFrameApp::DrawMouseCursor(Point mousePosition)
{
    if (!m_customCursor || !m_cursorVisible || !m_renderer)
        return;
    Point position = mousePosition - m_cursorHotSpot;
    if (HasAlpha(m_cursorSection.texture))
        m_renderer->SetBlendMode(3);
    m_renderer->DrawSection(position.x, position.y, m_cursorSection, m_cursorColour, -1, -1, -1, 0.0f);
}
