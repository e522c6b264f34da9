#include "App/Frame/CVFrameApp.h"

#include "Data/Environment.h"
#include "Data/EventQueue.h"
#include "Grafik/ImageFormatManager.h"

namespace
{
// The frame whose window the window procedure serves.
CVFrameApp* g_frame = nullptr;

const char* const ServiceNames[] = {"GlobalRegistry", "GlobalQueue", "ImageLoader",
                                    "SubclassManager", "Logger", "WindowFrame"};

QZ::ServiceListener ServiceListenerOf(CVFrameApp* frame)
{
    QZ::ServiceListener listener;
    listener.Bind<&CVFrameApp::OnServiceEvent>(frame);
    return listener;
}
}

CVFrameApp::CVFrameApp()
    : m_gui(&GUIComponentDisplayer::Instance()), m_guiLoader(m_gui), m_systemCursor(LoadCursorA(nullptr, IDC_ARROW)),
      m_instance(GetModuleHandleA(nullptr))
{
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    environment.AddListener(ServiceListenerOf(this));
    environment.SetService("GlobalRegistry", static_cast<LocalRegistry*>(this));
    environment.SetService("GlobalQueue", &EventQueue::Instance());
    environment.SetService("ImageLoader", &ImageFormatManager::Instance());
    environment.SetService("SubclassManager", &m_subclassManager);
    environment.SetService("Logger", &m_logger);
    environment.SetService("WindowFrame", &GetWindowFrame());
    EventQueue& queue = EventQueue::Instance();
    m_changeStateId = queue.RegisterEvent("App.ChangeState");
    m_pushStateId = queue.RegisterEvent("App.PushState");
    m_popStateId = queue.RegisterEvent("App.PopState");
    m_popAnyStateId = queue.RegisterEvent("App.PopAnyState");
    m_shutDownId = queue.RegisterEvent("App.ShutDown");
    m_gui->SetTextureProducer(static_cast<EventProducer<QZ::Gamebase::tVFrameEvent>*>(this));
    // The states hear the output events of the top-level components.
    m_gui->AddListener(&m_stateStack);
    queue.AddListener(this);
}

CVFrameApp::~CVFrameApp()
{
    // The GUI root outlives the frame: nothing in it may keep the frame's
    // states, loader handlers, producer or renderer.
    m_stateStack.PopAll();
    m_gui->DeleteComponents(false);
    m_gui->RemoveListener(&m_stateStack);
    m_gui->BackgroundTexture().Release();
    m_gui->BackgroundTexture().Attach(nullptr, nullptr);
    if (m_gui->TextureProducer() == static_cast<EventProducer<QZ::Gamebase::tVFrameEvent>*>(this))
        m_gui->SetTextureProducer(nullptr);
    m_gui->SetRenderer(nullptr);
    // Left by a frame that never ran its quit or failure path. Its window
    // goes to the system: no hook of a half-destroyed frame runs, and no
    // quit message is left for the next frame's loop.
    ReleaseAssets();
    if (g_frame == this)
        g_frame = nullptr;
    if (m_window && IsWindow(m_window))
        DestroyWindow(m_window);
    UnregisterClassA("VFrameWndClass", m_instance);
    EventQueue& queue = EventQueue::Instance();
    queue.RemoveListener(this);
    for (int32_t id : {m_changeStateId, m_pushStateId, m_popStateId, m_popAnyStateId, m_shutDownId})
        queue.UnregisterEvent(id);
    QZ::IEnvironment& environment = QZ::Service::Environment::Instance();
    for (const char* name : ServiceNames)
        environment.RemoveService(name);
    environment.RemoveListener(ServiceListenerOf(this));
}

void CVFrameApp::Quit(int32_t exitCode)
{
    m_exitCode = exitCode;
    m_quit = true;
}

CVFrameApp* CVFrameApp::Current()
{
    return g_frame;
}

void CVFrameApp::SetCurrent(CVFrameApp* frame)
{
    g_frame = frame;
}
