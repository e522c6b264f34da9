#pragma once

template <typename T>
class IEventListener
{
public:
    virtual ~IEventListener() = default;
    virtual void QueueEvent(const T& event) = 0;
    // True when the event was handled.
    virtual bool ProcessEvent(const T& event) = 0;
    virtual void ProcessQueuedEvents() = 0;
};
