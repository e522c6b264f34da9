#pragma once
#include "Data/XMLElement.h"
#include "Data/XMLElementIterator.h"
#include "Data/XMLPendingText.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class IIOStream;

namespace QZ::Strings
{
class ReadAttributes;
}

// An XML document: a forgiving single-pass reader of start, end and empty-
// element tags with attributes, text, CDATA, one declaration, DOCTYPE and
// comments (8-bit text, or UTF-16LE behind its byte-order mark), and the
// writer of the same form. The top-level elements are the children of a
// root element that is never written. Failures log one line and answer
// false. A schema-aware document accepts only declared element types.
class XML
{
public:
    using XMLElement = QZ::Strings::XMLElement;
    using XMLElementIterator = QZ::Strings::XMLElementIterator;

    explicit XML(bool schemaAware = false);
    XML(const XML& other);
    XML& operator=(const XML& other);
    ~XML();

    void Assign(const XML& other);
    // Deletes the top-level elements, the declaration and the DOCTYPE text.
    void Clear();

    // Reads the whole stream and closes it.
    bool Load(IIOStream& stream);
    bool Load(const std::string& path);
    bool Load(const std::wstring& path);
    bool LoadFromMemory(const char* text, uint32_t length);
    bool Parse(const char* text, uint32_t length);
    // One tag, the text between "<" and ">".
    bool ParseTag(const std::string& tag);

    // Adds a top-level element; the document owns it.
    void InsertElement(XMLElement* element);
    void AddElement(XMLElement* parent, XMLElement* element);
    XMLElement* FirstElement() const;
    XMLElementIterator FirstElementIterator() const;
    // The first element of that type in document order.
    XMLElement* FindElement(const std::string& type) const;

    void AddComment(const std::string& text);
    std::string Comment(uint32_t index) const;
    void RemoveComment(uint32_t index);
    uint32_t CommentCount() const { return static_cast<uint32_t>(m_comments.size()); }
    void SetDocType(const std::string& text) { m_docType = text; }
    const std::string& DocType() const { return m_docType; }
    bool IsSchemaAware() const { return m_schemaAware; }

    std::string ToString(uint32_t indentWidth) const;
    // False without elements or with a stream that is not good.
    bool Save(IIOStream& stream) const;
    bool Save(const std::string& path) const;
    bool Save(const std::wstring& path) const;
    static std::string Header();
    static const std::string& HeaderLine();
    static const std::string& LineEnd();
    static void SetHeaderLine(const std::string& text);
    static void SetLineEnd(const std::string& text);
    void Dump() const;

    // Schema mode: declared types and includes.
    bool IsKnownType(const XMLElement* element) const;
    void AddKnownType(XMLElement* element);
    // The definition of a declared type; null for built-in and unknown names.
    static const XMLElement* KnownTypeElement(const std::string& type);
    bool IncludeSchema(const std::string& path);
    XMLElement* CreateFromSchema(const std::string& type) const;
    void BuildFromSchema(XMLElement* target, const XMLElement* definition) const;

private:
    static std::string& MutableHeaderLine();
    static void AddBuiltInTypes();
    static std::string& MutableLineEnd();

    bool LoadStream(IIOStream& stream);
    bool LoadBuffer(const char* text, uint32_t length);
    bool ParseText(const char* text, uint32_t length);
    bool ParseDeclaration(const char* text, uint32_t length, uint32_t& position, uint32_t tagStart);
    bool ParseTagText(std::string_view tag);
    bool ScanAttributes(std::string_view tag, XMLElement& element) const;
    bool StoreAttribute(std::string_view text, QZ::Strings::ReadAttributes& attributes) const;
    bool CloseCurrent(std::string_view type);
    bool IsKnownTypeName(std::string_view type) const;
    void JoinPendingText(XMLElement& element);
    void SetParseRoot(XMLElement* element);
    // Called once an element kept by the parser has all its children.
    void ElementComplete(XMLElement* element);
    bool HandleInclude(XMLElement* element);
    // The folder includes resolve in; empty when the document's wide name has
    // no 8-bit form.
    std::string IncludeFolder() const;

    // The path the document was read from; empty when read from memory or a
    // stream.
    std::string m_name;
    bool m_nameHasNarrowForm = true;
    std::string m_docType;
    XMLElement m_root;
    XMLElement* m_current = nullptr;
    XMLElement* m_parseRoot = nullptr;
    XMLElement m_declaration;
    int32_t m_loadDepth = 0;
    bool m_schemaAware = false;
    QZ::Strings::XMLPendingText m_pending;
    std::vector<std::string> m_comments;
    // Declarations read by the current parse whose end tag is still to come.
    std::vector<std::pair<const XMLElement*, std::string>> m_openDeclarations;
};
