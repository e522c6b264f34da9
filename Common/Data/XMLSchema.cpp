/*
 * Checks element types against the shared tables for schema-aware reading. It records the names
 * that xs:element and xs:simpleType declare, pulls in xs:include files and builds new elements
 * from stored definitions. During a load, a declaration waits in m_openDeclarations until
 * ElementComplete sees its end, so its copy holds its children. Outside a load it is copied at
 * once. An included file loads into its own XML, and its children then move under this document's
 * root.
 */
#include "Data/XML.h"

#include "Data/XMLKnownTypes.h"
#include "Data/XMLText.h"
#include "Util/AppPath.h"
#include "Util/DebugLog.h"
#include "Util/Path.h"

#include <algorithm>

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

namespace
{
// AddBuiltInTypes declares these with no definition, so a schema-aware read accepts the schema's
// own element types.
constexpr const char* BuiltInTypes[] = {
    "xml", "xs:schema", "xs:include", "xs:element", "xs:attribute", "xs:attributeGroup", "xs:anyAttribute",
    "xs:annotation", "xs:documentation", "xs:restriction", "xs:extension", "xs:pattern", "xs:complexContent",
    "xs:simpleContent", "xs:complexType", "xs:simpleType", "xs:any", "xs:sequence", "xs:length",
    "xs:enumeration", "xs:totalDigits", "xs:fractionDigits", "xs:minInclusive", "xs:maxInclusive",
    "xs:minLength", "xs:maxLength",
};

constexpr std::string_view IncludeSeparators = "\\/";

// The name an element declares: "xs:element" and "xs:simpleType" with a name.
std::string DeclaredName(const XMLElement& element)
{
    if (element.Type() == "xs:element" || element.Type() == "xs:simpleType")
        return element.Attribute("name");
    return std::string();
}
}

void XML::AddBuiltInTypes()
{
    for (const char* type : BuiltInTypes)
        XMLKnownTypes::Instance().Declare(type);
}

bool XML::IsKnownType(const XMLElement* element) const
{
    if (!m_schemaAware)
        return true;
    return element != nullptr && XMLKnownTypes::Instance().IsKnown(element->Type());
}

bool XML::IsKnownTypeName(std::string_view type) const
{
    return !m_schemaAware || XMLKnownTypes::Instance().IsKnown(type);
}

void XML::AddKnownType(XMLElement* element)
{
    if (!m_schemaAware || element == nullptr)
        return;
    std::string name = DeclaredName(*element);
    if (name.empty())
        return;
    DebugLog("AddKnownType %s", name.c_str());
    // The name is known at once, before any definition exists. An older open declaration of the
    // same name is dropped, so only the latest element will define it.
    XMLKnownTypes::Instance().Declare(name);
    // The definition is copied once its children have been read.
    std::erase_if(m_openDeclarations, [&](const auto& open) { return open.second == name; });
    // A tag parsed on its own is copied now; inside a load, ElementComplete copies it later.
    if (m_loadDepth == 0)
        XMLKnownTypes::Instance().Define(name, *element);
    else
        m_openDeclarations.emplace_back(element, name);
}

void XML::ElementComplete(XMLElement* element)
{
    // Most elements match no open declaration and return at once. A match is copied with its
    // children read and then forgotten.
    auto open = std::find_if(m_openDeclarations.begin(), m_openDeclarations.end(),
        [&](const auto& declaration) { return declaration.first == element; });
    if (open == m_openDeclarations.end())
        return;
    XMLKnownTypes::Instance().Define(open->second, *element);
    m_openDeclarations.erase(open);
}

const XMLElement* XML::KnownTypeElement(const std::string& type)
{
    return XMLKnownTypes::Instance().Definition(type);
}

bool XML::HandleInclude(XMLElement* element)
{
    if (!QZ::Strings::SameText(element->Type(), "xs:include"))
        return true;
    std::string location = element->Attribute("schemaLocation");
    if (location.empty())
        return true;
    if (const char* refused = Path::RefusedContentPath(location))
    {
        DebugLog("xs::include (%s) failed: %s", location.c_str(), refused);
        return false;
    }
    // Includes stay inside the including document's folder.
    const std::string folder = IncludeFolder();
    if (folder.empty() || !IncludeSchema(Path::Append(folder, location, IncludeSeparators)))
    {
        DebugLog("xs::include (%s) failed", location.c_str());
        return false;
    }
    return true;
}

// A document without a name, or with a relative one, lies in the game folder
// for its includes, whatever the current folder.
std::string XML::IncludeFolder() const
{
    if (!m_nameHasNarrowForm)
        return std::string();
    // A name with no separator gives an empty folder, which still goes through AppPathString. Only
    // a non-empty absolute folder is returned as it is.
    const bool hasFolder = m_name.find_first_of(IncludeSeparators) != std::string::npos;
    const std::string folder = hasFolder ? Path::RemoveFileSpec(m_name, IncludeSeparators) : std::string();
    if (!folder.empty() && !Path::IsRelative(folder, IncludeSeparators))
        return folder;
    return AppPathString("%s", folder.c_str());
}

bool XML::IncludeSchema(const std::string& path)
{
    XMLKnownTypes& tables = XMLKnownTypes::Instance();
    // A file is included once per process; one including itself adds nothing.
    if (tables.IsIncluded(path) || tables.IsBeingIncluded(path))
        return true;
    XML included(false);
    // The path counts as being included for the whole load, so a nested include of the same file
    // returns true at once.
    tables.BeginInclude(path);
    bool loaded = included.Load(path);
    tables.EndInclude(path);
    if (!loaded)
        return false;
    // Only a successful load marks the path, so a failed include is tried again when met later.
    tables.MarkIncluded(path);
    included.m_root.MoveChildrenTo(&m_root);
    return true;
}

// Null when the type has no stored definition, as for a built-in or still open one; otherwise a
// new element that the caller owns.
XMLElement* XML::CreateFromSchema(const std::string& type) const
{
    const XMLElement* definition = KnownTypeElement(type);
    if (definition == nullptr)
        return nullptr;
    auto* element = new XMLElement(type);
    BuildFromSchema(element, definition);
    return element;
}

void XML::BuildFromSchema(XMLElement* target, const XMLElement* definition) const
{
    if (target == nullptr || definition == nullptr)
        return;
    struct Step
    {
        XMLElement* target;
        const XMLElement* child;
    };
    std::vector<Step> pending;
    // Walks the definition with an explicit stack. Each element's children are pushed in reverse
    // so that they pop, and are built, in document order.
    auto pushChildren = [&](XMLElement* into, const XMLElement* of) {
        size_t mark = pending.size();
        for (XMLElementIterator it = of->FirstChild(); it != XMLElementIterator::End(); it = it.Next())
            pending.push_back({into, it.Element()});
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    };
    pushChildren(target, definition);
    while (!pending.empty())
    {
        Step step = pending.back();
        pending.pop_back();
        const XMLElement& child = *step.child;
        // An xs:element becomes a child named by its name attribute, and its own definition
        // children then fill it.
        if (child.Type() == "xs:element")
        {
            auto* built = new XMLElement(child.Attribute("name"));
            step.target->AddChild(built);
            pushChildren(built, &child);
        }
        else if (child.Type() == "xs:attribute")
        {
            // The value of an xs:attribute is the first xs:enumeration value inside the definition
            // named by its type attribute. It is empty when there is none.
            std::string value;
            if (const XMLElement* type = KnownTypeElement(child.Attribute("type")))
            {
                uint32_t depth = type->Depth();
                for (XMLElementIterator it = const_cast<XMLElement*>(type); it != XMLElementIterator::End();
                     it = it.NextDepthFirst())
                {
                    // Stops at the first later node no deeper than the type, which is where its
                    // subtree ends.
                    if (it.Element() != type && it->Depth() <= depth)
                        break;
                    if (it->Type() == "xs:enumeration")
                    {
                        value = it->Attribute("value");
                        break;
                    }
                }
            }
            step.target->SetAttribute(child.Attribute("name"), value);
        }
        else
        {
            // Any other schema element adds nothing itself; its children fill the same target.
            pushChildren(step.target, &child);
        }
    }
}
