#pragma once
#include "Data/XMLElement.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

// The process-wide tables of schema-aware reading: the known element types,
// each with its own copy of the declaring element (none for built-in names
// and for a declaration whose end tag is still to come), and the files that
// were included.
class XMLKnownTypes
{
public:
    static XMLKnownTypes& Instance();

    bool IsKnown(std::string_view type) const;
    // Known, with no definition (yet).
    void Declare(const std::string& type);
    void Define(const std::string& type, const QZ::Strings::XMLElement& definition);
    const QZ::Strings::XMLElement* Definition(const std::string& type) const;

    bool IsIncluded(const std::string& path) const;
    void MarkIncluded(const std::string& path);
    // Includes under way, so that a file including itself ends.
    bool IsBeingIncluded(const std::string& path) const;
    void BeginInclude(const std::string& path);
    void EndInclude(const std::string& path);

private:
    XMLKnownTypes() = default;

    // Looked up by views as well as by strings.
    std::map<std::string, std::unique_ptr<QZ::Strings::XMLElement>, std::less<>> m_types;
    std::set<std::string> m_included;
    std::set<std::string> m_including;
};
