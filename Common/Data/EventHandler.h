#pragma once
#include "Data/IEventHandler.h"
#include "Data/ListenerList.h"

#include <deque>

// Calls bound delegates with each event, at once or from its own queue.
// Handlers added or removed while a delivery runs take effect when the
// outermost delivery ends; additions join the list in delegate order. Only
// bound delegates may be added.
template <typename T>
class EventHandler : public IEventHandler<T>
{
public:
    using Handler = typename IEventHandler<T>::Handler;

    void AddHandler(Handler handler) override { m_handlers.Add(handler); }
    void RemoveHandler(Handler handler) override { m_handlers.Remove(handler); }

    // During a send, also stops it after the current handler.
    void RemoveAllHandlers() override
    {
        if (m_handlers.IsDelivering())
            m_abort = true;
        m_handlers.RemoveAll();
    }

    void QueueEvent(const T& event) override { m_queued.push_back(event); }

    // Always false: handlers report nothing.
    bool SendEvent(const T& event) override
    {
        m_handlers.BeginDelivery();
        CallHandlers(event);
        FinishDelivery();
        return false;
    }

    // Event by event: every handler gets an event before the next one is
    // taken; events queued meanwhile are delivered in the same call.
    void DeliverQueuedEvents() override
    {
        m_handlers.BeginDelivery();
        while (!m_queued.empty())
        {
            T event = std::move(m_queued.front());
            m_queued.pop_front();
            CallHandlers(event);
        }
        FinishDelivery();
    }

private:
    void CallHandlers(const T& event)
    {
        for (size_t i = 0; i < m_handlers.Size() && !m_abort; ++i)
        {
            Handler handler = m_handlers[i];
            handler(event);
        }
    }

    void FinishDelivery()
    {
        m_handlers.EndDelivery();
        if (!m_handlers.IsDelivering())
            m_abort = false;
    }

    std::deque<T> m_queued;
    ListenerList<Handler> m_handlers;
    bool m_abort = false;
};
