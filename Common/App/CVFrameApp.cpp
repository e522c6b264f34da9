/*
 * Wires the frame into two notification sources. The constructor adds the frame as a service
 * listener bound to OnServiceEvent and registers five "App." events with the event queue. The
 * destructor removes both listeners and unregisters the same five ids. Quit only records the
 * request.
 */
#include "App/CVFrameApp.h"

#include "Data/Environment.h"
#include "Data/EventQueue.h"

namespace
{
// Builds the listener that the constructor adds and that the destructor passes to RemoveListener.
QZ::ServiceListener ServiceListenerOf(CVFrameApp* frame)
{
    QZ::ServiceListener listener;
    listener.Bind<&CVFrameApp::OnServiceEvent>(frame);
    return listener;
}
}

CVFrameApp::CVFrameApp() : m_systemCursor(LoadCursorA(nullptr, IDC_ARROW))
{
    QZ::Service::Environment::Instance().AddListener(ServiceListenerOf(this));
    EventQueue& queue = EventQueue::Instance();
    // The ids are kept so the destructor can unregister exactly these events.
    m_changeStateId = queue.RegisterEvent("App.ChangeState");
    m_pushStateId = queue.RegisterEvent("App.PushState");
    m_popStateId = queue.RegisterEvent("App.PopState");
    m_popAnyStateId = queue.RegisterEvent("App.PopAnyState");
    m_shutDownId = queue.RegisterEvent("App.ShutDown");
    queue.AddListener(this);
}

CVFrameApp::~CVFrameApp()
{
    EventQueue& queue = EventQueue::Instance();
    queue.RemoveListener(this);
    for (int32_t id : {m_changeStateId, m_pushStateId, m_popStateId, m_popAnyStateId, m_shutDownId})
        queue.UnregisterEvent(id);
    QZ::Service::Environment::Instance().RemoveListener(ServiceListenerOf(this));
}

void CVFrameApp::Quit(int32_t exitCode)
{
    m_exitCode = exitCode;
    // Unlike CApp::Quit, this destroys no window; it sets flags for other code to read.
    m_quit = true;
}
