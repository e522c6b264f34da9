/*
 * Maps event names to integer ids and hands GlobalEvents to the registered listeners, either at
 * once through SendEvent or batched through QueueEvent and ProcessEvents. The name-based overloads
 * look the id up with GetEventID, drop events of unknown names and end in the GlobalEvent
 * overloads. Events queued while a delivery runs go to a second vector that becomes the queue when
 * it ends.
 */
#include "Data/EventQueue.h"

#include "Util/DebugLog.h"

EventQueue& EventQueue::Instance()
{
    static EventQueue queue;
    return queue;
}

EventQueue::EventQueue()
{
    // Built first, so the log still works when the queue goes at exit.
    DebugLogSettings();
    m_addListenerId = RegisterEvent("Queue.AddListener");
    m_removeListenerId = RegisterEvent("Queue.RemoveListener");
    AddListener(this);
}

EventQueue::~EventQueue()
{
    // The queue's own events go first, so only names left by other users are reported.
    UnregisterEvent(m_addListenerId);
    UnregisterEvent(m_removeListenerId);
    if (m_names.empty())
        return;
    DebugLog("EventQueue %d Events not unregistered!", static_cast<int>(m_names.size()));
    for (const auto& entry : m_names)
        DebugLog("Event %s", entry.first.c_str());
}

void EventQueue::ProcessEvent(const GlobalEvent& event)
{
    // Adding and removing go through the listener list, so inside a delivery they wait until it
    // ends.
    auto* listener = reinterpret_cast<IGlobalEventListener*>(event.param1);
    if (event.id == m_addListenerId)
        AddListener(listener);
    else if (event.id == m_removeListenerId)
        RemoveListener(listener);
}

int32_t EventQueue::RegisterEvent(const char* name)
{
    auto it = m_names.find(name);
    if (it != m_names.end())
        return it->second;
    // Ids count up from 1, so -1 never names an event; in a fresh queue the constructor's two
    // names get 1 and 2.
    m_names.emplace(name, ++m_lastId);
    return m_lastId;
}

void EventQueue::UnregisterEvent(int32_t id)
{
    for (auto it = m_names.begin(); it != m_names.end(); ++it)
    {
        if (it->second == id)
        {
            m_names.erase(it);
            return;
        }
    }
}

int32_t EventQueue::GetEventID(const char* name)
{
    auto it = m_names.find(name);
    return it == m_names.end() ? -1 : it->second;
}

void EventQueue::AddListener(IGlobalEventListener* listener)
{
    m_listeners.Add(listener);
}

void EventQueue::RemoveListener(IGlobalEventListener* listener)
{
    m_listeners.Remove(listener);
}

void EventQueue::QueueEvent(const char* name, intptr_t param1, int32_t param2, int32_t param3, int32_t param4)
{
    int32_t id = GetEventID(name);
    if (id != -1)
        QueueEvent(GlobalEvent(id, param1, param2, param3, param4));
}

void EventQueue::QueueEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2,
                            int32_t param3, int32_t param4)
{
    int32_t id = GetEventID(name);
    if (id == -1)
    {
        // Only this overload logs an unknown name; the others drop the event silently.
        DebugLog("Event %s not found (%d Events registered)", name, static_cast<int>(m_names.size()));
        return;
    }
    QueueEvent(GlobalEvent(id, text, param1, param2, param3, param4));
}

void EventQueue::QueueEvent(const char* name, const GlobalEvent& event)
{
    int32_t id = GetEventID(name);
    if (id == -1)
        return;
    GlobalEvent copy = event;
    copy.id = id;
    QueueEvent(copy);
}

void EventQueue::QueueEvent(const GlobalEvent& event)
{
    if (m_listeners.IsDelivering())
        m_incoming.push_back(event);
    else
        m_queue.push_back(event);
}

void EventQueue::SendEvent(const char* name, const GlobalEvent& event)
{
    int32_t id = GetEventID(name);
    if (id == -1)
        return;
    GlobalEvent copy = event;
    copy.id = id;
    SendEvent(copy);
}

void EventQueue::SendEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2,
                           int32_t param3, int32_t param4)
{
    int32_t id = GetEventID(name);
    if (id != -1)
        SendEvent(GlobalEvent(id, text, param1, param2, param3, param4));
}

void EventQueue::SendEvent(const GlobalEvent& event)
{
    for (size_t i = 0; i < m_listeners.Size(); ++i)
    {
        IGlobalEventListener* listener = m_listeners[i];
        // Listeners whose removal waits on a running delivery get no further sends.
        if (!m_listeners.IsRemovalPending(listener))
            listener->ProcessEvent(event);
    }
}

void EventQueue::ProcessEvents()
{
    if (m_listeners.IsDelivering())
        return;
    m_listeners.BeginDelivery();
    for (size_t i = 0; i < m_listeners.Size(); ++i)
    {
        IGlobalEventListener* listener = m_listeners[i];
        // Per listener every queued event in order; with A and B queued and listeners L1 and L2
        // the calls go L1 A, L1 B, L2 A, L2 B. A listener stops receiving once its removal is
        // pending.
        for (size_t j = 0; j < m_queue.size() && !m_listeners.IsRemovalPending(listener); ++j)
            listener->ProcessEvent(m_queue[j]);
    }
    m_queue = std::move(m_incoming);
    // A moved-from vector is only valid in an unspecified state, so it is cleared before its next
    // use.
    m_incoming.clear();
    m_listeners.EndDelivery();
}
