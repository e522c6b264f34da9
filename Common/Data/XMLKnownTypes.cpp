/*
 * Wraps one shared map of element types and two sets of include paths, reached through a single
 * function-local static instance. A type counts as known when it is a key in the map. The stored
 * pointer only says whether a copy of its definition is held.
 */
#include "Data/XMLKnownTypes.h"

using QZ::Strings::XMLElement;

XMLKnownTypes& XMLKnownTypes::Instance()
{
    static XMLKnownTypes tables;
    return tables;
}

bool XMLKnownTypes::IsKnown(std::string_view type) const
{
    return m_types.count(type) != 0;
}

void XMLKnownTypes::Declare(const std::string& type)
{
    // Keeps the key but drops any held definition, so declaring a defined type again leaves it
    // known with no definition.
    m_types[type].reset();
}

void XMLKnownTypes::Define(const std::string& type, const XMLElement& definition)
{
    m_types[type].reset(definition.Clone(true));
}

const XMLElement* XMLKnownTypes::Definition(const std::string& type) const
{
    auto found = m_types.find(type);
    return found == m_types.end() ? nullptr : found->second.get();
}

bool XMLKnownTypes::IsIncluded(const std::string& path) const
{
    return m_included.count(path) != 0;
}

void XMLKnownTypes::MarkIncluded(const std::string& path)
{
    m_included.insert(path);
}

bool XMLKnownTypes::IsBeingIncluded(const std::string& path) const
{
    return m_including.count(path) != 0;
}

void XMLKnownTypes::BeginInclude(const std::string& path)
{
    m_including.insert(path);
}

void XMLKnownTypes::EndInclude(const std::string& path)
{
    m_including.erase(path);
}
