#pragma once
#include "Data/IEventProducer.h"
#include "Data/ListenerList.h"

#include <type_traits>

// The event-producer operations for an interface that derives from
// IEventProducer<T>. Listeners are not owned. Listeners added or removed while
// a delivery runs take effect when the outermost delivery ends: a removed one
// still gets the rest of it, an added one gets nothing of it. Additions join
// the list in address order.
template <typename T, typename Interface>
class EventProducerImpl : public Interface
{
    static_assert(std::is_base_of_v<IEventProducer<T>, Interface>);

public:
    void AddListener(IEventListener<T>* listener) override { m_listeners.Add(listener); }
    void RemoveListener(IEventListener<T>* listener) override { m_listeners.Remove(listener); }

    // During a send, also stops it after the current listener.
    void RemoveAllListeners() override
    {
        if (m_listeners.IsDelivering())
            m_abort = true;
        m_listeners.RemoveAll();
    }

    // Every listener queues a copy; nothing is delivered yet.
    void PostEvent(const T& event) override
    {
        for (size_t i = 0; i < m_listeners.Size(); ++i)
            m_listeners[i]->QueueEvent(event);
    }

    // True when a listener handled the event.
    bool SendEvent(const T& event) override
    {
        m_listeners.BeginDelivery();
        bool handled = false;
        for (size_t i = 0; i < m_listeners.Size() && !m_abort; ++i)
        {
            if (m_listeners[i]->ProcessEvent(event))
                handled = true;
        }
        FinishDelivery();
        return handled;
    }

    void DeliverQueuedEvents() override
    {
        m_listeners.BeginDelivery();
        for (size_t i = 0; i < m_listeners.Size(); ++i)
            m_listeners[i]->ProcessQueuedEvents();
        FinishDelivery();
    }

private:
    void FinishDelivery()
    {
        m_listeners.EndDelivery();
        if (!m_listeners.IsDelivering())
            m_abort = false;
    }

    ListenerList<IEventListener<T>*> m_listeners;
    bool m_abort = false;
};
