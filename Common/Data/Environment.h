#pragma once
#include "Data/IEnvironment.h"

#include <map>
#include <string>
#include <vector>

namespace QZ::Service
{
// The process-wide service locator. It does not own the services; its
// destructor forgets those still registered without telling them.
class Environment : public IEnvironment
{
public:
    static Environment& Instance();

    Environment() = default;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    void SetService(const char* name, IService* service) override;
    void RemoveService(const char* name) override;
    IService* GetService(const char* name) override;
    const char* GetServiceName(IService* service) override;
    bool NotifyService(const char* target, const char* event, IService* sender) override;
    // An equal listener is added only once.
    void AddListener(ServiceListener listener) override;
    void RemoveListener(ServiceListener listener) override;
    // Listeners appended during the walk are called in the same walk.
    void NotifyListeners(int kind, const char* name, const char* event, IService* service) override;

private:
    // Calls visit (name, service) for each service in name order; the walk
    // survives services being added or removed by the calls.
    template <typename Visit>
    void ForEachService(Visit visit);

    std::vector<ServiceListener> m_listeners;
    std::map<std::string, IService*> m_services;
};
}
