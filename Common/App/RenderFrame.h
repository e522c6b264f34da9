#pragma once
#include "Data/EventHandler.h"
#include "Data/Service.h"
#include "Util/Point.h"

#include <windows.h>

#include <cstdint>

namespace QZ
{
// An event of the window frame. Type 1 carries the render area's width and
// height as its point; type 3 the point (0, 0).
struct tRenderFrameEvent
{
    tRenderFrameEvent(int32_t type, int32_t value, Point point) : type(type), point(point), value(value) {}

    int32_t type = 0;
    Point point;
    int32_t value = 0;
};

// The service "WindowFrame": the main window and its client size, which the
// application frame keeps current, and the handlers of its events.
class RenderFrame : public EventHandler<tRenderFrameEvent>, public Service::Service
{
public:
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    void SetSize(int32_t width, int32_t height)
    {
        m_width = width;
        m_height = height;
    }
    HWND Window() const { return m_window; }
    void SetWindow(HWND window) { m_window = window; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    HWND m_window = nullptr;
};
}
