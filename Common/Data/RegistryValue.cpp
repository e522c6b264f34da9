/*
 * Reads and writes one registry key as text. Each assignment or arithmetic operator reads the
 * current value through ToString, converts it with atoi or atof, and writes the result back
 * through Store as formatted text. Without a registry, reads give the empty string, which counts
 * as 0, and writes are dropped. The postfix operators save the text in a detached copy before they
 * change the key.
 */
#include "Data/RegistryValue.h"

#include "Data/LocalRegistry.h"
#include "Util/TempPrintf.h"
#include "Util/WrappingArithmetic.h"

#include <cstdlib>

RegistryValue::RegistryValue(LocalRegistry* registry, const std::string& key, const std::string& value)
    : m_key(key), m_registry(registry)
{
    Store(value);
}

RegistryValue& RegistryValue::operator=(const std::string& text)
{
    Store(text);
    return *this;
}

RegistryValue& RegistryValue::operator=(float value)
{
    StoreFloat(value);
    return *this;
}

RegistryValue& RegistryValue::operator=(int32_t value)
{
    StoreInt(value);
    return *this;
}

// Appends to the text as it reads now: on a key holding "ab", += "c" stores "abc".
RegistryValue& RegistryValue::operator+=(const std::string& text)
{
    Store(ToString() + text);
    return *this;
}

RegistryValue& RegistryValue::operator+=(float value)
{
    // The read goes through atof, so text that is not a number counts as 0. The result is stored
    // with "%f", so 1.5 becomes "1.500000".
    StoreFloat(static_cast<float>(*this) + value);
    return *this;
}

RegistryValue& RegistryValue::operator-=(float value)
{
    StoreFloat(static_cast<float>(*this) - value);
    return *this;
}

RegistryValue& RegistryValue::operator*=(float value)
{
    StoreFloat(static_cast<float>(*this) * value);
    return *this;
}

RegistryValue& RegistryValue::operator/=(float value)
{
    StoreFloat(static_cast<float>(*this) / value);
    return *this;
}

RegistryValue& RegistryValue::operator+=(int32_t value)
{
    // The read goes through atoi, which stops at the first non-digit. So "1.500000" reads as 1,
    // and += 1 then stores "2".
    StoreInt(WrappingAdd(static_cast<int32_t>(*this), value));
    return *this;
}

RegistryValue& RegistryValue::operator-=(int32_t value)
{
    StoreInt(WrappingSub(static_cast<int32_t>(*this), value));
    return *this;
}

RegistryValue& RegistryValue::operator*=(int32_t value)
{
    StoreInt(WrappingMul(static_cast<int32_t>(*this), value));
    return *this;
}

RegistryValue& RegistryValue::operator/=(int32_t value)
{
    if (value == 0)
        return *this;
    const int32_t current = static_cast<int32_t>(*this);
    // INT_MIN / -1 wraps to INT_MIN.
    StoreInt(value == -1 ? WrappingSub(0, current) : current / value);
    return *this;
}

RegistryValue& RegistryValue::operator++()
{
    StoreInt(WrappingAdd(static_cast<int32_t>(*this), 1));
    return *this;
}

RegistryValue& RegistryValue::operator--()
{
    StoreInt(WrappingSub(static_cast<int32_t>(*this), 1));
    return *this;
}

RegistryValue RegistryValue::operator++(int)
{
    // The copy holds the text from before the change, and its reads keep returning that text. A
    // write through the copy still goes to the registry key.
    RegistryValue before = Detached();
    ++*this;
    return before;
}

RegistryValue RegistryValue::operator--(int)
{
    RegistryValue before = Detached();
    --*this;
    return before;
}

std::string RegistryValue::ToString() const
{
    if (m_detached)
        return m_value;
    return m_registry ? m_registry->GetString(m_key) : std::string();
}

RegistryValue::operator int32_t() const
{
    return std::atoi(ToString().c_str());
}

RegistryValue::operator float() const
{
    return static_cast<float>(std::atof(ToString().c_str()));
}

RegistryValue RegistryValue::Detached() const
{
    RegistryValue copy(*this);
    copy.m_value = ToString();
    copy.m_detached = true;
    return copy;
}

void RegistryValue::Store(const std::string& text)
{
    if (m_registry)
        m_registry->SetString(m_key, text);
}

void RegistryValue::StoreFloat(float value)
{
    Store(TempPrintf("%f", static_cast<double>(value)));
}

void RegistryValue::StoreInt(int32_t value)
{
    Store(TempPrintf("%d", value));
}
