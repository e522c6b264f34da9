#pragma once
#include <string>

// Base of the objects a CCloneFactory creates: carries the name the object was
// created under and copies itself.
class ICloneAble
{
public:
    ICloneAble() = default;
    ICloneAble(const ICloneAble&) = default;
    ICloneAble& operator=(const ICloneAble&) = default;
    virtual ~ICloneAble() = default;

    // A new copy of the object, owned by the caller.
    virtual ICloneAble* Clone() const = 0;

    std::string ClassName() const { return m_className; }
    void SetClassName(const std::string& name) { m_className = name; }

private:
    std::string m_className;
};
