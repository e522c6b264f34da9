#pragma once
#include "Data/EventListener.h"
#include "Data/IEventHandler.h"
#include "Data/IGlobalEventListener.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Calls received by recorders, in order, as "label(event)".
using CallLog = std::vector<std::string>;

struct TestEvent
{
    std::string name;
};

// A listener of every holder kind that writes each event it gets into a log
// and can run an action once, when it gets the event "E1".
class EventRecorder : public IGlobalEventListener, public EventListener<TestEvent>
{
public:
    EventRecorder(std::string label, CallLog& log) : m_label(std::move(label)), m_log(log) {}

    void ProcessEvent(const GlobalEvent& event) override { Record(event.text); }
    bool ProcessEvent(const TestEvent& event) override
    {
        Record(event.name);
        return handles == event.name;
    }
    void OnEvent(const TestEvent& event) { Record(event.name); }

    IEventHandler<TestEvent>::Handler Handler() { return MakeDelegate<&EventRecorder::OnEvent>(this); }

    // ProcessEvent of a TestEvent reports this one as handled.
    std::string handles;
    std::function<void()> onE1;

private:
    void Record(const std::string& event)
    {
        m_log.push_back(m_label + "(" + event + ")");
        if (event == "E1")
            if (auto action = std::exchange(onE1, nullptr))
                action();
    }

    std::string m_label;
    CallLog& m_log;
};
