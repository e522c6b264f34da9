/*
 * Loads and releases the renderer module. LoadRenderer always releases the current renderer first
 * and then may load a new one. It registers the new renderer as the "Renderer" service and
 * announces RendererChanged whether or not the load worked. ReleaseRenderer detaches the renderer
 * from the service registry and the GUI before releasing it and freeing its library.
 */
#include "App/Frame/CVFrameApp.h"

#include "App/ModuleLoading.h"
#include "App/VRenderer.h"
#include "Data/Environment.h"
#include "Util/DebugLog.h"

void CVFrameApp::ReleaseRenderer()
{
    if (!m_renderer)
        return;
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    // The service and GUI links are cleared only if they still refer to this renderer.
    if (environment.GetService("Renderer") == m_renderer)
        environment.RemoveService("Renderer");
    if (m_gui->Renderer() == m_renderer)
        m_gui->SetRenderer(nullptr);
    m_renderer->Release();
    m_renderer = nullptr;
    // Release runs while the module that holds the renderer is still loaded; the library is freed
    // after it.
    if (m_rendererModule)
        FreeLibrary(m_rendererModule);
    m_rendererModule = nullptr;
}

bool CVFrameApp::LoadRenderer(const char* path)
{
    // Huge textures give back their tiles while the old renderer exists.
    if (m_renderer)
        SendFrameEvent(QZ::Gamebase::tVFrameEvent::ShuttingDown);
    ReleaseRenderer();
    // A null path only unloads, as FailurePath and SwitchRenderer use it.
    if (path)
    {
        std::string reason;
        m_renderer = QZ::Gamebase::LoadModuleInterface<VRenderer>(path, m_rendererModule, reason);
        if (m_renderer)
            QZ::Service::Environment::Instance().SetService("Renderer", m_renderer);
        else
        {
            const std::string modulePath = QZ::Gamebase::ModulePath(path);
            DebugLogError("CVFrameApp::LoadRenderer %s: %s", modulePath.c_str(), reason.c_str());
            Print("CVFrameApp::LoadRenderer %s: %s", modulePath.c_str(), reason.c_str());
        }
    }
    SendFrameEvent(QZ::Gamebase::tVFrameEvent::RendererChanged);
    // True only when a renderer is now loaded.
    return m_renderer != nullptr;
}

void CVFrameApp::UnloadRenderer()
{
    ReleaseRenderer();
    Framework::UnloadPlugins();
}

void CVFrameApp::UnloadPlugins()
{
    UnloadRenderer();
}
