/*
 * Registers services under unique names in a map of raw pointers and tells the other services and
 * the listener callbacks about each registration, removal and notification. SetService and
 * RemoveService drive a service's SetEnvironment, Init and Exit calls, then walk the others
 * through ForEachService, which resumes by name so callbacks may change the map. NotifyService
 * routes an event to one service by name, prefixed with the sender's registered name.
 */
#include "Data/Environment.h"

#include "Util/DebugLog.h"

#include <algorithm>

namespace QZ::Service
{
Environment& Environment::Instance()
{
    // Runs on every call, ahead of the first construction of the static below.
    DebugLogSettings();
    static Environment environment;
    return environment;
}

template <typename Visit>
void Environment::ForEachService(Visit visit)
{
    auto it = m_services.begin();
    while (it != m_services.end())
    {
        std::string name = it->first;
        visit(name, it->second);
        // Resuming after the copied name survives the visited entry being erased: with a, b and c,
        // removing b while visiting it still leads to c.
        it = m_services.upper_bound(name);
    }
}

void Environment::SetService(const char* name, IService* service)
{
    if (m_services.count(name))
    {
        DebugLog("IEnvironment::SetService Service %s already registered!", name);
        return;
    }
    m_services.emplace(name, service);
    service->SetEnvironment(this);
    service->Init();
    ForEachService([&](const std::string&, IService* other) {
        if (other != service)
            other->ServiceAdded(name, service);
    });
    NotifyListeners(ServiceAddedKind, name, "", service);
}

void Environment::RemoveService(const char* serviceName)
{
    auto it = m_services.find(serviceName);
    if (it == m_services.end())
        return;
    // The caller's text may be the entry's own key.
    const std::string name = it->first;
    IService* service = it->second;
    service->Exit();
    service->SetEnvironment(nullptr);
    ForEachService([&](const std::string&, IService* other) {
        if (other != service)
            other->ServiceRemoved(name.c_str(), service);
    });
    // Erased by name, as the visits may have changed the map and left the iterator from find
    // invalid.
    m_services.erase(name);
    NotifyListeners(ServiceRemovedKind, name.c_str(), "", service);
}

IService* Environment::GetService(const char* name)
{
    auto it = m_services.find(name);
    return it == m_services.end() ? nullptr : it->second;
}

const char* Environment::GetServiceName(IService* service)
{
    for (const auto& [name, registered] : m_services)
        if (registered == service)
            return name.c_str();
    return "";
}

bool Environment::NotifyService(const char* target, const char* event, IService* sender)
{
    IService* service = GetService(target);
    if (!service)
    {
        DebugLog("IEnvironment::NotifyService Service %s unknown!", target);
        return false;
    }
    // An unregistered sender gives an empty name, so event Play reaches the target as ".Play";
    // from a sender named Audio it is "Audio.Play".
    std::string text = GetServiceName(sender);
    text += '.';
    text += event;
    bool handled = service->ProcessEvent(text.c_str(), sender);
    NotifyListeners(ServiceNotifiedKind, target, event, service);
    return handled;
}

void Environment::AddListener(ServiceListener listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Environment::RemoveListener(ServiceListener listener)
{
    std::erase(m_listeners, listener);
}

void Environment::NotifyListeners(int kind, const char* name, const char* event, IService* service)
{
    for (size_t i = 0; i < m_listeners.size(); ++i)
    {
        ServiceListener listener = m_listeners[i];
        if (listener)
            listener(kind, name, event, service);
    }
}
}
