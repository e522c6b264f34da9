/*
 * Declares an event source for events of type T. It calls delegate handlers and offers both
 * immediate sending and a queue delivered later.
 */
#pragma once
#include "Util/Delegate.h"

template <typename T>
class IEventHandler
{
public:
    using Handler = Delegate<void(const T&)>;

    virtual ~IEventHandler() = default;
    virtual void AddHandler(Handler handler) = 0;
    virtual void RemoveHandler(Handler handler) = 0;
    virtual void RemoveAllHandlers() = 0;
    virtual void QueueEvent(const T& event) = 0;
    virtual bool SendEvent(const T& event) = 0;
    virtual void DeliverQueuedEvents() = 0;
};
