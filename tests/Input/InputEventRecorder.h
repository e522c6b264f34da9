/*
 * Records input events for tests: ProcessEvent copies each event's type, two parameters and text
 * into events and then runs onEvent if one is set, and Types and OfType read the record back.
 * QueueEvent and ProcessQueuedEvents do nothing, so only events delivered through ProcessEvent are
 * recorded.
 */
#pragma once
#include "App/VInput.h"
#include "Data/IEventListener.h"

#include <functional>
#include <string>
#include <vector>

// Records every input event sent to it; an optional action runs on each.
class InputEventRecorder : public IEventListener<Vantor::tInputEvent>
{
public:
    // A copy that outlives the event; the text is copied through c_str so the record owns its
    // string, and defaulted equality lets tests compare whole events.
    struct Event
    {
        uint32_t type;
        int32_t param1;
        int32_t param2;
        std::string text;
        bool operator==(const Event&) const = default;
    };

    void QueueEvent(const Vantor::tInputEvent&) override {}
    // Returns true for every event; onEvent runs after the event is stored, so it already finds it
    // in events.
    bool ProcessEvent(const Vantor::tInputEvent& event) override
    {
        events.push_back({event.type, event.param1, event.param2, std::string(event.text.c_str())});
        if (onEvent)
            onEvent(event);
        return true;
    }
    void ProcessQueuedEvents() override {}

    std::vector<uint32_t> Types() const
    {
        std::vector<uint32_t> types;
        for (const Event& event : events)
            types.push_back(event.type);
        return types;
    }
    // Events of one type in arrival order; empty when none match.
    std::vector<Event> OfType(uint32_t type) const
    {
        std::vector<Event> found;
        for (const Event& event : events)
            if (event.type == type)
                found.push_back(event);
        return found;
    }

    std::vector<Event> events;
    std::function<void(const Vantor::tInputEvent&)> onEvent;
};
