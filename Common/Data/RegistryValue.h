#pragma once
#include <cstdint>
#include <string>

class LocalRegistry;

// One key of a registry used like a variable. Every write goes through
// LocalRegistry::SetString and tells its listeners. A detached copy (what
// the postfix operators return) reads the value it was made with instead of
// the registry's current one.
class RegistryValue
{
public:
    // Binds to the key and stores the value at once.
    RegistryValue(LocalRegistry* registry, const std::string& key, const std::string& value);

    RegistryValue& operator=(const std::string& text);
    // "%f".
    RegistryValue& operator=(float value);
    RegistryValue& operator=(int32_t value);

    RegistryValue& operator+=(const std::string& text);
    RegistryValue& operator+=(float value);
    RegistryValue& operator-=(float value);
    RegistryValue& operator*=(float value);
    RegistryValue& operator/=(float value);
    // 32-bit arithmetic that wraps.
    RegistryValue& operator+=(int32_t value);
    RegistryValue& operator-=(int32_t value);
    RegistryValue& operator*=(int32_t value);
    // A divisor of 0 leaves the value unchanged.
    RegistryValue& operator/=(int32_t value);

    RegistryValue& operator++();
    RegistryValue& operator--();
    RegistryValue operator++(int);
    RegistryValue operator--(int);

    std::string ToString() const;
    operator int32_t() const;
    operator float() const;

private:
    RegistryValue Detached() const;
    void Store(const std::string& text);
    void StoreFloat(float value);
    void StoreInt(int32_t value);

    std::string m_key;
    LocalRegistry* m_registry;
    bool m_detached = false;
    std::string m_value;
};
