#pragma once
#include "Data/XMLElement.h"

namespace QZ::Strings
{
// A handle on one element of a tree; null is the end.
class XMLElementIterator
{
public:
    XMLElementIterator(XMLElement* element = nullptr) : m_element(element) {}

    static XMLElementIterator End() { return XMLElementIterator(); }

    XMLElement* Element() const { return m_element; }
    XMLElement* operator->() const { return m_element; }
    XMLElement& operator*() const { return *m_element; }
    bool operator==(const XMLElementIterator& other) const { return m_element == other.m_element; }
    bool operator!=(const XMLElementIterator& other) const { return m_element != other.m_element; }

    // The next sibling; the end after the last child and for an element
    // that its parent's list does not hold.
    XMLElementIterator Next() const;
    // The next element in document order (pre-order), climbing out of
    // finished subtrees; the end after the last element.
    XMLElementIterator NextDepthFirst() const;

private:
    XMLElement* m_element;
};
}
