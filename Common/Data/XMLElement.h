#pragma once
#include "Data/XMLAttributeList.h"
#include "Data/XMLElementPool.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QZ::Strings
{
// One node of an XML tree: a type (tag name), a text content, an ordered
// attribute list and owned children. Attribute values are held entity-
// encoded, the content decoded. Trees of any depth are copied, searched,
// written and destroyed without recursion.
class XMLElement
{
public:
    explicit XMLElement(const std::string& type = std::string(), const std::string& content = std::string());
    XMLElement(const XMLElement& other);
    // Copies type, content, CDATA flag, parent link and attributes, and
    // appends deep copies of the other's children to the children kept.
    XMLElement& operator=(const XMLElement& other);
    virtual ~XMLElement();

    // Elements come from a pool of element-sized blocks.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    // A new free element (caller owns), with deep copies of the children
    // when asked.
    XMLElement* Clone(bool withDescendants = true) const;

    const std::string& Type() const { return m_type; }
    void SetType(std::string_view type) { m_type = type; }
    // The stored content, or for output its encoded (or CDATA) form.
    std::string Content(bool forOutput = false) const;
    std::string EncodedContent() const;
    // Clears the CDATA flag; decode turns entities into characters first.
    void SetContent(const std::string& text, bool decode);
    // Adds the text, its entities decoded, to the stored content; clears the
    // CDATA flag.
    void AppendContent(std::string_view encoded);
    bool IsCDATA() const { return m_cdata; }
    void SetCDATA(const std::string& text);
    // Adds a CDATA section's text unchanged; the CDATA flag is set when the
    // content held nothing else before.
    void AppendCDATA(std::string_view text);

    bool HasAttribute(const std::string& name) const;
    // The decoded value; "" when there is none.
    std::string Attribute(const std::string& name) const;
    // Replaces the value in place or appends a new attribute.
    void SetAttribute(const std::string& name, const std::string& value);
    // The same with a value already in its encoded form.
    void SetEncodedAttribute(std::string_view name, std::string_view encoded) { m_attributes.Set(name, encoded); }
    // The same for a name that is not held, and for the attribute at that
    // index.
    void AddEncodedAttribute(std::string_view name, std::string_view encoded) { m_attributes.Add(name, encoded); }
    void SetEncodedAttributeValue(uint32_t index, std::string_view encoded) { m_attributes.SetValue(index, encoded); }
    // Room for that many more attributes with that many characters in all,
    // so that adding them allocates once.
    void ReserveAttributes(uint32_t count, uint32_t characters);
    uint32_t AttributeCount() const { return m_attributes.Count(); }
    std::string AttributeName(uint32_t index) const;
    std::string AttributeValue(uint32_t index) const;
    void ClearAttributes() { m_attributes.Clear(); }

    XMLElement* Parent() const { return m_parent; }
    XMLElement* FirstChild() const;
    uint32_t ChildCount() const { return static_cast<uint32_t>(m_children.size()); }
    // Takes ownership and sets the child's parent link.
    void AddChild(XMLElement* child);
    // Deletes the child when it is one of this element's children.
    void RemoveChild(XMLElement* child);
    // Hands every child, in order, to the target; a null target does nothing.
    void MoveChildrenTo(XMLElement* target);
    // Hands every child, in order, to the caller as free elements.
    std::vector<XMLElement*> ReleaseChildren();
    // Deletes every descendant and removes every attribute.
    void RemoveAll();
    uint32_t Depth() const;
    // This element or the first descendant of that type, pre-order.
    XMLElement* FindByType(const std::string& type) const;

    std::string ToString(uint32_t indentWidth) const;
    std::string ToDocumentString(uint32_t indentWidth) const;
    void Dump(const std::string& indent) const;

private:
    friend class XMLElementIterator;

    static constexpr size_t NoIndex = static_cast<size_t>(-1);

    size_t IndexOfChild(const XMLElement* child) const;
    // The child after the given one; null after the last child and for an
    // element that is not in this element's list.
    XMLElement* ChildAfter(const XMLElement* child) const;
    void CopyFieldsFrom(const XMLElement& other);
    void AppendCopiesOfChildren(const XMLElement& other);
    // Calls open(element, level) before and close(element, level) after the
    // children of each element of the subtree; level 0 is this element.
    // open answers whether to go into the children.
    template <typename Open, typename Close>
    void Walk(Open open, Close close) const;

    std::string m_content;
    bool m_cdata = false;
    XMLElement* m_parent = nullptr;
    XMLAttributeList m_attributes;
    std::vector<XMLElement*, XMLPoolAllocator<XMLElement*>> m_children;
    std::string m_type;
    // Where this element stood in its parent's list when last seen there.
    mutable size_t m_indexHint = 0;
};
}
