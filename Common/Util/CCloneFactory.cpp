/*
 * Keeps one name-to-create-function table in a function-local static built on first use, so
 * registrars running before main find it ready; Create stamps each new object with the requested
 * name.
 */
#include "Util/CCloneFactory.h"

CCloneFactory& CCloneFactory::Instance()
{
    static CCloneFactory factory;
    return factory;
}

bool CCloneFactory::Register(const std::string& name, CreateFunction create, bool overwrite)
{
    if (!create)
        return false;
    // Inserts only a new name; a taken name falls through to the overwrite check.
    auto [entry, added] = m_createFunctions.try_emplace(name, create);
    if (added)
        return true;
    if (!overwrite)
        return false;
    entry->second = create;
    return true;
}

ICloneAble* CCloneFactory::Create(const std::string& name) const
{
    auto entry = m_createFunctions.find(name);
    if (entry == m_createFunctions.end())
        return nullptr;
    ICloneAble* object = entry->second();
    if (object)
        object->SetClassName(name);
    return object;
}
