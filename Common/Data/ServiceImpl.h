#pragma once
#include "Data/IEnvironment.h"

#include <type_traits>

namespace QZ::Service
{
// Do-nothing service operations and the environment pointer for an interface
// that derives from IService. The pointer is set while the service is
// registered and null otherwise.
template <typename Interface>
class ServiceImpl : public Interface
{
    static_assert(std::is_base_of_v<IService, Interface>);

public:
    bool ProcessEvent(const char*, IService*) override { return false; }
    void ServiceAdded(const char*, IService*) override {}
    void ServiceRemoved(const char*, IService*) override {}
    void Init() override {}
    void Exit() override {}
    // False while the service is not registered.
    bool NotifyService(const char* target, const char* event) override
    {
        return m_environment && m_environment->NotifyService(target, event, this);
    }
    void SetEnvironment(IEnvironment* environment) override { m_environment = environment; }

    IEnvironment* GetEnvironment() const { return m_environment; }

private:
    IEnvironment* m_environment = nullptr;
};
}
