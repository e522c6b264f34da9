#pragma once
#include "Data/IEventListener.h"

#include <deque>

// A listener with its own queue of event copies; the deriving class handles
// the events in ProcessEvent. Whoever registers a listener with a producer
// removes it there before destroying it.
template <typename T>
class EventListener : public IEventListener<T>
{
public:
    void QueueEvent(const T& event) override { m_queued.push_back(event); }

    // Handles the queued events in order, each taken off the queue first; stops
    // after the first one handled and keeps the rest for the next call. Events
    // queued meanwhile are reached in the same call.
    void ProcessQueuedEvents() override
    {
        while (!m_queued.empty())
        {
            T event = std::move(m_queued.front());
            m_queued.pop_front();
            if (this->ProcessEvent(event))
                return;
        }
    }

private:
    std::deque<T> m_queued;
};
