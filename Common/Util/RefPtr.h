#pragma once
#include "Util/CRefCountObject.h"

// Holds one reference to a counted object (or nothing). Hand a new object to a
// RefPtr at once; the object goes when its last RefPtr lets it go.
template <typename T>
class RefPtr
{
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_object(object)
    {
        if (m_object)
            Counted()->AddRef();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.m_object) {}
    ~RefPtr()
    {
        if (m_object)
            Counted()->Release();
    }

    // The new reference is taken before the old one goes, so assigning the
    // same object never deletes it.
    RefPtr& operator=(const RefPtr& other)
    {
        T* object = other.m_object;
        if (object)
            static_cast<QZ::CRefCountObject*>(object)->AddRef();
        if (m_object)
            Counted()->Release();
        m_object = object;
        return *this;
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    QZ::CRefCountObject* Counted() const { return m_object; }

    T* m_object = nullptr;
};
