#pragma once
#include <cstdint>

namespace QZ
{
// Base of intrusively counted objects. An object starts with a count of 0 and
// deletes itself when a Release brings the count back to 0. Copying never
// copies the count: it always describes the references to this very object.
// Single-threaded; nothing here is atomic.
class CRefCountObject
{
public:
    CRefCountObject() = default;
    CRefCountObject(const CRefCountObject&) {}
    CRefCountObject& operator=(const CRefCountObject&) { return *this; }
    virtual ~CRefCountObject() = default;

    void AddRef() { ++m_count; }
    void Release();
    // Decrements without ever deleting; returns the new count.
    int32_t DecRef() { return --m_count; }
    int32_t RefCount() const { return m_count; }

private:
    int32_t m_count = 0;
};
}
