/*
 * Builds an asset project as an XML tree in memory. Add files each entry under an AssetGroup for
 * its type, creating the group on first use. Save writes a deep copy of the whole tree to a file.
 */
#include "Entries.h"
#include "ContentError.h"
#include "Data/FileStream.h"
#include "Data/XML.h"

using QZ::Strings::XMLElement;

namespace Content
{
Entries::Entries() : m_project(new XMLElement("AssetProject")) {}

Entries::~Entries() = default;

XMLElement& Entries::Add(const std::string& type, const std::string& element, const std::string& name)
{
    // Taking a reference into the map lets a new group pointer be stored in place. Groups appear
    // in the project in the order their types were first added.
    XMLElement*& group = m_groups[type];
    if (!group)
    {
        group = new XMLElement("AssetGroup");
        group->SetAttribute("Type", type);
        m_project->AddChild(group);
    }
    XMLElement* entry = new XMLElement(element);
    entry->SetAttribute("Name", name);
    group->AddChild(entry);
    return *entry;
}

void Entries::Save(const std::string& path) const
{
    XML document;
    // A deep clone goes into the document, so m_project is left as it was for later Add calls.
    document.InsertElement(m_project->Clone(true));
    if (!document.Save(path))
        throw ContentError(path + ": cannot write the entries");
}
}
