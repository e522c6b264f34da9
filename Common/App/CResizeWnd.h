#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

// A child window that follows its parent's size, with its rectangle in the
// parent's client coordinates when the anchor was added.
struct WindowAnchor
{
    enum : uint32_t
    {
        MoveRight = 4,        // moved right by the change of width
        MoveDown = 8,         // moved down by the change of height
        ScaleHorizontal = 0x10,
        ScaleVertical = 0x20,
        StretchRight = 0x40,  // the right edge keeps its distance to the parent's
        StretchBottom = 0x80  // the bottom edge keeps its distance to the parent's
    };

    HWND child;
    uint32_t flags;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A window whose anchored children follow its size on WM_SIZE.
template <class Base>
class CResizeWndImpl : public Base
{
public:
    void AddAnchor(HWND child, uint32_t flags)
    {
        RECT rect = ChildRect(child);
        m_anchors.push_back(WindowAnchor{child, flags, rect.left, rect.top, rect.right, rect.bottom});
    }

    // Lays the anchored children out for a client area of width x height.
    void RelayoutChildren(int width, int height)
    {
        int previousWidth = m_client.right - m_client.left;
        int previousHeight = m_client.bottom - m_client.top;
        int initialWidth = m_initialClient.right - m_initialClient.left;
        int initialHeight = m_initialClient.bottom - m_initialClient.top;
        HDWP positions = BeginDeferWindowPos(8);
        for (const WindowAnchor& anchor : m_anchors)
        {
            RECT rect = ChildRect(anchor.child);
            if ((anchor.flags & WindowAnchor::ScaleHorizontal) && initialWidth)
            {
                rect.left = width * anchor.left / initialWidth;
                rect.right = width * (anchor.right - anchor.left) / initialWidth + rect.left;
            }
            if ((anchor.flags & WindowAnchor::ScaleVertical) && initialHeight)
            {
                rect.top = height * anchor.top / initialHeight;
                rect.bottom = height * (anchor.bottom - anchor.top) / initialHeight + rect.top;
            }
            if (anchor.flags & WindowAnchor::StretchRight)
                rect.right = width + anchor.right - initialWidth;
            if (anchor.flags & WindowAnchor::StretchBottom)
                rect.bottom = height + anchor.bottom - initialHeight;
            if (anchor.flags & WindowAnchor::MoveRight)
                OffsetRect(&rect, width - previousWidth, 0);
            if (anchor.flags & WindowAnchor::MoveDown)
                OffsetRect(&rect, 0, height - previousHeight);
            if (positions)
                positions = DeferWindowPos(positions, anchor.child, nullptr, rect.left, rect.top,
                                           rect.right - rect.left, rect.bottom - rect.top,
                                           SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (positions)
            EndDeferWindowPos(positions);
        ::GetClientRect(this->m_hWnd, &m_client);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CREATE)
        {
            ::GetClientRect(this->m_hWnd, &m_client);
            m_initialClient = m_client;
        }
        else if (message == WM_SIZE)
            RelayoutChildren(LOWORD(lParam), HIWORD(lParam));
        return Base::WindowProc(message, wParam, lParam);
    }

    const RECT& ClientRect() const { return m_client; }
    const RECT& InitialClientRect() const { return m_initialClient; }

protected:
    RECT ChildRect(HWND child) const
    {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, this->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    std::vector<WindowAnchor> m_anchors;
    RECT m_client{};
    RECT m_initialClient{};
};
