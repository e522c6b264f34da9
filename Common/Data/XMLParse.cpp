#include "Data/XML.h"

#include "Data/XMLTagScan.h"
#include "Data/XMLText.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <cstring>
#include <memory>

using QZ::Strings::DeclarationEnd;
using QZ::Strings::FindChar;
using QZ::Strings::IsBareType;
using QZ::Strings::IsScanStop;
using QZ::Strings::IsWhite;
using QZ::Strings::ReadAttributes;
using QZ::Strings::ReadSimpleTag;
using QZ::Strings::SameText;
using QZ::Strings::SubStr;
using QZ::Strings::Unquote;
using QZ::Strings::XMLElement;

namespace
{
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// Where the blank at i ends: a run of white space that holds a tab or a line
// break counts as one blank, so a tag may run over several lines; a plain
// blank is one character.
size_t BlankEnd(std::string_view tag, size_t i)
{
    size_t end = i;
    bool wide = false;
    while (end < tag.size() && IsWhite(tag[end]))
        wide |= tag[end++] != ' ';
    return wide ? end : i + 1;
}

// The first "<" or ">" at or after i; the length when there is none.
uint32_t NextBracket(const char* text, uint32_t i, uint32_t length)
{
    return static_cast<uint32_t>(QZ::Strings::FindBracket(text, i, length));
}

// The ">" of the first "]]>" at or after i; the length when there is none.
uint32_t CDATAEnd(const char* text, uint32_t i, uint32_t length)
{
    size_t end = std::string_view(text + i, length - i).find("]]>");
    return end == std::string_view::npos ? length : i + static_cast<uint32_t>(end) + 2;
}
}

bool XML::Parse(const char* text, uint32_t length)
{
    // The pending text may be a view of the text, which is not kept.
    struct ClearPending
    {
        QZ::Strings::XMLPendingText& pending;
        ~ClearPending() { pending.Clear(); }
    } clearPending{m_pending};
    m_pending.Clear();
    return ParseText(text, length);
}

bool XML::ParseText(const char* text, uint32_t length)
{
    bool inTag = false;
    bool endedInDeclaration = false;
    uint32_t tagStart = 0;
    for (uint32_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (inTag && i == tagStart && c == '!')
        {
            if (length - i >= 8 && std::memcmp(text + i, "![CDATA[", 8) == 0)
            {
                // The section's tag ends at its "]]>", whatever comes before.
                i = CDATAEnd(text, i + 8, length) - 1;
                continue;
            }
            if (!ParseDeclaration(text, length, i, tagStart))
            {
                endedInDeclaration = true;
                break;
            }
            inTag = false;
            continue;
        }
        if (inTag && c != '<' && c != '>')
        {
            // The tag text runs to the next bracket.
            i = NextBracket(text, i + 1, length) - 1;
            continue;
        }
        if (c == '<')
        {
            if (inTag)
            {
                std::string tag(text + tagStart, i - tagStart);
                DebugLog("Parse Error: Tag not closed %s", tag.c_str());
                return false;
            }
            inTag = true;
            tagStart = i + 1;
        }
        else if (c == '>')
        {
            if (!inTag)
            {
                m_pending.Append(text + i, 1);
                continue;
            }
            inTag = false;
            std::string_view tag(text + tagStart, i - tagStart);
            if (!ParseTagText(tag))
            {
                DebugLog("Error parsing tag (%s)", std::string(tag).c_str());
                return false;
            }
            m_pending.Clear();
        }
        else if (!inTag)
        {
            // The run of text up to the next bracket joins at once.
            uint32_t end = NextBracket(text, i + 1, length);
            m_pending.Append(text + i, end - i);
            i = end - 1;
        }
    }
    m_pending.TidyForEnd();
    bool cutInsideTag = inTag && !endedInDeclaration;
    if (m_current != nullptr || !m_pending.IsEmpty() || cutInsideTag)
    {
        DebugLog("TempTag Content is not empty");
        return false;
    }
    return true;
}

// A "<!" declaration that is no CDATA section: read over a comment to its
// "-->", any other declaration to the first ">" outside brackets, and keep a
// DOCTYPE text. False when the text ends first; the rest then becomes a
// comment.
bool XML::ParseDeclaration(const char* text, uint32_t length, uint32_t& position, uint32_t tagStart)
{
    if (length - position >= 3 && std::memcmp(text + position, "!--", 3) == 0)
    {
        std::string_view body(text + position + 3, length - position - 3);
        size_t end = body.find("-->");
        if (end == std::string_view::npos)
        {
            AddComment(std::string(text + tagStart, length - tagStart));
            return false;
        }
        position += 3 + static_cast<uint32_t>(end) + 2;
        return true;
    }
    size_t end = DeclarationEnd(std::string_view(text + position, length - position));
    if (end != std::string_view::npos)
    {
        uint32_t j = position + static_cast<uint32_t>(end);
        std::string declaration(text + tagStart, j - tagStart);
        size_t blank = declaration.find(' ');
        if (blank != std::string::npos && declaration.compare(0, blank, "!DOCTYPE") == 0)
            m_docType = declaration.substr(blank + 1);
        position = j;
        return true;
    }
    AddComment(std::string(text + tagStart, length - tagStart));
    return false;
}

bool XML::ParseTag(const std::string& tag)
{
    return ParseTagText(tag);
}

bool XML::ParseTagText(std::string_view tagText)
{
    if (tagText.empty())
    {
        DebugLog("XML::ParseTag empty tag");
        return false;
    }
    // A comment handed over on its own; the scan reads over the others.
    if (StartsWith(tagText, "!--"))
        return true;
    m_pending.TidyForTag();

    std::string_view tag = tagText;
    bool declaration = false;
    bool endTag = false;
    bool emptyElement = false;
    if (tag.front() == '?')
    {
        declaration = true;
        tag = tag.size() > 2 ? tag.substr(1, tag.size() - 2) : std::string_view();
        if (!StartsWith(tag, "xml"))
        {
            DebugLog("XML::ParseTag no xml signature");
            return false;
        }
    }
    if (!tag.empty() && tag.front() == '/')
    {
        endTag = true;
        if (tag.size() == 1)
            SubStr(std::string(tag), 1);
        tag.remove_prefix(1);
    }
    if (!tag.empty() && tag.back() == '/')
    {
        emptyElement = true;
        tag.remove_suffix(1);
    }
    if (StartsWith(tag, "![CDATA["))
    {
        if (tag.size() < 10 || tag.compare(tag.size() - 2, 2, "]]") != 0)
        {
            DebugLog("XML::ParseTag CDATA not closed correctly");
            return false;
        }
        if (m_current == nullptr)
        {
            DebugLog("XML::ParseTag CDATA without enclosing element");
            return false;
        }
        // Sections and runs of text join the content in document order.
        if (!m_pending.IsEmpty())
        {
            m_current->AppendContent(m_pending.View());
            m_pending.Clear();
        }
        m_current->AppendCDATA(tag.substr(8, tag.size() - 10));
        return true;
    }

    if (endTag && !declaration && !emptyElement && m_current != nullptr && IsBareType(tag))
    {
        // The common end tag needs no element of its own.
        if (!IsKnownTypeName(tag))
        {
            DebugLog("Unknown element type %s", std::string(tag).c_str());
            return false;
        }
        return CloseCurrent(tag);
    }

    // Owned here until it joins the tree, so that a failing allocation on
    // the way frees it.
    std::unique_ptr<XMLElement> element(new XMLElement);
    if (!ScanAttributes(tag, *element))
        return false;
    if (!IsKnownType(element.get()))
    {
        DebugLog("Unknown element type %s", element->Type().c_str());
        return false;
    }
    if (declaration)
    {
        m_declaration.RemoveAll();
        m_declaration = *element;
        return true;
    }
    XMLElement* added = element.get();
    if (m_current == nullptr)
    {
        // A document element; one met before replaces it.
        SetParseRoot(element.release());
        AddKnownType(added);
        if (emptyElement && !endTag)
            ElementComplete(added);
        else
            m_current = added;
    }
    else if (emptyElement)
    {
        JoinPendingText(*m_current);
        m_current->AddChild(added);
        element.release();
        AddKnownType(added);
        ElementComplete(added);
    }
    else if (endTag)
    {
        return CloseCurrent(added->Type());
    }
    else
    {
        JoinPendingText(*m_current);
        AddKnownType(added);
        m_current->AddChild(added);
        element.release();
        m_current = added;
    }
    return HandleInclude(added);
}

// The end tag of that type closes the current element.
bool XML::CloseCurrent(std::string_view type)
{
    if (type != m_current->Type())
    {
        DebugLog("mismatching closed tag! (%s != %s)", m_current->Type().c_str(), std::string(type).c_str());
        return false;
    }
    if (!m_pending.IsBlank())
        JoinPendingText(*m_current);
    m_pending.Clear();
    XMLElement* closed = m_current;
    m_current = m_current->Parent();
    ElementComplete(closed);
    return true;
}

// During a load the root joins the document when the parse succeeds, and a
// later root replaces it; a tag parsed on its own joins its root at once,
// as AddElement does.
void XML::SetParseRoot(XMLElement* element)
{
    if (m_loadDepth == 0)
    {
        m_parseRoot = element;
        InsertElement(element);
        return;
    }
    delete m_parseRoot;
    m_parseRoot = element;
}

// Only the new run is decoded: content joined before is stored decoded.
void XML::JoinPendingText(XMLElement& element)
{
    if (m_pending.IsEmpty())
    {
        if (element.IsCDATA())
            element.SetContent(element.Content(false), false);
        return;
    }
    element.AppendContent(m_pending.View());
    m_pending.Clear();
}

bool XML::ScanAttributes(std::string_view tag, XMLElement& element) const
{
    // Every attribute holds an '=', so their count is an upper bound.
    auto equals = static_cast<uint32_t>(std::count(tag.begin(), tag.end(), '='));
    if (equals > 0)
        element.ReserveAttributes(equals, static_cast<uint32_t>(tag.size()));
    ReadAttributes attributes(element, equals);
    if (ReadSimpleTag(tag, element, attributes))
        return true;
    // The general reading starts afresh.
    attributes.Clear();
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i < tag.size(); ++i)
    {
        char c = tag[i];
        if (!IsScanStop(c))
            continue;
        if (c == '"' || c == '\'')
        {
            if (quote == 0)
                quote = c;
            else if (quote == c)
                quote = 0;
            continue;
        }
        if (!IsWhite(c) || quote != 0)
            continue;
        size_t blankEnd = BlankEnd(tag, i);
        if (start == 0)
        {
            element.SetType(tag.substr(0, i));
            start = blankEnd;
            i = blankEnd - 1;
            continue;
        }
        size_t equals = FindChar(tag, '=', start);
        if (equals == std::string_view::npos)
        {
            DebugLog("no param set (kein '=') ");
            return false;
        }
        if (equals > i)
        {
            DebugLog("no param set ('=' zuweit weg)");
            return false;
        }
        if (!StoreAttribute(tag.substr(start, i - start), attributes))
            return false;
        i = blankEnd - 1;
        while (i + 1 < tag.size() && tag[i + 1] == ' ')
            ++i;
        start = i + 1;
    }
    if (quote != 0)
    {
        DebugLog("Parse error - no closing '\"'");
        return false;
    }
    if (start == 0)
        element.SetType(tag);
    else if (start < tag.size())
        return StoreAttribute(tag.substr(start), attributes);
    return true;
}

// name=value, split at the first "=".
bool XML::StoreAttribute(std::string_view text, ReadAttributes& attributes) const
{
    size_t equals = FindChar(text, '=');
    if (equals == std::string_view::npos)
    {
        DebugLog("no param set (kein '=') ");
        return false;
    }
    std::string_view name = Unquote(text.substr(0, equals));
    std::string_view value = Unquote(text.substr(equals + 1));
    attributes.Set(name, value);
    return true;
}
