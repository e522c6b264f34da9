/*
 * Orders closures by object address first and stub bytes second, so delegates can serve as keys in
 * sorted containers.
 */
#include "Util/DelegateClosure.h"

#include <cstdint>
#include <cstring>

DelegateClosure::DelegateClosure(void* object, Function function) : m_object(object), m_function(function)
{
}

bool DelegateClosure::operator<(const DelegateClosure& other) const
{
    auto left = reinterpret_cast<uintptr_t>(m_object);
    auto right = reinterpret_cast<uintptr_t>(other.m_object);
    if (left != right)
        return left < right;
    return std::memcmp(&m_function, &other.m_function, sizeof m_function) < 0;
}
