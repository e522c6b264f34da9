#pragma once
#include "Data/IEventQueue.h"
#include "Data/IGlobalEventListener.h"
#include "Data/ListenerList.h"

#include <map>
#include <string>
#include <vector>

// The process-wide queue of global events. Queued events are delivered by
// ProcessEvents listener by listener: each listener gets every queued event
// before the next listener gets the first. Listeners added or removed during
// a delivery take effect when it ends; a removed one gets nothing further.
//
// The queue listens to itself: "Queue.AddListener" and "Queue.RemoveListener"
// carry an IGlobalEventListener pointer in param1 and add or remove that
// listener when they are delivered.
class EventQueue : public IGlobalEventListener, public IEventQueue
{
public:
    static EventQueue& Instance();

    EventQueue();
    ~EventQueue() override;
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    void ProcessEvent(const GlobalEvent& event) override;

    // Ids are never given out twice.
    int32_t RegisterEvent(const char* name) override;
    void UnregisterEvent(int32_t id) override;
    int32_t GetEventID(const char* name) override;
    void AddListener(IGlobalEventListener* listener) override;
    void RemoveListener(IGlobalEventListener* listener) override;
    void QueueEvent(const char* name, intptr_t param1, int32_t param2, int32_t param3, int32_t param4) override;
    void QueueEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2, int32_t param3,
                    int32_t param4) override;
    void QueueEvent(const char* name, const GlobalEvent& event) override;
    void QueueEvent(const GlobalEvent& event) override;
    void SendEvent(const char* name, const GlobalEvent& event) override;
    void SendEvent(const char* name, const std::string& text, intptr_t param1, int32_t param2, int32_t param3,
                   int32_t param4) override;
    // Listeners appended during a send outside a delivery are reached in it.
    void SendEvent(const GlobalEvent& event) override;
    // Events queued meanwhile wait for the next call; a call from inside a
    // delivery does nothing.
    void ProcessEvents() override;

private:
    int32_t m_lastId = 0;
    int32_t m_addListenerId;
    int32_t m_removeListenerId;
    std::map<std::string, int32_t> m_names;
    ListenerList<IGlobalEventListener*> m_listeners;
    std::vector<GlobalEvent> m_queue;
    std::vector<GlobalEvent> m_incoming;
};
