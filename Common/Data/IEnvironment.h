#pragma once
#include "Data/IService.h"
#include "Util/Delegate.h"

namespace QZ
{
// Called with (kind, service name, event, service); kind 1 added, 2 removed,
// 3 notified.
using ServiceListener = Delegate<void(int, const char*, const char*, IService*)>;

// The locator through which services find each other by name.
class IEnvironment
{
public:
    enum ListenerKind
    {
        ServiceAddedKind = 1,
        ServiceRemovedKind = 2,
        ServiceNotifiedKind = 3
    };

    virtual ~IEnvironment() = default;

    virtual void SetService(const char* name, IService* service) = 0;
    virtual void RemoveService(const char* name) = 0;
    virtual IService* GetService(const char* name) = 0;
    // "" when the service is not registered.
    virtual const char* GetServiceName(IService* service) = 0;
    virtual bool NotifyService(const char* target, const char* event, IService* sender) = 0;
    virtual void AddListener(ServiceListener listener) = 0;
    virtual void RemoveListener(ServiceListener listener) = 0;
    virtual void NotifyListeners(int kind, const char* name, const char* event, IService* service) = 0;
};
}
