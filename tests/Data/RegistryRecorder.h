#pragma once
#include "Data/LocalRegistry.h"

#include <string>
#include <utility>
#include <vector>

// Listens to a registry and records every change as (kind, key), together
// with whether the key was still present when the listener was called.
class RegistryRecorder
{
public:
    struct Change
    {
        int kind;
        std::string key;
        bool present;
        bool operator==(const Change&) const = default;
    };

    explicit RegistryRecorder(LocalRegistry& registry) : m_registry(registry)
    {
        m_registry.AddListener(MakeDelegate<&RegistryRecorder::OnChange>(this));
    }
    ~RegistryRecorder() { m_registry.RemoveListener(MakeDelegate<&RegistryRecorder::OnChange>(this)); }
    RegistryRecorder(const RegistryRecorder&) = delete;
    RegistryRecorder& operator=(const RegistryRecorder&) = delete;

    // The changes since the last call.
    std::vector<Change> Take() { return std::exchange(m_changes, {}); }

private:
    void OnChange(int kind, const std::string& key)
    {
        m_changes.push_back({kind, key, m_registry.HasKey(key)});
    }

    LocalRegistry& m_registry;
    std::vector<Change> m_changes;
};
