#pragma once
#include "Data/XMLElement.h"

#include <map>
#include <memory>
#include <string>

namespace Content
{
// An asset project fragment: one group per asset type, entries in order.
class Entries
{
public:
    Entries();
    ~Entries();

    // A new entry element in the group of the type, named by "Name".
    QZ::Strings::XMLElement& Add(const std::string& type, const std::string& element, const std::string& name);
    // Writes the fragment as an "AssetProject" document; throws on failure.
    void Save(const std::string& path) const;

private:
    std::unique_ptr<QZ::Strings::XMLElement> m_project;
    std::map<std::string, QZ::Strings::XMLElement*> m_groups;
};
}
