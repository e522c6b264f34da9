#pragma once

namespace QZ
{
class IEnvironment;

// A component that others find by name through the service environment.
class IService
{
public:
    virtual ~IService() = default;

    // The event text is the sender's registered name, a point and the event.
    virtual bool ProcessEvent(const char* event, IService* sender) = 0;
    virtual void ServiceAdded(const char* name, IService* service) = 0;
    virtual void ServiceRemoved(const char* name, IService* service) = 0;
    // Called right after registration and right before removal.
    virtual void Init() = 0;
    virtual void Exit() = 0;
    virtual bool NotifyService(const char* target, const char* event) = 0;
    virtual void SetEnvironment(IEnvironment* environment) = 0;
};
}
