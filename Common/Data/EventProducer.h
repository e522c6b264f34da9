#pragma once
#include "Data/EventProducerImpl.h"

// Sends events to its listeners at once, or posts copies into their queues.
// A copy delivers to the same listeners.
template <typename T>
class EventProducer : public EventProducerImpl<T, IEventProducer<T>>
{
};
