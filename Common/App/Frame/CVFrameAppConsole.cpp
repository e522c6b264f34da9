/*
 * Runs the in-window developer console and reports frame sizes to the window frame. Typed lines
 * arrive as ConsoleLine frame events, and OnFrameEvent parses each one as quit, a name=value
 * assignment, a renderer switch or a listing of all values. OnFrameEvent also handles renderer
 * changes and window resizes: it drops the cached console font and sends the new size to the
 * window frame. DrawConsole paints the scrollback from the bottom up. It uses the renderer and its
 * lazily fetched default font when a renderer exists, and GDI on the window's DC when none does.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/EngineConfig.h"
#include "App/VInput.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"
#include "Util/DebugLog.h"

void CVFrameApp::SendFrameSize(int32_t type)
{
    QZ::RenderFrame& frame = GetWindowFrame();
    // Only type 1 carries the renderer's width and height; every other type sends (0, 0).
    Point point = type == 1 ? Point(m_renderer->Width(), m_renderer->Height()) : Point(0, 0);
    frame.SendEvent(QZ::tRenderFrameEvent(type, 0, point));
}

bool CVFrameApp::OnFrameEvent(const QZ::Gamebase::tVFrameEvent& event)
{
    using QZ::Gamebase::tVFrameEvent;
    switch (event.type)
    {
    case tVFrameEvent::RendererChanged:
        // The cached font belonged to the renderer that went.
        m_consoleFont = nullptr;
        if (m_renderer)
            m_fullScreen = m_renderer->IsFullScreen();
        InvalidateRect(m_window, nullptr, FALSE);
        if (m_renderer)
            SendFrameSize(1);
        break;
    case tVFrameEvent::WindowResized:
        if (!m_renderer)
            break;
        m_fullScreen = m_renderer->IsFullScreen();
        GetWindowFrame().SetSize(m_renderer->Width(), m_renderer->Height());
        SendFrameSize(3);
        break;
    case tVFrameEvent::ConsoleLine:
    {
        const std::string& text = event.text;
        // The '=' test comes before the SwitchRenderer and "set" tests, so "SwitchRenderer a=b"
        // sets a value named "SwitchRenderer a" to "b".
        size_t equals = text.find('=');
        if (text == "quit")
            Quit(0);
        else if (equals != std::string::npos)
        {
            // A line starting with '=' has no name and is ignored, while "a=" sets a to the empty
            // string.
            if (equals > 0)
            {
                std::string name = text.substr(0, equals);
                std::string value = text.substr(equals + 1);
                SetString(name, value);
                Print("%s set to %s", name.c_str(), value.c_str());
            }
        }
        else if (text.compare(0, 15, "SwitchRenderer ") == 0)
            SwitchRenderer(text.substr(15));
        else if (text.find("set") != std::string::npos)
            for (const auto& [name, value] : GetValues())
                Print("%s=%s", name.c_str(), value.c_str());
        break;
    }
    default:
        break;
    }
    return false;
}

void CVFrameApp::SwitchRenderer(const std::string& module)
{
    // A rejected name is logged, cut to 260 characters, and nothing is unloaded.
    if (!IsPlainModuleName(module))
    {
        DebugLogError("SwitchRenderer: refused module name \"%.260s\"", module.c_str());
        return;
    }
    // LoadRenderer releases the current renderer first, so a failed load leaves the app with no
    // renderer at all.
    if (!LoadRenderer(module.c_str()))
        return;
    // Initialised as at start-up; a renderer that cannot start is dropped.
    QZ::RenderFrame& frame = GetWindowFrame();
    if (!m_renderer->Initialize(frame.Width(), frame.Height(), m_depth, m_window, 0,
                                &QZ::Service::Environment::Instance()))
    {
        DebugLogError("SwitchRenderer: %s did not initialise", module.c_str());
        // A null path unloads the module, so m_renderer ends null rather than pointing at an
        // uninitialised renderer.
        LoadRenderer(nullptr);
    }
}

void CVFrameApp::ToggleConsole()
{
    // Opening the console releases the input device and closing re-initialises it, so calls must
    // alternate to keep the device in step.
    m_consoleOpen = !m_consoleOpen;
    Vantor::VInput* input = GetInput();
    if (m_consoleOpen)
    {
        if (input)
            input->Release();
        // Without a renderer nothing repaints each frame, so the window is invalidated to get a
        // GDI repaint.
        if (!m_renderer)
            InvalidateRect(m_window, nullptr, FALSE);
    }
    else if (input)
        input->Initialize(&QZ::Service::Environment::Instance(), m_window);
}

VFont* CVFrameApp::GetConsoleFont()
{
    // The font is fetched once per renderer; OnFrameEvent and the WM_SIZE handler null it so the
    // next call asks the renderer again.
    if (!m_consoleFont && m_renderer)
        m_consoleFont = m_renderer->DefaultFont();
    return m_consoleFont;
}

void CVFrameApp::DrawConsoleText(int x, int y, const char* text, uint32_t colour)
{
    if (m_renderer && GetConsoleFont())
        m_renderer->DrawText(m_consoleFont, x, y, text, colour, 0.0f);
}

void CVFrameApp::DrawConsole()
{
    RECT client{};
    GetClientRect(m_window, &client);
    std::string input = m_consoleInput + "_";
    if (m_renderer)
    {
        // The first draw after the font was dropped only fetches it and shows nothing for that
        // frame.
        if (!m_consoleFont)
        {
            GetConsoleFont();
            return;
        }
        m_renderer->SetBlendMode(3);
        // Rows are 14 pixels apart with the newest line lowest, and drawing stops above the top
        // edge; a client bottom of 480 puts lines at 450, 436, 422 and so on.
        int y = client.bottom - 30;
        for (auto line = Lines().rbegin(); line != Lines().rend() && y >= -14; ++line, y -= 14)
            m_renderer->DrawText(m_consoleFont, 4, y, line->c_str(), 0xFFFFFFFF, 0.0f);
        // The input line, with "_" appended as a caret, sits at a fixed y of 465 whatever the
        // client height.
        m_renderer->DrawText(m_consoleFont, 4, 465, input.c_str(), 0xFFFFFFFF, 0.0f);
        return;
    }
    HDC dc = GetDC(m_window);
    if (!dc)
        return;
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, 0xFFFFFF);
    SetBkMode(dc, TRANSPARENT);
    int y = client.bottom - 30;
    for (auto line = Lines().rbegin(); line != Lines().rend() && y >= -14; ++line, y -= 14)
    {
        RECT row{client.left, y, client.right, y + 14};
        DrawTextA(dc, line->c_str(), -1, &row, DT_SINGLELINE);
    }
    RECT row{client.left, 465, client.right, 479};
    DrawTextA(dc, input.c_str(), static_cast<int>(input.size()), &row, DT_SINGLELINE);
    ReleaseDC(m_window, dc);
}
