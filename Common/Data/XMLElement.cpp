/*
 * Builds and keeps a tree of elements, each owning its children through raw pointers in a
 * pool-allocated vector and linking back to its parent. Copying, searching, writing and destroying
 * use explicit stacks or parent links instead of recursion, so depth is bounded only by memory.
 * Walk drives both ToString and Dump with paired open and close callbacks. Attribute values pass
 * through EncodeEntities on the way in and DecodeEntities on the way out, and ToString writes them
 * as held. Each child remembers its last position in its parent's list, so sibling steps usually
 * avoid a search.
 */
#include "Data/XMLElement.h"

#include "Data/XML.h"
#include "Data/XMLElementPool.h"
#include "Data/XMLTagScan.h"
#include "Data/XMLText.h"
#include "Util/DebugLog.h"

#include <algorithm>
#include <utility>

namespace QZ::Strings
{
namespace
{
// No white space, quote or bracket, which would end the name early.
bool HoldsNoStop(std::string_view name)
{
    return std::none_of(name.begin(), name.end(), [](char c) { return IsScanStop(c) || c == '<' || c == '>'; });
}

// True when the reader takes "<" + type back as this type: an empty type
// keeps the written form without a blank; a leading "!", "?" or "/" or a
// trailing "/" would make another kind of tag.
bool TypeReadsBack(std::string_view type)
{
    if (type.empty())
        return true;
    return HoldsNoStop(type) && type.front() != '!' && type.front() != '?' && type.front() != '/' &&
           type.back() != '/';
}

// True when the reader takes name="value" back as this name.
bool NameReadsBack(std::string_view name)
{
    return HoldsNoStop(name) && name.find('=') == std::string_view::npos;
}
}

XMLElement::XMLElement(const std::string& type, const std::string& content)
    : m_content(content), m_type(type)
{
}

XMLElement::XMLElement(const XMLElement& other)
{
    *this = other;
}

XMLElement& XMLElement::operator=(const XMLElement& other)
{
    if (&other == this)
        return *this;
    CopyFieldsFrom(other);
    // The parent link is taken over as it is; the parent's children list is left unchanged.
    m_parent = other.m_parent;
    AppendCopiesOfChildren(other);
    return *this;
}

XMLElement::~XMLElement()
{
    RemoveAll();
}

void* XMLElement::operator new(size_t size)
{
    // The pool picks its size class from the size asked for, and the sized delete hands a size
    // back so the block returns to a list.
    return XMLElementPool::Instance().Allocate(size);
}

void XMLElement::operator delete(void* block, size_t size)
{
    XMLElementPool::Instance().Release(block, size);
}

void XMLElement::CopyFieldsFrom(const XMLElement& other)
{
    m_type = other.m_type;
    m_content = other.m_content;
    m_cdata = other.m_cdata;
    m_attributes = other.m_attributes;
}

void XMLElement::AppendCopiesOfChildren(const XMLElement& other)
{
    // Each pending pair is a source whose children still need copying and the copy they go under.
    // Children are cloned without descendants and queued, so a deep tree costs heap entries rather
    // than stack frames. Each list is copied in order, so sibling order is kept even though
    // subtrees are finished last first.
    std::vector<std::pair<const XMLElement*, XMLElement*>> pending{{&other, this}};
    while (!pending.empty())
    {
        auto [source, target] = pending.back();
        pending.pop_back();
        for (const XMLElement* child : source->m_children)
        {
            XMLElement* copy = child->Clone(false);
            target->AddChild(copy);
            pending.emplace_back(child, copy);
        }
    }
}

XMLElement* XMLElement::Clone(bool withDescendants) const
{
    auto* copy = new XMLElement;
    copy->CopyFieldsFrom(*this);
    if (withDescendants)
        copy->AppendCopiesOfChildren(*this);
    return copy;
}

std::string XMLElement::Content(bool forOutput) const
{
    if (!forOutput)
        return m_content;
    if (m_cdata)
        return "![CDATA[" + m_content + "]]";
    return EncodedContent();
}

std::string XMLElement::EncodedContent() const
{
    return EncodeEntities(m_content);
}

void XMLElement::SetContent(const std::string& text, bool decode)
{
    m_content = decode ? DecodeEntities(text) : text;
    m_cdata = false;
}

void XMLElement::AppendContent(std::string_view encoded)
{
    AppendDecoded(m_content, encoded);
    m_cdata = false;
}

void XMLElement::SetCDATA(const std::string& text)
{
    m_content = text;
    m_cdata = true;
}

void XMLElement::AppendCDATA(std::string_view text)
{
    // The flag is set only when the CDATA text is the first content or follows other CDATA; for
    // example, plain text followed by a CDATA section leaves it cleared.
    m_cdata = m_cdata || m_content.empty();
    m_content.append(text);
}

bool XMLElement::HasAttribute(const std::string& name) const
{
    return m_attributes.Find(name) != XMLAttributeList::NotFound;
}

std::string XMLElement::Attribute(const std::string& name) const
{
    uint32_t index = m_attributes.Find(name);
    // Values are held encoded, so each read decodes them.
    return index == XMLAttributeList::NotFound ? std::string() : DecodeEntities(m_attributes.Value(index));
}

void XMLElement::SetAttribute(const std::string& name, const std::string& value)
{
    SetEncodedAttribute(name, EncodeEntities(value));
}

void XMLElement::ReserveAttributes(uint32_t count, uint32_t characters)
{
    m_attributes.Reserve(count, characters);
}

std::string XMLElement::AttributeName(uint32_t index) const
{
    return index < m_attributes.Count() ? std::string(m_attributes.Name(index)) : std::string();
}

std::string XMLElement::AttributeValue(uint32_t index) const
{
    return index < m_attributes.Count() ? DecodeEntities(m_attributes.Value(index)) : std::string();
}

XMLElement* XMLElement::FirstChild() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

void XMLElement::AddChild(XMLElement* child)
{
    if (child == nullptr)
        return;
    child->m_parent = this;
    // The hint is the index the child is about to get, since push_back puts it last.
    child->m_indexHint = m_children.size();
    // Few elements have more than four children; growing one by one costs
    // allocations that dominate reading.
    if (m_children.capacity() == 0)
        m_children.reserve(4);
    m_children.push_back(child);
}

size_t XMLElement::IndexOfChild(const XMLElement* child) const
{
    size_t hint = child->m_indexHint;
    // The hint goes stale when an earlier sibling is erased. For example, removing A from A, B, C
    // leaves B's hint at 1 while B stands at 0; the search then finds it and renews the hint.
    if (hint < m_children.size() && m_children[hint] == child)
        return hint;
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return NoIndex;
    child->m_indexHint = static_cast<size_t>(found - m_children.begin());
    return child->m_indexHint;
}

XMLElement* XMLElement::ChildAfter(const XMLElement* child) const
{
    size_t index = IndexOfChild(child);
    if (index == NoIndex || index + 1 >= m_children.size())
        return nullptr;
    return m_children[index + 1];
}

void XMLElement::RemoveChild(XMLElement* child)
{
    if (child == nullptr)
        return;
    size_t index = IndexOfChild(child);
    if (index == NoIndex)
        return;
    // The child leaves the list before it is deleted, and its destructor then deletes its own
    // subtree.
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    delete child;
}

void XMLElement::MoveChildrenTo(XMLElement* target)
{
    if (target == nullptr || target == this)
        return;
    decltype(m_children) moving;
    // The list is swapped out first, so this element holds none of the children while AddChild
    // puts them after the target's own children and resets their parent and hint.
    moving.swap(m_children);
    for (XMLElement* child : moving)
        target->AddChild(child);
}

std::vector<XMLElement*> XMLElement::ReleaseChildren()
{
    std::vector<XMLElement*> released(m_children.begin(), m_children.end());
    // Swapping with a new empty vector gives up the storage, which clear alone would keep.
    decltype(m_children)().swap(m_children);
    for (XMLElement* child : released)
    {
        child->m_parent = nullptr;
        child->m_indexHint = 0;
    }
    return released;
}

void XMLElement::RemoveAll()
{
    // Each element is deleted once its children are, last child first: the
    // reverse of document order, in which a new tree takes the blocks back
    // from the pool, so that they stay in the order of memory. The walk
    // goes down through the children lists and back up through the parent
    // links, which it sets on the way down; it costs no stack and allocates
    // nothing, so it cannot fail when memory is short.
    XMLElement* element = this;
    while (true)
    {
        if (!element->m_children.empty())
        {
            XMLElement* child = element->m_children.back();
            // Setting the link here makes the climb back return to this element, whatever the link
            // held before.
            child->m_parent = element;
            element = child;
            continue;
        }
        if (element == this)
            break;
        XMLElement* parent = element->m_parent;
        // The descent always takes the last child, so the finished element is the back of its
        // parent's list.
        parent->m_children.pop_back();
        // Its children are gone, so its destructor's own RemoveAll finds none and only clears
        // attributes.
        delete element;
        element = parent;
    }
    // Type and content stay, and the attribute block is kept for reuse.
    m_attributes.Clear();
}

uint32_t XMLElement::Depth() const
{
    uint32_t depth = 0;
    // Counts ancestors, so a root is at depth 0.
    for (const XMLElement* up = m_parent; up != nullptr; up = up->m_parent)
        ++depth;
    return depth;
}

XMLElement* XMLElement::FindByType(const std::string& type) const
{
    std::vector<const XMLElement*> pending{this};
    while (!pending.empty())
    {
        const XMLElement* element = pending.back();
        pending.pop_back();
        if (element->m_type == type)
            return const_cast<XMLElement*>(element);
        // Children are pushed last first, so the first child is popped next and the search runs in
        // pre-order; for example, children A, B are pushed as B, A.
        pending.insert(pending.end(), element->m_children.rbegin(), element->m_children.rend());
    }
    return nullptr;
}

template <typename Open, typename Close>
void XMLElement::Walk(Open open, Close close) const
{
    struct Step
    {
        const XMLElement* element;
        size_t nextChild;
    };
    std::vector<Step> path;
    // An element that open declines is closed at once, so close is called once for every element
    // open sees.
    if (open(*this, 0u))
        path.push_back({this, 0});
    else
        close(*this, 0u);
    while (!path.empty())
    {
        Step& step = path.back();
        uint32_t level = static_cast<uint32_t>(path.size() - 1);
        if (step.nextChild == step.element->m_children.size())
        {
            close(*step.element, level);
            path.pop_back();
            continue;
        }
        // nextChild is advanced before push_back, which may move the vector and leave step
        // dangling.
        const XMLElement* child = step.element->m_children[step.nextChild++];
        if (open(*child, level + 1))
            path.push_back({child, 0});
        else
            close(*child, level + 1);
    }
}

std::string XMLElement::ToString(uint32_t indentWidth) const
{
    const std::string& lineEnd = XML::LineEnd();
    const std::string unit = RepeatChar(' ', indentWidth);
    uint32_t baseDepth = Depth();
    std::string text;
    auto indent = [&](uint32_t level) {
        if (unit.empty())
            return;
        uint32_t depth = baseDepth + level;
        // A unit is written depth minus 1 times, so a root and its children start at the margin
        // and a grandchild gets one unit.
        for (uint32_t i = 1; i < depth; ++i)
            text += unit;
    };
    auto open = [&](const XMLElement& element, uint32_t level) {
        if (!TypeReadsBack(element.m_type))
        {
            DebugLog("XMLElement::ToString element left out, its type would not read back (%s)", element.m_type.c_str());
            // Declining skips the whole subtree, and close writes nothing for it because it
            // repeats the same test.
            return false;
        }
        indent(level);
        text += '<';
        text += element.m_type;
        bool first = true;
        for (uint32_t i = 0; i < element.m_attributes.Count(); ++i)
        {
            std::string_view name = element.m_attributes.Name(i);
            if (!NameReadsBack(name))
            {
                DebugLog("XMLElement::ToString attribute left out, its name would not read back (%s)",
                    std::string(name).c_str());
                continue;
            }
            // The blank separates the type from the first attribute. With an empty type, the first
            // attribute follows the bracket directly, as in <a="1" b="2".
            if (!first || !element.m_type.empty())
                text += ' ';
            first = false;
            text += name;
            text += "=\"";
            // The value is written as held, which is its encoded form.
            text += element.m_attributes.Value(i);
            text += '"';
        }
        if (element.m_children.empty() && element.m_content.empty())
        {
            text += " />";
            text += lineEnd;
            // Returning false makes Walk call close at once, and close writes nothing for an empty
            // element.
            return false;
        }
        text += '>';
        if (!element.m_content.empty())
            text += element.EncodedContent();
        // An element with only content keeps its closing tag on the same line, as in <a>text</a>.
        if (element.m_content.empty() || !element.m_children.empty())
            text += lineEnd;
        return true;
    };
    auto close = [&](const XMLElement& element, uint32_t level) {
        // Skipped types and self-closed empty elements were fully handled by open.
        if (!TypeReadsBack(element.m_type) || (element.m_children.empty() && element.m_content.empty()))
            return;
        if (!element.m_children.empty())
            indent(level);
        text += "</";
        text += element.m_type;
        text += '>';
        text += lineEnd;
    };
    Walk(open, close);
    return text;
}

std::string XMLElement::ToDocumentString(uint32_t indentWidth) const
{
    return XML::HeaderLine() + XML::LineEnd() + ToString(indentWidth);
}

void XMLElement::Dump(const std::string& indent) const
{
    std::vector<std::string> indents;
    auto open = [&](const XMLElement& element, uint32_t level) {
        indents.resize(level + 1);
        // Each level's indent is two blanks more than its parent's. The vector is resized at each
        // open, so close finds the entry for its level.
        indents[level] = level == 0 ? indent : indents[level - 1] + "  ";
        const std::string& own = indents[level];
        DebugLog("%s", own.c_str());
        DebugLog("Element %s (%p)", element.m_type.c_str(), static_cast<const void*>(&element));
        if (!element.m_content.empty())
            DebugLog("   Content %s", element.m_content.c_str());
        for (uint32_t i = 0; i < element.m_attributes.Count(); ++i)
        {
            DebugLog(" %s=%s", std::string(element.m_attributes.Name(i)).c_str(),
                std::string(element.m_attributes.Value(i)).c_str());
        }
        DebugLog("%s", "");
        return true;
    };
    auto close = [&](const XMLElement& element, uint32_t level) {
        DebugLog("%s", indents[level].c_str());
        DebugLog("/Element %s", element.m_type.c_str());
    };
    Walk(open, close);
}
}
