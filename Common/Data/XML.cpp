/*
 * Loads, holds and writes an XML document whose top-level elements hang under m_root. Every load
 * path resets the document and ends in LoadBuffer. LoadBuffer raises m_loadDepth so the parser
 * builds its tree under m_parseRoot, and it inserts that tree into the document only when the
 * parse succeeds. Clear and AddElement read m_loadDepth to tell a running load from direct use.
 * Writing emits the header line, the DOCTYPE, the comments and then each top-level element. The
 * header and the line end are settings shared by every document.
 */
#include "Data/XML.h"

#include "Data/FileStream.h"
#include "Data/IIOStream.h"
#include "Data/XMLTagScan.h"
#include "Util/DebugLog.h"
#include "Util/TextConversions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

using QZ::Strings::XMLElement;
using QZ::Strings::XMLElementIterator;

namespace
{
// The comment with a blank between any two dashes: it holds no "--", so the
// reader ends it at the writer's own "-->".
std::string CommentBody(const std::string& comment)
{
    std::string body;
    body.reserve(comment.size() + comment.size() / 2);
    for (char c : comment)
    {
        // Example: "a--b" becomes "a- -b", and "---" becomes "- - -".
        if (c == '-' && !body.empty() && body.back() == '-')
            body += ' ';
        body += c;
    }
    return body;
}

// True when the reader ends "<!DOCTYPE " + text + ">" at that last ">".
bool ReadsBackWhole(const std::string& docType)
{
    // The appended ">" sits at index docType.size(), so any smaller answer means the reader would
    // stop inside the text.
    return QZ::Strings::DeclarationEnd(docType + ">") == docType.size();
}
}

XML::XML(bool schemaAware) : m_schemaAware(schemaAware)
{
    // AddBuiltInTypes is static, so it cannot touch this document's own members.
    if (m_schemaAware)
        AddBuiltInTypes();
}

XML::XML(const XML& other)
{
    Assign(other);
}

XML& XML::operator=(const XML& other)
{
    if (&other != this)
        Assign(other);
    return *this;
}

// The members' destructors free the tree without allocating.
XML::~XML() = default;

void XML::Assign(const XML& other)
{
    Clear();
    m_name = other.m_name;
    m_nameHasNarrowForm = other.m_nameHasNarrowForm;
    m_schemaAware = other.m_schemaAware;
    // Clear kept this root's attributes; removing them here lets the other document's attributes
    // replace them rather than mix with them.
    m_root.RemoveAll();
    for (uint32_t i = 0; i < other.m_root.AttributeCount(); ++i)
        m_root.SetAttribute(other.m_root.AttributeName(i), other.m_root.AttributeValue(i));
    for (XMLElementIterator it = other.FirstElementIterator(); it != XMLElementIterator::End(); it = it.Next())
        InsertElement(it->Clone(true));
}

void XML::Clear()
{
    // The root element keeps its attributes.
    std::unique_ptr<XMLElement> rootFields(m_root.Clone(false));
    m_root.RemoveAll();
    m_root = *rootFields;
    m_declaration.RemoveAll();
    m_declaration = XMLElement();
    m_docType.clear();
    // During a load the parser still works through these pointers, so only a Clear outside a load
    // drops them.
    if (m_loadDepth == 0)
    {
        m_current = nullptr;
        m_parseRoot = nullptr;
    }
}

bool XML::Load(IIOStream& stream)
{
    m_name.clear();
    m_nameHasNarrowForm = true;
    return LoadStream(stream);
}

bool XML::LoadStream(IIOStream& stream)
try
{
    Clear();
    m_current = nullptr;
    m_parseRoot = nullptr;
    if (!stream.IsGood())
        return false;
    uint64_t size = stream.GetSize();
    // ReadBlock takes a 32-bit length, so larger streams are refused rather than read in part.
    if (size > std::numeric_limits<uint32_t>::max())
    {
        stream.Close();
        return false;
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    // An empty stream reads nothing and goes on as a zero-length parse.
    uint32_t read = buffer.empty() ? 0 : stream.ReadBlock(buffer.data(), static_cast<uint32_t>(size));
    stream.Close();
    if (read != size)
        return false;
    return LoadBuffer(buffer.data(), static_cast<uint32_t>(size));
}
catch (const std::bad_alloc&)
{
    DebugLog("XML::Load Out of memory");
    stream.Close();
    return false;
}

bool XML::Load(const std::string& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    m_name = path;
    m_nameHasNarrowForm = true;
    return LoadStream(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("XML::Load Out of memory");
    return false;
}

bool XML::Load(const std::wstring& path)
try
{
    QZ::IO::FileStream stream(path.c_str(), 1);
    // Only plain ASCII names the same file in 8-bit text in every code page.
    m_nameHasNarrowForm = std::all_of(path.begin(), path.end(), [](wchar_t unit) { return unit < 0x80; });
    m_name = m_nameHasNarrowForm ? ToNarrowString(path) : std::string();
    return LoadStream(stream);
}
catch (const std::bad_alloc&)
{
    DebugLog("XML::Load Out of memory");
    return false;
}

bool XML::LoadFromMemory(const char* text, uint32_t length)
try
{
    Clear();
    m_name.clear();
    m_nameHasNarrowForm = true;
    m_current = nullptr;
    m_parseRoot = nullptr;
    if (text == nullptr)
        return false;
    return LoadBuffer(text, length);
}
catch (const std::bad_alloc&)
{
    DebugLog("XML::Load Out of memory");
    return false;
}

bool XML::LoadBuffer(const char* text, uint32_t length)
{
    // Raising the depth makes AddElement hold the parsed tree in m_parseRoot instead of inserting
    // it at once. It also keeps Clear from dropping the parser's pointers.
    ++m_loadDepth;
    bool parsed = false;
    try
    {
        std::string narrowed;
        if (length >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE)
        {
            // UTF-16LE: each unit keeps its low byte.
            uint32_t units = (length - 2) / 2;
            narrowed.resize(units);
            for (uint32_t i = 0; i < units; ++i)
                narrowed[i] = text[2 + 2 * i];
            // narrowed lives until this block ends, so the pointer stays valid while Parse runs.
            text = narrowed.data();
            length = units;
        }
        parsed = Parse(text, length);
    }
    catch (const std::bad_alloc&)
    {
        DebugLog("XML::Load Out of memory");
    }
    // These steps run whether the parse succeeded, failed or ran out of memory, so the next load
    // starts with no open declarations and the depth restored.
    m_openDeclarations.clear();
    --m_loadDepth;
    // Taking ownership here deletes a partial tree when the parse failed.
    std::unique_ptr<XMLElement> parsedRoot(m_parseRoot);
    m_parseRoot = nullptr;
    m_current = nullptr;
    if (!parsed)
        return false;
    if (parsedRoot != nullptr)
    {
        InsertElement(parsedRoot.get());
        parsedRoot.release();
    }
    return true;
}

void XML::InsertElement(XMLElement* element)
{
    m_root.AddChild(element);
}

void XML::AddElement(XMLElement* parent, XMLElement* element)
{
    if (element == nullptr)
        return;
    AddKnownType(element);
    // A parentless element is added under the parse root once one exists, so only the first such
    // element becomes a root.
    if (parent == nullptr)
        parent = m_parseRoot;
    if (parent != nullptr)
    {
        parent->AddChild(element);
        return;
    }
    m_parseRoot = element;
    // Outside a load the new root goes into the document at once; inside a load, LoadBuffer
    // inserts it after a successful parse.
    if (m_loadDepth == 0)
        InsertElement(element);
}

XMLElement* XML::FirstElement() const
{
    return m_root.FirstChild();
}

XMLElementIterator XML::FirstElementIterator() const
{
    return XMLElementIterator(m_root.FirstChild());
}

XMLElement* XML::FindElement(const std::string& type) const
{
    // Document order: the first element found in a pre-order walk is the
    // first that any element's own subtree search would answer.
    for (XMLElementIterator it = FirstElementIterator(); it != XMLElementIterator::End(); it = it.NextDepthFirst())
    {
        if (it->Type() == type)
            return it.Element();
    }
    return nullptr;
}

void XML::AddComment(const std::string& text)
{
    m_comments.push_back(text);
}

std::string XML::Comment(uint32_t index) const
{
    // Answers a copy, or "" past the end; RemoveComment likewise ignores an index out of range.
    return index < m_comments.size() ? m_comments[index] : std::string();
}

void XML::RemoveComment(uint32_t index)
{
    if (index < m_comments.size())
        m_comments.erase(m_comments.begin() + index);
}

std::string XML::ToString(uint32_t indentWidth) const
{
    // An empty document writes nothing at all, not even the header.
    if (m_root.FirstChild() == nullptr)
        return std::string();
    std::string text = Header();
    if (!m_docType.empty())
    {
        if (ReadsBackWhole(m_docType))
            text += "<!DOCTYPE " + m_docType + ">" + LineEnd();
        else
            DebugLog("XML::ToString DOCTYPE left out, it would end early (%s)", m_docType.c_str());
    }
    // All comments are written after the DOCTYPE and before every element, wherever they were
    // added.
    for (const std::string& comment : m_comments)
        text += "<!-- " + CommentBody(comment) + " -->" + LineEnd();
    for (XMLElementIterator it = FirstElementIterator(); it != XMLElementIterator::End(); it = it.Next())
        text += it->ToString(indentWidth);
    return text;
}

bool XML::Save(IIOStream& stream) const
{
    if (m_root.FirstChild() == nullptr || !stream.IsGood())
        return false;
    // Writing to a stream always uses an indent width of 2.
    std::string text = ToString(2);
    stream.WriteBlock(text.data(), static_cast<uint32_t>(text.size()));
    return true;
}

bool XML::Save(const std::string& path) const
{
    // Checking first means the file is never opened when there is nothing to write.
    if (m_root.FirstChild() == nullptr)
        return false;
    QZ::IO::FileStream stream(path.c_str(), 2);
    bool saved = Save(stream);
    stream.Close();
    return saved;
}

bool XML::Save(const std::wstring& path) const
{
    if (m_root.FirstChild() == nullptr)
        return false;
    QZ::IO::FileStream stream(path.c_str(), 2);
    bool saved = Save(stream);
    stream.Close();
    return saved;
}

std::string XML::Header()
{
    return HeaderLine() + LineEnd();
}

std::string& XML::MutableHeaderLine()
{
    // These function-local statics are set on first use and shared by all documents, so
    // SetHeaderLine and SetLineEnd change every later write.
    static std::string line = "<?xml version='1.0' encoding='ISO-8859-1'?>";
    return line;
}

std::string& XML::MutableLineEnd()
{
    static std::string lineEnd = "\r\n";
    return lineEnd;
}

const std::string& XML::HeaderLine()
{
    return MutableHeaderLine();
}

const std::string& XML::LineEnd()
{
    return MutableLineEnd();
}

void XML::SetHeaderLine(const std::string& text)
{
    MutableHeaderLine() = text;
}

void XML::SetLineEnd(const std::string& text)
{
    MutableLineEnd() = text;
}

void XML::Dump() const
{
    DebugLog("XML-Tree-Dump:\n============\n");
    // Dumps from the unwritten root, starting with an empty prefix.
    m_root.Dump(std::string());
}
