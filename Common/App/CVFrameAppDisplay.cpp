/*
 * Toggles full screen: listeners hear that the switch is starting, and they hear that it finished
 * only when the renderer exists and reports success.
 */
#include "App/CVFrameApp.h"

#include "App/VRenderer.h"

void CVFrameApp::ToggleFullscreen()
{
    SendFrameEvent(QZ::Gamebase::tVFrameEvent::DisplayModeSwitching);
    if (m_renderer && m_renderer->ToggleFullScreen())
        SendFrameEvent(QZ::Gamebase::tVFrameEvent::DisplayModeSwitched);
}
