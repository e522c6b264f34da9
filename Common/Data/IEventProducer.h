/*
 * Declares a producer of events of type T. It feeds IEventListener objects registered by pointer,
 * either sending events at once or posting them for later delivery.
 */
#pragma once
#include "Data/IEventListener.h"

template <typename T>
class IEventProducer
{
public:
    virtual ~IEventProducer() = default;
    virtual void AddListener(IEventListener<T>* listener) = 0;
    virtual void RemoveListener(IEventListener<T>* listener) = 0;
    virtual void RemoveAllListeners() = 0;
    virtual void PostEvent(const T& event) = 0;
    virtual bool SendEvent(const T& event) = 0;
    virtual void DeliverQueuedEvents() = 0;
};
