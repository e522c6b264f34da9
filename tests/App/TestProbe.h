#pragma once
#include "App/Framework.h"
#include "App/ModuleLoading.h"
#include "Data/Environment.h"
#include "Data/EventListener.h"
#include "Data/Service.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// True while the fake module of that file name is loaded.
inline bool ModuleLoaded(const std::string& fileName)
{
    return GetModuleHandleA(QZ::Gamebase::ModulePath(fileName.c_str()).c_str()) != nullptr;
}

// The service "TestProbe" that the fake modules report to. Each report is
// kept as "<module>.<what>", with " freed" added should the reporting
// module not be loaded (which cannot happen while its code runs). A report
// answers true unless its "<module>.<call>" (the text before the first
// blank) is listed in refused; modules that ask return that answer.
class TestProbe : public QZ::Service::Service
{
public:
    TestProbe() { QZ::Service::Environment::Instance().SetService("TestProbe", this); }
    ~TestProbe() override { QZ::Service::Environment::Instance().RemoveService("TestProbe"); }

    bool ProcessEvent(const char* event, QZ::IService*) override
    {
        std::string text = event;
        std::string module = text.substr(0, text.find('.')) + ".dll";
        events.push_back(ModuleLoaded(module) ? text : text + " freed");
        std::string call = text.substr(0, text.find(' '));
        return std::find(refused.begin(), refused.end(), call) == refused.end();
    }

    std::vector<std::string> events;
    std::vector<std::string> refused;
};

// Records the types of the frame events it receives.
class FrameEventRecorder : public EventListener<QZ::Gamebase::tVFrameEvent>
{
public:
    explicit FrameEventRecorder(QZ::Gamebase::Framework& framework) : m_framework(framework)
    {
        m_framework.EventProducer<QZ::Gamebase::tVFrameEvent>::AddListener(this);
    }
    ~FrameEventRecorder() override { m_framework.EventProducer<QZ::Gamebase::tVFrameEvent>::RemoveListener(this); }

    bool ProcessEvent(const QZ::Gamebase::tVFrameEvent& event) override
    {
        types.push_back(event.type);
        if (onEvent)
            onEvent(event.type);
        return false;
    }

    std::vector<int32_t> types;
    // Called with every event's type, while the sender is in its send.
    std::function<void(int32_t)> onEvent;

private:
    QZ::Gamebase::Framework& m_framework;
};
